# Battle: configuration and record, game modes, the scene director, targets and the battle camera.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/modes/BattleConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/BoxTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/FailGameTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/FailGameTargetInterface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes/GameModeBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes/GameModeChallenge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes/GameModeGold.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes/GameModeImp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes/GameModeLevel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes/GameModeTrain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/HitTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/HitTargetGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/LiveTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/ObstacleTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes/PlayerBattleProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/SceneControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/SceneStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/SlowMotion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/StageElementProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/TargetBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon/WeaponCameraControl.cpp
)
# The gun in the hand lists its own sources.
include(${CMAKE_CURRENT_LIST_DIR}/WeaponSources.cmake OPTIONAL)
# The battle's windows list their own sources.
include(${CMAKE_CURRENT_LIST_DIR}/windows/sources.cmake)
