# Window framework: controllers, views, layers, the registry and the UI tools; the common windows.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AnimatorPlayOnce.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackKey.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaskItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PanelManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlainBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegistryWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RowTap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TapGuard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIBehavior.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UILocation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UITools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewName.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowTypes.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/windows/sources.cmake)
