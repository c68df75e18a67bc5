# Pointer events: the host's pointer events turned into UI events once per frame.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EventSystem.cpp
)
