# Window framework (controllers, views, layers) and the start-up sequence with scene switching.
set(_fw ${CMAKE_CURRENT_LIST_DIR})
list(APPEND GAME_SOURCES
  ${_fw}/ui/PanelManager.cpp
  ${_fw}/ui/PlainBhvr.cpp
  ${_fw}/ui/RegistryWin.cpp
  ${_fw}/ui/UIBehavior.cpp
  ${_fw}/ui/UIComponent.cpp
  ${_fw}/ui/UILocation.cpp
  ${_fw}/ui/UIWindow.cpp
  ${_fw}/ui/ViewName.cpp
  ${_fw}/ui/WindowRegistry.cpp
  ${_fw}/ui/WindowTypes.cpp
)
list(APPEND GAME_SOURCES
  ${_fw}/ui/windows/LoadingWin.cpp
  ${_fw}/ui/windows/StartBhvr.cpp
  ${_fw}/ui/windows/StartWin.cpp
  ${_fw}/ui/windows/WindowViewTypes.cpp
  ${_fw}/startup/Exec.cpp
  ${_fw}/startup/GameSceneManager.cpp
  ${_fw}/startup/Main.cpp
  ${_fw}/startup/ReporterConfig.cpp
  ${_fw}/startup/StartupHooks.cpp
  ${_fw}/startup/StartupTypes.cpp
)
