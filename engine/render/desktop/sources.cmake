# The desktop window host and its X error handlers; the message box that says why the game will not
# start (no game window needed).
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DesktopHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopMessageBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XErrorHandlers.cpp
)
