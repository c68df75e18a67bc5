# Player record, save files, player-data container, wallet, daily counters, item rules, codecs.
game_add_test(player_record_test LABEL data SOURCES player_RecordTest.cpp player_ContainerTest.cpp LIBS game)
game_add_test(player_rules_test LABEL data
  SOURCES player_WalletTest.cpp player_DailyTest.cpp player_LogicUtilTest.cpp player_CodecTest.cpp
          player_NameRulesTest.cpp LIBS game)
game_add_bench(player_bench LABEL data SOURCES player_bench.cpp LIBS game)
game_add_test(player_merge_test LABEL data SOURCES player_MergeTest.cpp LIBS game)
game_add_test(player_list_bound_test LABEL data SOURCES player_ListBoundTest.cpp LIBS game)
# What the save takes from the live game, played through the buttons and read back after a new start.
game_add_test(player_saved_fields_test LABEL data SOURCES player_SavedFieldsTest.cpp LIBS game_test_world)
