# The channel SDK's rewarded-video helper: its bridge, its listener and the manager.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MiCaller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MiListener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MiManager.cpp
)
