# UI toolkit: canvases, rectangles, graphics, text layout, controls, layout groups, lists, pointer events.
include(${CMAKE_CURRENT_LIST_DIR}/canvas/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/events/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/layout/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/text/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/widgets/sources.cmake)
