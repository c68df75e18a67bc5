# Rendering (GL 3.3 core through SDL, and a null backend), the desktop window host.
set(_render ${CMAKE_CURRENT_LIST_DIR})
list(APPEND ENGINE_SOURCES
  ${_render}/backend/BuiltinShader.cpp ${_render}/batch/CanvasBatcher.cpp ${_render}/batch/FillCount.cpp ${_render}/backend/GLBackend.cpp ${_render}/backend/GLFunctions.cpp
  ${_render}/batch/GlyphAtlas.cpp ${_render}/backend/ImageFile.cpp ${_render}/scene/Light.cpp ${_render}/scene/Mesh.cpp
  ${_render}/scene/MeshFilter.cpp ${_render}/scene/MeshRenderer.cpp ${_render}/backend/NullBackend.cpp ${_render}/scene/ParticleSystem.cpp
  ${_render}/scene/PrimitiveMesh.cpp ${_render}/backend/RenderTexture.cpp ${_render}/scene/Renderer.cpp ${_render}/scene/RenderSettings.cpp ${_render}/scene/RenderTypes.cpp
  ${_render}/scene/SceneRenderSettings.cpp
  ${_render}/desktop/DesktopHost.cpp ${_render}/desktop/XErrorHandlers.cpp)
# What must be said in a box when the game will not start (no game window needed).
list(APPEND ENGINE_SOURCES ${_render}/desktop/DesktopMessageBox.cpp)
pkg_check_modules(RENDER_SDL2 REQUIRED sdl2)
pkg_check_modules(RENDER_SDL2_IMAGE REQUIRED SDL2_image)
pkg_check_modules(RENDER_SDL2_TTF REQUIRED SDL2_ttf)
pkg_check_modules(RENDER_STB REQUIRED stb)
# Include folders and libraries only: the packages' -D_REENTRANT would reach every target that
# links the engine and spoil the tests' shared precompiled header.
add_library(engine_render_deps INTERFACE)
foreach(_pkg RENDER_SDL2 RENDER_SDL2_IMAGE RENDER_SDL2_TTF RENDER_STB)
  target_include_directories(engine_render_deps SYSTEM INTERFACE ${${_pkg}_INCLUDE_DIRS})
  target_link_libraries(engine_render_deps INTERFACE ${${_pkg}_LINK_LIBRARIES})
endforeach()
list(APPEND ENGINE_LINK_LIBS engine_render_deps)
