# Framework utilities: log, time and number texts, tolerant parsing, save files, word filter, language.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateTimeUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StringUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CastUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MathUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StorageUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WordGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterWord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterWordUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LanguageUtil.cpp)
