# Attachments: the proxy, panels, box and compose.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MessagePendantComposeSuccessWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PendantBoxView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PendantComposeView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PendantCurEquipView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PendantEquipItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PendantEquipView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PendantItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PendantView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerPendantProxy.cpp
)
