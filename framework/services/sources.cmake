# Services: the log, singletons, event bus, timers, the global tick and routine host, pending grants.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CoroutineUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventManger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventName.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlobalCoroutine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlobalTick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PendingGrants.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServicesTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SingleManger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimerManager.cpp
)
