# UI toolkit: canvases, rectangles, graphics, text layout, controls, layout groups, lists, pointer events.
set(_ui ${CMAKE_CURRENT_LIST_DIR})
list(APPEND ENGINE_SOURCES
  ${_ui}/BaseMeshEffect.cpp ${_ui}/Button.cpp ${_ui}/Camera.cpp ${_ui}/Canvas.cpp ${_ui}/CanvasGroup.cpp
  ${_ui}/CanvasScaler.cpp ${_ui}/ContentSizeFitter.cpp ${_ui}/EventSystem.cpp ${_ui}/Font.cpp ${_ui}/FontCache.cpp
  ${_ui}/Graphic.cpp ${_ui}/GridLayoutGroup.cpp ${_ui}/HorizontalOrVerticalLayoutGroup.cpp ${_ui}/Image.cpp
  ${_ui}/InputField.cpp ${_ui}/LayoutGroup.cpp ${_ui}/LayoutUtility.cpp ${_ui}/LoopScrollRect.cpp ${_ui}/Outline.cpp
  ${_ui}/RectTransform.cpp ${_ui}/RectTransformUtility.cpp ${_ui}/ScrollRect.cpp ${_ui}/Selectable.cpp
  ${_ui}/Shadow.cpp ${_ui}/Slider.cpp ${_ui}/Sprite.cpp ${_ui}/Text.cpp ${_ui}/TextGenerator.cpp ${_ui}/Texture2D.cpp
  ${_ui}/Toggle.cpp ${_ui}/ToggleGroup.cpp ${_ui}/UiAnimation.cpp ${_ui}/UiElement.cpp ${_ui}/UiHeadless.cpp ${_ui}/UiTypes.cpp
  ${_ui}/VertexHelper.cpp)
list(APPEND ENGINE_SOURCES ${_ui}/RawImage.cpp)
pkg_check_modules(SDL2TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
list(APPEND ENGINE_LINK_LIBS PkgConfig::SDL2TTF)
list(APPEND ENGINE_SOURCES ${_ui}/ColorUtility.cpp)
