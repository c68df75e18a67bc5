# UI toolkit: canvases, rectangles, graphics, text layout, controls, layout groups, lists, pointer events.
set(_ui ${CMAKE_CURRENT_LIST_DIR})
list(APPEND ENGINE_SOURCES
  ${_ui}/text/BaseMeshEffect.cpp ${_ui}/widgets/Button.cpp ${_ui}/canvas/Camera.cpp ${_ui}/canvas/Canvas.cpp ${_ui}/canvas/CanvasGroup.cpp
  ${_ui}/layout/CanvasScaler.cpp ${_ui}/layout/ContentSizeFitter.cpp ${_ui}/events/EventSystem.cpp ${_ui}/text/Font.cpp ${_ui}/text/FontCache.cpp
  ${_ui}/canvas/Graphic.cpp ${_ui}/layout/GridLayoutGroup.cpp ${_ui}/layout/HorizontalOrVerticalLayoutGroup.cpp ${_ui}/widgets/Image.cpp
  ${_ui}/widgets/InputField.cpp ${_ui}/layout/LayoutGroup.cpp ${_ui}/layout/LayoutUtility.cpp ${_ui}/widgets/LoopScrollRect.cpp ${_ui}/text/Outline.cpp
  ${_ui}/layout/RectTransform.cpp ${_ui}/layout/RectTransformUtility.cpp ${_ui}/widgets/ScrollRect.cpp ${_ui}/widgets/Selectable.cpp
  ${_ui}/text/Shadow.cpp ${_ui}/widgets/Slider.cpp ${_ui}/canvas/Sprite.cpp ${_ui}/text/Text.cpp ${_ui}/text/TextGenerator.cpp ${_ui}/canvas/Texture2D.cpp
  ${_ui}/widgets/Toggle.cpp ${_ui}/widgets/ToggleGroup.cpp ${_ui}/canvas/UiAnimation.cpp ${_ui}/canvas/UiElement.cpp ${_ui}/canvas/UiHeadless.cpp ${_ui}/canvas/UiTypes.cpp
  ${_ui}/canvas/VertexHelper.cpp)
list(APPEND ENGINE_SOURCES ${_ui}/widgets/RawImage.cpp)
pkg_check_modules(SDL2TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
list(APPEND ENGINE_LINK_LIBS PkgConfig::SDL2TTF)
list(APPEND ENGINE_SOURCES ${_ui}/canvas/ColorUtility.cpp)
