# Window framework (controllers, views, layers, the common windows) and scene switching.
set(_fw ${CMAKE_CURRENT_LIST_DIR})
list(APPEND GAME_SOURCES
  ${_fw}/ui/AnimatorPlayOnce.cpp
  ${_fw}/ui/BackKey.cpp
  ${_fw}/ui/MaskItem.cpp
  ${_fw}/ui/PanelManager.cpp
  ${_fw}/ui/PlainBhvr.cpp
  ${_fw}/ui/RegistryWin.cpp
  ${_fw}/ui/TapGuard.cpp
  ${_fw}/ui/UIBehavior.cpp
  ${_fw}/ui/UIComponent.cpp
  ${_fw}/ui/UILocation.cpp
  ${_fw}/ui/UIWindow.cpp
  ${_fw}/ui/ViewName.cpp
  ${_fw}/ui/WindowRegistry.cpp
  ${_fw}/ui/UITools.cpp
  ${_fw}/ui/WindowTypes.cpp
)
list(APPEND GAME_SOURCES
  ${_fw}/ui/windows/LoadingWin.cpp
  ${_fw}/ui/windows/MessageCloseBhvr.cpp
  ${_fw}/ui/windows/MessageCloseTwoBtnBhvr.cpp
  ${_fw}/ui/windows/MessageCloseTwoBtnWin.cpp
  ${_fw}/ui/windows/MessageCloseWin.cpp
  ${_fw}/ui/windows/ObstructTouchBhvr.cpp
  ${_fw}/ui/windows/ObstructTouchWin.cpp
  ${_fw}/ui/windows/SloadingBhvr.cpp
  ${_fw}/ui/windows/SloadingWin.cpp
  ${_fw}/ui/windows/StartBhvr.cpp
  ${_fw}/ui/windows/StartWin.cpp
  ${_fw}/ui/windows/ToastBhvr.cpp
  ${_fw}/ui/windows/ToastWin.cpp
  ${_fw}/ui/windows/WindowViewTypes.cpp
  ${_fw}/startup/GameSceneManager.cpp
)
