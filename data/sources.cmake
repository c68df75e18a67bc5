# Player data and server sync: configuration tables, the player record and proxies, the server link.
include(${CMAKE_CURRENT_LIST_DIR}/config/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/player/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/net/sources.cmake)
