# Framework utilities: time and number texts, tolerant parsing, save files, word filter, language,
# the native bridge gateway.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CastUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateTimeUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterWord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterWordUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LanguageUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MathUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NativeUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveFailures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StorageUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StringUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WordGroup.cpp
)
