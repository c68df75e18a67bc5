# Rewarded-video pop-ups: offline income, speed-up, supply, free challenge.
list(APPEND GAME_SOURCES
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
