list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/store/StoreModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store/ShopBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store/ShopWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store/ShopItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store/PrivilegeItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store/TimePropWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store/TimePropItemView.cpp
)
