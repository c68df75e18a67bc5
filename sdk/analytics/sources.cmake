# Analytics: the server analytics logs, offer exposures, the publisher events and the device info.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ExposureStatistics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Fennick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameStatistics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerAnalysisProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemInfo.cpp
)
