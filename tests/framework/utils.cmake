# Framework utilities. The tests build the utility sources themselves so that they need only the
# engine, not the whole game library.
set(UTILS_SOURCES
  ${CMAKE_SOURCE_DIR}/framework/services/Log.cpp
  ${CMAKE_SOURCE_DIR}/framework/util/DateTimeUtil.cpp
  ${CMAKE_SOURCE_DIR}/framework/util/StringUtil.cpp
  ${CMAKE_SOURCE_DIR}/framework/util/CastUtil.cpp
  ${CMAKE_SOURCE_DIR}/framework/util/MathUtil.cpp
  ${CMAKE_SOURCE_DIR}/framework/util/StorageUtil.cpp
  ${CMAKE_SOURCE_DIR}/framework/util/SaveFailures.cpp
  ${CMAKE_SOURCE_DIR}/framework/util/WordGroup.cpp
  ${CMAKE_SOURCE_DIR}/framework/util/FilterWord.cpp
  ${CMAKE_SOURCE_DIR}/framework/util/FilterWordUtil.cpp
  ${CMAKE_SOURCE_DIR}/framework/util/LanguageUtil.cpp)

game_add_test(framework_utils_test LABEL framework
  SOURCES
    util/utils_StorageUtilTest.cpp
    util/utils_FilterWordTest.cpp
    util/utils_TextsTest.cpp
    util/utils_CastUtilTest.cpp
    util/utils_LogTest.cpp
    ${UTILS_SOURCES}
  LIBS engine)

game_add_bench(framework_utils_bench LABEL framework
  SOURCES util/utils_FilterWordBench.cpp ${UTILS_SOURCES} LIBS engine)
