# The daily sign-in and the lucky wheel.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LuckyBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LuckyInfoBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LuckyInfoWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LuckyWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerLuckDrawProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerSignProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReceiveLuckyBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReceiveLuckyWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SignBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SignLuckyModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SignWin.cpp
)
