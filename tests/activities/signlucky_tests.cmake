# The daily sign-in calendar over sixteen server days with the peer, its mask and retries.
game_add_test(daily_sign_test LABEL activities SOURCES ${CMAKE_CURRENT_LIST_DIR}/daily_SignTest.cpp
  LIBS game_test_world)
# The lucky wheel: scripted rolls, the eased spin, prizes granted once, free draws on the local clock.
game_add_test(daily_lucky_test LABEL activities SOURCES ${CMAKE_CURRENT_LIST_DIR}/daily_LuckyTest.cpp
  LIBS game_test_world)
