list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/task/TaskModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/task/PlayerTaskProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/task/TaskBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/task/TaskItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/task/TaskWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rank/RankBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rank/RankItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rank/RankWin.cpp
)
