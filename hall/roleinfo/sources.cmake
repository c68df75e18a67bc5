# Player info, rename and the settings switches.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ChangeNameBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChangeNameWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogsModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameSettingView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoleInfoBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoleInfoWin.cpp
)
