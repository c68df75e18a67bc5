# Window framework pieces.
game_add_test(app_window_test LABEL framework SOURCES ui/app_WindowTest.cpp LIBS game)
# The view templates' one-shot clip helpers each name their Animator.
game_add_test(views_play_once_test LABEL framework SOURCES ui/views_PlayOnceTest.cpp LIBS game)
