# The top resource bar.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PlayerBaseView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TopPlayerInfoBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TopPlayerInfoWin.cpp
)
