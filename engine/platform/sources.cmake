# Hosts (headless stepping here; the desktop window comes with its own module files) and the screen.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/HeadlessHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Screen.cpp
)
