# The shop and the timed props over the booted hall.
game_add_test(store_shop_test LABEL activities SOURCES store/store_ShopTest.cpp LIBS game_test_world)
game_add_test(store_timeprop_test LABEL activities SOURCES store/store_TimePropTest.cpp LIBS game_test_world)
game_add_test(store_golden_test LABEL activities GL SOURCES store/store_GoldenTest.cpp LIBS game_test_world)
# A shop list flung by a finger: CPU per frame with no frame built, and drawn through offscreen GL.
game_add_bench(store_bench LABEL activities GL SCREEN SOURCES store/store_bench.cpp LIBS game_test_world)
# A tapped tab clicks in the shop as in the other tabbed windows.
game_add_test(store_tabsound_test LABEL activities SOURCES store/store_TabSoundTest.cpp LIBS game_test_world)
