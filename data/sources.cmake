# Player data and server sync: configuration tables, the player record and proxies, the server link.
include(${CMAKE_CURRENT_LIST_DIR}/config.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/player.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/net.cmake)
