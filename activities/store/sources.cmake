# The shop and the timed props.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PrivilegeItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShopBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShopItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShopWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StoreModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimePropItemView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimePropWin.cpp
)
