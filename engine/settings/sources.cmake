# Build settings: one settings file, overridable per key by LUMO_<KEY> environment variables.
list(APPEND ENGINE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/Settings.cpp)
