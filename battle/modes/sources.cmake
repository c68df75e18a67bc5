# The game modes, the battle configuration and record, the word and gold flies.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BattleConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleGoldFly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleWordFly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameModeBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameModeChallenge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameModeGold.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameModeImp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameModeLevel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameModeTrain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerBattleProxy.cpp
)
