# Player record, save files, player-data container, wallet, daily counters, item rules, codecs.
game_add_test(player_record_test LABEL data
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_RecordTest.cpp ${CMAKE_CURRENT_LIST_DIR}/player_ContainerTest.cpp
  LIBS game)
game_add_test(player_rules_test LABEL data
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_WalletTest.cpp ${CMAKE_CURRENT_LIST_DIR}/player_DailyTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/player_LogicUtilTest.cpp ${CMAKE_CURRENT_LIST_DIR}/player_CodecTest.cpp
  LIBS game)
game_add_bench(player_bench LABEL data
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_bench.cpp LIBS game)
game_add_test(player_merge_test LABEL data
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_MergeTest.cpp
  LIBS game)
