# Window framework and start-up pieces.
game_add_test(app_window_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_WindowTest.cpp LIBS game)
game_add_test(app_startup_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_StartupTest.cpp LIBS game)
