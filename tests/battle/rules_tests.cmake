# The battle's rules: record, modes, director and targets on small fixtures built by the tests.
game_add_test(rules_record_test LABEL battle
  SOURCES modes/rules_RecordTest.cpp
  LIBS game)
# Whole battles per mode on a world the tests write.
game_add_test(rules_battle_test LABEL battle
  SOURCES modes/rules_BattleTest.cpp
  LIBS game)
game_add_test(rules_target_test LABEL battle
  SOURCES targets/rules_TargetTest.cpp
  LIBS game)
game_add_test(rules_director_test LABEL battle
  SOURCES scene/rules_DirectorTest.cpp
  LIBS game)
# The same on the shipped world and tables.
game_add_test(rules_shipped_test LABEL battle
  SOURCES scene/rules_ShippedWorldTest.cpp
  LIBS game)
# A battle frame without the gun and the style scenes' loading (figures in the README).
game_add_bench(rules_bench LABEL battle
  SOURCES modes/rules_bench.cpp LIBS game)
