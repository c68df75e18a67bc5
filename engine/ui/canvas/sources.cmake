# Canvases and their cameras, canvas groups, graphics, UI elements and their animation, the
# headless UI and vertex helpers.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CanvasGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiAnimation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiElement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiHeadless.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VertexHelper.cpp
)
