# Ads, channel SDKs and analytics: the ad facade and its adapters, the rewarded-video flow, the
# pop-up videos, the server analytics logs and the publisher events.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AdEnable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdTools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdkCallRecorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdkManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdkTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdkWiring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VideoTypes.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/analytics/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/mi/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/video/sources.cmake)
