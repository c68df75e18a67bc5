# Framework utilities: log, time and number texts, tolerant parsing, save files, word filter, language.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/services/Log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util/DateTimeUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util/StringUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util/CastUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util/MathUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util/StorageUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util/SaveFailures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util/WordGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util/FilterWord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util/FilterWordUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util/LanguageUtil.cpp)
