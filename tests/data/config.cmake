# Configuration tables: reading table files, the loading sequence, the scene constants.
game_add_test(config_tables_test LABEL data
  SOURCES config_TableReaderTest.cpp config_GameConfigManagerTest.cpp config_AppConstConfigTest.cpp LIBS game)
