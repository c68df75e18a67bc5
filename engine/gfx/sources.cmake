# What the renderer and the UI toolkit both draw with: colours, rectangles, textures and render
# textures, sprites and materials.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ColorUtility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderTexture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Texture2D.cpp
)
