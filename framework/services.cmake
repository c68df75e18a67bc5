# Services: singletons, event bus, timers, ticks, routine host, resources, pools, native bridge.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/services/CoroutineUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services/EventManger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services/EventName.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services/GameEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pools/GameObjectPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services/GlobalCoroutine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services/GlobalTick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services/PendingGrants.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util/NativeUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pools/ObjectPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pools/ObjectPoolManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pools/ResourceManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services/ServicesTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services/SingleManger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services/Timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services/TimerManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tick/GlobalTicker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tick/Ticker.cpp)
