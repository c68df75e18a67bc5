# The task book and the task window.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PlayerTaskProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskWin.cpp
)
