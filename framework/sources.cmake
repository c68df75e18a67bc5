# Application framework: utilities (texts, files, filter, log) and services (events, timers, pools, bridge).
include(${CMAKE_CURRENT_LIST_DIR}/utils.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/services.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/app.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sound.cmake)
