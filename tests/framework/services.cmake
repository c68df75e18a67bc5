# Services: event bus, timers and ticks, pools and resources, native bridge gateway.
foreach(service events timers native)
  game_add_test(services_${service}_test LABEL framework SOURCES services/services_${service}_test.cpp LIBS game)
endforeach()
game_add_test(services_pools_test LABEL framework SOURCES pools/services_pools_test.cpp LIBS game)
game_add_bench(services_bench LABEL framework SOURCES services/services_bench.cpp LIBS game)
