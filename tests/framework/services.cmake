# Services: event bus, timers and ticks, pools and resources, native bridge gateway.
foreach(service events timers pools native)
  game_add_test(services_${service}_test LABEL framework SOURCES services_${service}_test.cpp LIBS game)
endforeach()
game_add_bench(services_bench LABEL framework SOURCES services_bench.cpp LIBS game)
