# Physics: colliders, rigid bodies, ray casts and the fixed step, on top of Bullet. Bullet's
# headers are seen only by these sources (PhysicsWorld.h is internal).
pkg_check_modules(GAME_BULLET REQUIRED bullet)
set(_physics_sources
  ${CMAKE_CURRENT_LIST_DIR}/BoxCollider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CapsuleCollider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Collider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshCollider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Physics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsWorld.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rigidbody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SphereCollider.cpp
)
set_source_files_properties(${_physics_sources} PROPERTIES INCLUDE_DIRECTORIES "${GAME_BULLET_INCLUDE_DIRS}")
list(APPEND ENGINE_SOURCES ${_physics_sources})
list(APPEND ENGINE_LINK_LIBS ${GAME_BULLET_LINK_LIBRARIES})
