# Backends: GL 3.3 core through SDL and a null one; built-in shaders, image files.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BuiltinShader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLFunctions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NullBackend.cpp
)
