# Battle: configuration and record, game modes, the scene director, targets and the battle camera.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BattleConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoxTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FailGameTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FailGameTargetInterface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameModeBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameModeChallenge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameModeGold.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameModeImp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameModeLevel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameModeTrain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HitTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HitTargetGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObstacleTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerBattleProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SlowMotion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StageElementProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TargetBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponCameraControl.cpp
)
# The gun in the hand lists its own sources.
include(${CMAKE_CURRENT_LIST_DIR}/WeaponSources.cmake OPTIONAL)
# The battle's windows list their own sources.
include(${CMAKE_CURRENT_LIST_DIR}/windows/sources.cmake)
