# Controls: buttons, images, input fields, sliders, toggles, scroll rects, looping lists
# and the in-game log viewer of test builds.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputField.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogViewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoopScrollRect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RawImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScrollRect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Selectable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Slider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Toggle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToggleGroup.cpp
)
