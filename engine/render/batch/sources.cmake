# Canvas batching, the glyph atlas and the fill counters.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CanvasBatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FillCount.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlyphAtlas.cpp
)
