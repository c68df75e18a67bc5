# The common windows: loading, messages, the touch blocker, start screens and the toast.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LoadingWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageCloseBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageCloseTwoBtnBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageCloseTwoBtnWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageCloseWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObstructTouchBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObstructTouchWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SloadingBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SloadingWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToastBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToastWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowViewTypes.cpp
)
