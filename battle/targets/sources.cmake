# What is shot at: targets and their groups, obstacles, boxes, the fail targets.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BoxTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FailGameTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FailGameTargetInterface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HitTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HitTargetGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObstacleTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TargetBody.cpp
)
