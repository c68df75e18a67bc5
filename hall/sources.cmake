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
  # Rewarded-video pop-ups: offline income, speed-up, supply, free challenge.
  ${CMAKE_CURRENT_LIST_DIR}/MessageChallengeBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageChallengeWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OfflineBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OfflineWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeedUpBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeedUpWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SupplyBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SupplyWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VideoPopupsModule.cpp
)
