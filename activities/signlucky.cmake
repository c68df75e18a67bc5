list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/daily/SignLuckyModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily/PlayerSignProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily/PlayerLuckDrawProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily/SignBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily/SignWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily/LuckyBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily/LuckyWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily/LuckyInfoBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily/LuckyInfoWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily/ReceiveLuckyBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily/ReceiveLuckyWin.cpp
)
