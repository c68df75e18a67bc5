# Hall screen and rewards: the top resource bar, the coin burst and the reward widgets.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FiveRewardView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GetAnimation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItemBaseView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HallModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NumberRoll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerBaseView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TopPlayerInfoBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TopPlayerInfoWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChangeNameBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChangeNameWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogsModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameSettingView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GunModelOperate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoleInfoBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoleInfoWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rotate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShakeSortBag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextGradient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToggleModifyLabelColor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Underline.cpp
)
