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
  ${CMAKE_CURRENT_LIST_DIR}/CommonRewardBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommonRewardWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeGoldBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeGoldWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeGunUpBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeGunUpWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GunUnlockBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GunUnlockWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelUpBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelUpWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RewardPopupsModule.cpp
)
