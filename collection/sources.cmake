# Gun collection and idle economy: the bag, purchases, income, supplies, privileges, shop offers.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BagItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CollectionModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HallHooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerMixProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerSpeedUpProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerSupplyProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SupplyFlyBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HallAdditionView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlyEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerGuideProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerPrivilegeProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerShopProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerTreasureChestProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GunPropertyView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuideModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuideWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeCountdown.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GunBagItemView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GunBagView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GunDragTempView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GunMixTempView.cpp
)
