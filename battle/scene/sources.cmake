# The scene director, styles, stage elements, camera paths, scene switches and slow motion.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BattleSwitchScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SlowMotion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StageElementProxy.cpp
)
