# The composition root: the start-up sequence, scene switching and the wiring of every module.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Exec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReporterConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveNotice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundDefaults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartupHooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartupTypes.cpp
)
