# Configuration tables: reading table files, the loading sequence, the scene constants.
game_add_test(config_tables_test LABEL data
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/config_TableReaderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config_GameConfigManagerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config_AppConstConfigTest.cpp
  LIBS game)
