# The hall screen, its side drawer, the entry pop-up queue and the 3D gun.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GunModelOperate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HallBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HallModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HallSideBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HallSideWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HallWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerBeginProxy.cpp
)
