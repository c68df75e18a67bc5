# Hosts (headless stepping here; the desktop window comes with its own module files), the screen,
# the quit signals, the data folder's lock and the feed of the in-game log viewer.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FolderLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeadlessHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogViewerFeed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuitSignals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Screen.cpp
)
