# Framework utilities. The tests build the utility sources themselves so that they need only the
# engine, not the whole game library.
set(UTILS_SOURCES
  ${CMAKE_SOURCE_DIR}/framework/Log.cpp
  ${CMAKE_SOURCE_DIR}/framework/DateTimeUtil.cpp
  ${CMAKE_SOURCE_DIR}/framework/StringUtil.cpp
  ${CMAKE_SOURCE_DIR}/framework/CastUtil.cpp
  ${CMAKE_SOURCE_DIR}/framework/MathUtil.cpp
  ${CMAKE_SOURCE_DIR}/framework/StorageUtil.cpp
  ${CMAKE_SOURCE_DIR}/framework/WordGroup.cpp
  ${CMAKE_SOURCE_DIR}/framework/FilterWord.cpp
  ${CMAKE_SOURCE_DIR}/framework/FilterWordUtil.cpp
  ${CMAKE_SOURCE_DIR}/framework/LanguageUtil.cpp)

game_add_test(framework_utils_test LABEL framework
  SOURCES
    utils_StorageUtilTest.cpp
    utils_FilterWordTest.cpp
    utils_TextsTest.cpp
    utils_CastUtilTest.cpp
    utils_LogTest.cpp
    ${UTILS_SOURCES}
  LIBS engine)

game_add_bench(framework_utils_bench LABEL framework
  SOURCES utils_FilterWordBench.cpp ${UTILS_SOURCES} LIBS engine)
