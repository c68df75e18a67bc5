# The task book, the task window and the leaderboards.
pkg_check_modules(TASK_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# The task book in the booted game: the saved day, counting, claims, the draw, the day change, boards.
game_add_test(task_book_test LABEL activities SOURCES task/task_BookTest.cpp
  LIBS game_test_world PkgConfig::TASK_TEST_HTTPLIB)
# The task window over the booted hall: rows, claims, go buttons, tabs and dots, a new day, the close.
game_add_test(task_window_test LABEL activities SOURCES task/task_WindowTest.cpp LIBS game_test_world)
# The leaderboards over the booted hall with the peer: boards, countdown, notices, names, bad replies.
game_add_test(rank_boards_test LABEL activities SOURCES rank/rank_BoardsTest.cpp
  LIBS game_test_world PkgConfig::TASK_TEST_HTTPLIB)
# The task window's tabs and both leaderboards drawn through offscreen GL against committed pictures.
game_add_test(task_golden_test LABEL activities GL SOURCES task/task_GoldenTest.cpp
  LIBS game_test_world PkgConfig::TASK_TEST_HTTPLIB)
# A frame of the leaderboard window while its 50-row board is dragged (null backend).
game_add_bench(rank_bench LABEL activities SOURCES rank/rank_bench.cpp LIBS game_test_world PkgConfig::TASK_TEST_HTTPLIB)
# The leaderboards' own row when the player leaves the top 50, and board numbers past 64 bits.
game_add_test(rank_selfrow_test LABEL activities SOURCES rank/rank_SelfRowTest.cpp
  LIBS game_test_world PkgConfig::TASK_TEST_HTTPLIB)
# A claim on one tab that finishes a task on the other, claimed there by its row.
game_add_test(task_other_tab_claim_test LABEL activities SOURCES task/task_OtherTabClaimTest.cpp LIBS game_test_world)
