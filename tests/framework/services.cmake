# Services: event bus, timers and ticks, pools and resources, native bridge gateway.
foreach(service events timers native)
  game_add_test(services_${service}_test LABEL framework SOURCES services/services_${service}_test.cpp LIBS game)
endforeach()
game_add_test(services_pools_test LABEL framework SOURCES pools/services_pools_test.cpp LIBS game)
game_add_bench(services_bench LABEL framework SOURCES services/services_bench.cpp LIBS game)
# What one game leaves in each module's process-wide state is gone when the next one starts.
game_add_test(statics_reset_test LABEL framework SOURCES services/statics_ResetTest.cpp LIBS game_test_world)
