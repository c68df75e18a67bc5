# The idle economy's proxies: mix, supply, privilege, shop, speed-up, treasure chest.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BagItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeUpPurchase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerMixProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerPrivilegeProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerShopProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerSpeedUpProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerSupplyProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerTreasureChestProxy.cpp
)
