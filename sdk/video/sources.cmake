# The rewarded-video flow: the player's video and pop-up video proxies, the multiplier strip.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MultipleRollingBtn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MultipleRollingItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerPopAdsProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerVideoProxy.cpp
)
