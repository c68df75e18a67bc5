# Hosts (headless stepping here; the desktop window comes with its own module files), the screen,
# the in-game log viewer of test builds, and the reset of the engine's process-wide state.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EngineStatics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeadlessHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogViewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogViewerFeed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuitSignals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Screen.cpp
)
