# The daily sign-in calendar over sixteen server days with the peer, its mask and retries.
game_add_test(daily_sign_test LABEL activities SOURCES ${CMAKE_CURRENT_LIST_DIR}/daily/daily_SignTest.cpp
  LIBS game_test_world)
# The lucky wheel: scripted rolls, the eased spin, prizes granted once, free draws on the local clock.
game_add_test(daily_lucky_test LABEL activities SOURCES ${CMAKE_CURRENT_LIST_DIR}/daily/daily_LuckyTest.cpp
  LIBS game_test_world)
# The calendar and the wheel over the hall drawn through offscreen GL against committed pictures.
game_add_test(daily_golden_test LABEL activities GL SOURCES ${CMAKE_CURRENT_LIST_DIR}/daily/daily_GoldenTest.cpp
  LIBS game_test_world)
# The calendar is redrawn by each time reply from the peer, which answers in real time: on a loaded
# machine a reply lands frames later and the picture is taken mid-animation, so it runs alone.
set_tests_properties(daily_golden_test PROPERTIES RUN_SERIAL TRUE)
# A frame of the spinning wheel over the hall on the null backend.
game_add_bench(daily_bench LABEL activities SOURCES ${CMAKE_CURRENT_LIST_DIR}/daily/daily_bench.cpp LIBS game_test_world)
# One sign-in day: a video answer after the close, and time-zone hops with the server clock still.
game_add_test(daily_signday_test LABEL activities SOURCES ${CMAKE_CURRENT_LIST_DIR}/daily/daily_SignDayTest.cpp
  LIBS game_test_world)
