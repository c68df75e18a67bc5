# The battle window and the windows around it, in the booted game.
game_add_test(windows_stage_test LABEL battle
  SOURCES windows/windows_StageTest.cpp LIBS game_test_world)
game_add_test(windows_modes_test LABEL battle
  SOURCES windows/windows_ModesTest.cpp LIBS game_test_world)
game_add_test(windows_chest_test LABEL battle
  SOURCES windows/windows_ChestTest.cpp LIBS game_test_world)
# The battle windows drawn through offscreen GL against committed pictures.
game_add_test(windows_golden_test LABEL battle GL
  SOURCES windows/windows_GoldenTest.cpp LIBS game_test_world)
game_add_test(windows_teach_test LABEL battle
  SOURCES windows/windows_TeachTest.cpp LIBS game_test_world)
game_add_test(windows_display_test LABEL battle
  SOURCES windows/windows_DisplayTest.cpp LIBS game_test_world)
game_add_test(windows_result_test LABEL battle
  SOURCES windows/windows_ResultTest.cpp LIBS game_test_world)
game_add_test(windows_record_test LABEL battle
  SOURCES windows/windows_RecordTest.cpp LIBS game_test_world)
# The gun's frame under the battle view (null and offscreen GL) and the success window's way home.
game_add_bench(windows_bench LABEL battle GL SCREEN
  SOURCES windows/windows_bench.cpp LIBS game_test_world)
# The battle windows give the screen back: an offer's unanswered video, the banners, the chest.
game_add_test(windows_recovery_test LABEL battle
  SOURCES windows/windows_RecoveryTest.cpp LIBS game_test_world)
# What the player sees and touches: the training's warned target, taps under replacing windows,
# the result faces and titles.
game_add_test(windows_look_test LABEL battle
  SOURCES windows/windows_LookTest.cpp LIBS game_test_world)
