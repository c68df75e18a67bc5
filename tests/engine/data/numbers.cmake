# Decimal, JSON glue and record tests.
game_add_test(decimal_test LABEL data
  SOURCES decimal_test.cpp decimal_fixture_test.cpp decimal_property_test.cpp LIBS engine_data gmpxx gmp)
game_add_test(json_test LABEL data SOURCES json_test.cpp LIBS engine_data)
game_add_test(record_test LABEL data SOURCES record_test.cpp LIBS engine_data)
game_add_bench(decimal_bench LABEL data SOURCES decimal_bench.cpp LIBS engine_data)
game_add_bench(json_bench LABEL data SOURCES json_bench.cpp LIBS engine_data)
game_add_test(json_limits_test LABEL data SOURCES json_limits_test.cpp LIBS engine_data)
