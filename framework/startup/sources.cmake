# Scene switching through the loading scene.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GameSceneManager.cpp
)
