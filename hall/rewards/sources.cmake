# Reward pop-ups: the common reward, free gold, free gun upgrade, gun unlock, level-up.
list(APPEND GAME_SOURCES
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
