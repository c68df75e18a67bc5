# Player data and server sync: configuration tables, the player record and proxies, the server link.
include(${CMAKE_CURRENT_LIST_DIR}/config.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/player.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/net.cmake OPTIONAL)
