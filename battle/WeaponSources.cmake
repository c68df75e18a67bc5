# The gun in the hand: weapon model, magazine display, aiming, crosshair and battle overlays.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/weapon/BattleCloseAutoAim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes/BattleGoldFly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/BattleSwitchScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes/BattleWordFly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon/FrontSight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon/MagazineBullet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon/WeaponAimAid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon/WeaponAimAssist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon/WeaponAutoAim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon/WeaponBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon/WeaponCameraAim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon/WeaponRifle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon/WeaponPreview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon/WeaponSelfRotate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon/WeaponShotgun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon/WeaponSound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon/WeaponTypes.cpp
)
