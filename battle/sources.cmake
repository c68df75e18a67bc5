# Battle: the gun in the hand, targets, modes and the scene director, the battle's windows.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BattleModule.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/weapon/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/targets/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/modes/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/scene/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/windows/sources.cmake)
