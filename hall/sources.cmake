# The hall: its screen, the reward and video pop-ups, the player info, the top bar and small widgets.
include(${CMAKE_CURRENT_LIST_DIR}/screen/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/rewards/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/videos/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/roleinfo/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/topbar/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/widgets/sources.cmake)
