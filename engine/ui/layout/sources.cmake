# Rectangles and layout: rect transforms, canvas scaling, size fitters and layout groups.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CanvasScaler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ContentSizeFitter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GridLayoutGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HorizontalOrVerticalLayoutGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayoutGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayoutUtility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RectTransform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RectTransformUtility.cpp
)
