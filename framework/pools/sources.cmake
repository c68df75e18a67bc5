# Object pools: template copies and plain objects by name; the resource manager that loads assets.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GameObjectPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectPoolManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResourceManager.cpp
)
