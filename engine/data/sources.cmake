# Exact numbers (Decimal, JSON glue that keeps number texts, record field tables), dates and the wall
# clock, number texts, composite formats and UTF-16 units.
list(APPEND ENGINE_DATA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Decimal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DecimalConvert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DecimalParse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Json.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NumberText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NumberTextParse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeSpan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Utf16.cpp
)
