# The game-server link: HTTP transport and result queue, signed requests, environments, remote switches.
pkg_check_modules(NET_CURL REQUIRED IMPORTED_TARGET libcurl)
find_package(OpenSSL REQUIRED)
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ChannelDef.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChannelType.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClientConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DynConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Encryption.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HttpResult.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HttpResultCantainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HttpViaWebRequest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogoAutoSelector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NetLoginLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NetSender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NetTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjAutoSelector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReloginPace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplyLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouletteEnable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerClock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerDB.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerDef.cpp
)
list(APPEND GAME_LINK_LIBS PkgConfig::NET_CURL OpenSSL::Crypto)
