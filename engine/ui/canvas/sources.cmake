# Canvases and their cameras, canvas groups, graphics, sprites and textures, UI elements and their
# animation, the headless UI, vertex helpers and colour utilities.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CanvasGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColorUtility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Texture2D.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiAnimation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiElement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiHeadless.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VertexHelper.cpp
)
