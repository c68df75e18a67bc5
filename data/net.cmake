# The game-server link: HTTP transport and result queue, signed requests, environments, remote switches.
pkg_check_modules(NET_CURL REQUIRED IMPORTED_TARGET libcurl)
find_package(OpenSSL REQUIRED)
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/net/ChannelDef.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/ChannelType.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/ClientConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/DynConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/Encryption.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/HttpResult.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/HttpResultCantainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/HttpViaWebRequest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/LogoAutoSelector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/NetLoginLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/NetSender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/NetTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/ObjAutoSelector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/ReloginPace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/ReplyLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/RouletteEnable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/ServerClock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/ServerData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/ServerDB.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/ServerDef.cpp)
list(APPEND GAME_LINK_LIBS PkgConfig::NET_CURL OpenSSL::Crypto)
