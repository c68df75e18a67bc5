# Decimal, JSON glue and record tests.
game_add_test(decimal_test LABEL data
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/decimal_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/decimal_fixture_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/decimal_property_test.cpp
  LIBS engine_data gmpxx gmp)
game_add_test(json_test LABEL data
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/json_test.cpp
  LIBS engine_data)
game_add_test(record_test LABEL data
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_test.cpp
  LIBS engine_data)
game_add_bench(decimal_bench LABEL data
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/decimal_bench.cpp
  LIBS engine_data)
