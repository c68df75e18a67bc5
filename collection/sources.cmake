# Gun collection and idle economy: the proxies, the board, the gun viewer, attachments, the guide.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CollectionModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HallHooks.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/economy/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/board/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/viewer/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/pendant/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/guide/sources.cmake)
