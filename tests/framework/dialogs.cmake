# Common dialogs, UI tools, tutorial mask, one-shot animations, and their golden screenshots.
game_add_test(dialogs_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs_DialogsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/dialogs_UIToolsTest.cpp
  LIBS game)
game_add_test(dialogs_golden_test LABEL render
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs_GoldenTest.cpp LIBS game)
# The GL driver is loaded and unloaded at run time; its one-time allocations cannot be named by
# a leak suppression.
set_tests_properties(dialogs_golden_test PROPERTIES ENVIRONMENT "${GAME_TEST_ENV};ASAN_OPTIONS=detect_leaks=0")
# Golden screenshots of the loading panel, hall, toast and spinner overlay: they guard the look of
# the generated view templates.
game_add_test(views_golden_test LABEL render
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views_GoldenTest.cpp LIBS game)
set_tests_properties(views_golden_test PROPERTIES ENVIRONMENT "${GAME_TEST_ENV};ASAN_OPTIONS=detect_leaks=0")
