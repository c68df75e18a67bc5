# Dates, clock, number texts, composite formats and UTF-16 units.
game_add_test(format_number_test LABEL data SOURCES format_number_test.cpp LIBS engine_data)
game_add_test(datetime_test LABEL data SOURCES datetime_test.cpp LIBS engine_data)
game_add_test(format_composite_test LABEL data SOURCES format_composite_test.cpp LIBS engine_data)
game_add_test(utf16_test LABEL data SOURCES utf16_test.cpp LIBS engine_data)
