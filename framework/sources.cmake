# Application framework: utilities (texts, files, filter), services (log, events, timers), pools,
# ticks, the window framework and its common windows, scene switching, sound.
include(${CMAKE_CURRENT_LIST_DIR}/util/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/services/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/pools/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/tick/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ui/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/startup/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sound/sources.cmake)
