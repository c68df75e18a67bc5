# Daily activities, leaderboards and shop: one module file, then one list per area.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ActivitiesModule.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/task/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/rank/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/daily/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/store/sources.cmake)
