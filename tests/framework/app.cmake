# Window framework and start-up pieces.
game_add_test(app_window_test LABEL framework SOURCES app_WindowTest.cpp LIBS game)
game_add_test(app_startup_test LABEL framework SOURCES app_StartupTest.cpp LIBS game)
# The in-game log viewer and the test-tool switch.
game_add_test(reporter_log_viewer_test LABEL framework SOURCES reporter_LogViewerTest.cpp LIBS game)
# The desktop Back key over pop-ups, the hall and a battle, in the booted game.
game_add_test(app_back_key_test LABEL framework SOURCES app_BackKeyTest.cpp LIBS game_test_world)
# The view templates' one-shot clip helpers each name their Animator.
game_add_test(views_play_once_test LABEL framework SOURCES views_PlayOnceTest.cpp LIBS game)
