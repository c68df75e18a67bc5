# Common dialogs, UI tools, tutorial mask, one-shot animations, and their golden screenshots.
game_add_test(dialogs_test LABEL framework
  SOURCES ui/dialogs_DialogsTest.cpp ui/dialogs_UIToolsTest.cpp ui/dialogs_StartScreensTest.cpp LIBS game)
game_add_test(dialogs_golden_test LABEL render GL SOURCES ui/dialogs_GoldenTest.cpp LIBS game)
# Golden screenshots of the loading panel, hall, toast and spinner overlay: they guard the look of
# the generated view templates. The touch blocker is pictured over the booted hall.
game_add_test(views_golden_test LABEL render GL SOURCES ui/views_GoldenTest.cpp LIBS game_test_world)
# Every window of the registry has a whole-screen golden picture (golden_windows.json).
game_add_test(views_golden_list_test LABEL framework SOURCES ui/views_GoldenListTest.cpp LIBS game)
