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
)
