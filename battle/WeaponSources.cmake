# The gun in the hand: weapon model, magazine display, aiming, crosshair and battle overlays.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BattleCloseAutoAim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleGoldFly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleSwitchScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleWordFly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrontSight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MagazineBullet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponAimAid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponAimAssist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponAutoAim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponCameraAim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponRifle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponPreview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponSelfRotate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponShotgun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponSound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponTypes.cpp
)
