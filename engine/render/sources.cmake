# Rendering (GL 3.3 core through SDL, and a null backend), the desktop window host.
include(${CMAKE_CURRENT_LIST_DIR}/backend/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/batch/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/scene/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/desktop/sources.cmake)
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
