# Text: fonts and their cache (SDL2_ttf), text layout and the text component, mesh effects (outline,
# shadow).
pkg_check_modules(SDL2TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BaseMeshEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Outline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shadow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextGenerator.cpp
)
list(APPEND ENGINE_LINK_LIBS PkgConfig::SDL2TTF)
