# Daily activities, leaderboards and shop: one module file, then one list per area.
list(APPEND GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/ActivitiesModule.cpp)
# The task book, the task window and the leaderboards.
include(${CMAKE_CURRENT_LIST_DIR}/task.cmake)
# The daily sign-in and the lucky wheel.
include(${CMAKE_CURRENT_LIST_DIR}/signlucky.cmake)
# The shop and the timed props.
include(${CMAKE_CURRENT_LIST_DIR}/store.cmake)
