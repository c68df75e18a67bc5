# Services: singletons, event bus, timers, ticks, routine host, resources, pools, native bridge.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CoroutineUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventManger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventName.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameObjectPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlobalCoroutine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlobalTick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NativeUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectPoolManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResourceManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServicesTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SingleManger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimerManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tick/GlobalTicker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tick/Ticker.cpp)
