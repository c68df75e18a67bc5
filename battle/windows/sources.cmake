# The battle window, its offer and pause dialogs, the result and chest windows, the tutorial
# overlay and the way home.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BattleAssistanceWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleLevelFailedWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleQuit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleResult.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleReviveWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleSuccessBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleSuccessWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleTeach.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleWindowsModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenTreasureChestWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PauseWin.cpp
)
