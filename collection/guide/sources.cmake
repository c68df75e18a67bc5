# The first-run guide.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GuideModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuideWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerGuideProxy.cpp
)
