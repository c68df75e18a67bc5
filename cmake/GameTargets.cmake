# Helpers shared by every folder: tests and benchmarks registered with ctest.

# Tests and benchmarks stay out of `all` (what ./play builds: the game and the server); the target
# `everything` builds them with the game and the server (./test).
add_custom_target(everything)

# One object library whose precompiled header (gtest, gmock, json) every test reuses. Its host file
# is written only when its text changes: a new time stamp at every configure rebuilt the header.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch_dummy.cpp CONTENT "// precompiled header host\n")
add_library(game_test_pch OBJECT EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/pch_dummy.cpp)
target_link_libraries(game_test_pch PUBLIC GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
target_precompile_headers(game_test_pch PUBLIC
  <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp> <string> <vector> <memory> <functional>)

set(GAME_TEST_ENV "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;GAME_SOURCE_DIR=${CMAKE_SOURCE_DIR}")

# The environment of a test or benchmark; with GL (it draws through offscreen GL) leak checks are
# off: the GL driver is loaded and unloaded at run time and keeps allocations of its own past the
# end of the process, from a module no leak suppression can name.
function(game_test_env out gl)
  if(gl)
    set(${out} "${GAME_TEST_ENV};ASAN_OPTIONS=detect_leaks=0" PARENT_SCOPE)
  else()
    set(${out} "${GAME_TEST_ENV}" PARENT_SCOPE)
  endif()
endfunction()

# A test's time-out only ends a hung test. The sanitizer builds run several times slower, and a
# machine busy with other work slows them again: there every time-out is four times as long.
if(GAME_SANITIZE OR GAME_TSAN)
  set(GAME_TEST_TIMEOUT_SCALE 4)
else()
  set(GAME_TEST_TIMEOUT_SCALE 1)
endif()

# game_add_test(name LABEL area [GL] [TIMEOUT seconds] SOURCES ... LIBS ... [PARTS part=filter ...])
# Sources are named relative to the folder that registers the test. PARTS runs a long program as
# several ctest tests, one per group of its cases (a gtest filter), named name.part, so that ctest
# runs the groups side by side; the test of the program's own name runs the cases no part names.
function(game_add_test name)
  cmake_parse_arguments(T "GL" "LABEL;TIMEOUT" "SOURCES;LIBS;PARTS" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "test ${name} needs a LABEL naming its area")
  endif()
  add_executable(${name} ${T_SOURCES})
  add_dependencies(everything ${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main
                                        nlohmann_json::nlohmann_json)
  target_precompile_headers(${name} REUSE_FROM game_test_pch)
  # The source folder and the built programs come from game_test_paths (tests/support/BuildPaths.h),
  # so that this target's command lines are the same in every clone.
  target_link_libraries(${name} PRIVATE game_test_paths)
  set(tests ${name})
  set(rest "")
  foreach(part IN LISTS T_PARTS)
    string(REPLACE "=" ";" pair "${part}")
    list(GET pair 0 partName)
    list(GET pair 1 filter)
    add_test(NAME ${name}.${partName} COMMAND ${name} --gtest_brief=1 --gtest_filter=${filter})
    list(APPEND tests ${name}.${partName})
    string(APPEND rest ":${filter}")
  endforeach()
  if(rest)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 --gtest_filter=-${rest})
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  endif()
  set_property(TARGET ${name} PROPERTY GAME_TESTS ${tests})
  # The time-out only ends a hung test: the slowest take two minutes on a quiet machine, and a
  # loaded one stretches that several times over (four times more again under the sanitizers).
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${GAME_TEST_TIMEOUT_SCALE}")
  game_test_env(env "${T_GL}")
  set_tests_properties(${tests} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
endfunction()

# game_add_bench(name LABEL area [GL] [SCREEN] SOURCES ... LIBS ... [ARGS ...])
# Benchmarks measure speed; ctest only runs them briefly so that they keep working. SCREEN: a
# benchmark of a real screen (tests/support/BenchScreen.h), built with the shared main that exits
# non-zero when a set-up failed.
function(game_add_bench name)
  cmake_parse_arguments(B "GL;SCREEN" "LABEL" "SOURCES;LIBS;ARGS" ${ARGN})
  if(B_SCREEN)
    add_executable(${name} ${B_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/BenchMain.cpp)
    target_link_libraries(${name} PRIVATE ${B_LIBS} game_bench_screen benchmark::benchmark)
  else()
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  endif()
  add_dependencies(everything ${name})
  target_link_libraries(${name} PRIVATE game_test_paths)
  if(GAME_BENCH_IN_CTEST)
    add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.01 ${B_ARGS})
    game_test_env(env "${B_GL}")
    # A set-up that fails reports itself with SkipWithError, which exits 0 from the library's own
    # main: the smoke run fails on its line too.
    set_tests_properties(${name} PROPERTIES LABELS "${B_LABEL};bench" ENVIRONMENT "${env}" TIMEOUT 300
                                            FAIL_REGULAR_EXPRESSION "ERROR OCCURRED")
  endif()
endfunction()

# game_tsan_tests(test ...): tests that ./test also runs under ThreadSanitizer (a build folder with
# GAME_TSAN=ON): labelled tsan and built by the target tsan_tests.
function(game_tsan_tests)
  foreach(target IN LISTS ARGN)
    get_property(tests TARGET ${target} PROPERTY GAME_TESTS)
    if(NOT tests)
      set(tests ${target})
    endif()
    set_property(TEST ${tests} APPEND PROPERTY LABELS tsan)
  endforeach()
  if(NOT TARGET tsan_tests)
    add_custom_target(tsan_tests)
  endif()
  add_dependencies(tsan_tests ${ARGN})
endfunction()
