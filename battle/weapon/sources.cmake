# The gun in the hand: model, magazine, aiming and aim aids, crosshair, the battle camera.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BattleCloseAutoAim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrontSight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MagazineBullet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponAimAid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponAimAssist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponAutoAim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponCameraAim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponCameraControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponPreview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponRifle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponSelfRotate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponShotgun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponSound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponTypes.cpp
)
