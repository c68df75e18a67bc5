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
  ${CMAKE_CURRENT_LIST_DIR}/analytics/ExposureStatistics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics/Fennick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics/GameStatistics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics/PlayerAnalysisProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics/SystemInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mi/MiCaller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mi/MiListener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mi/MiManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video/MultipleRollingBtn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video/MultipleRollingItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video/PlayerPopAdsProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video/PlayerVideoProxy.cpp)
