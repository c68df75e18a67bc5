# Services: event bus, timers and ticks, pools and resources, native bridge gateway.
game_add_test(services_events_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/services_events_test.cpp LIBS game)
game_add_test(services_timers_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/services_timers_test.cpp LIBS game)
game_add_test(services_pools_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/services_pools_test.cpp LIBS game)
game_add_test(services_native_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/services_native_test.cpp LIBS game)
game_add_bench(services_bench LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/services_bench.cpp LIBS game)
