# The reset of the engine's process-wide state; it reaches every other engine folder.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EngineStatics.cpp
)
