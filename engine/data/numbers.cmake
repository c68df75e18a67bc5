# Exact decimals, the JSON glue that keeps number texts, and the record field tables.
list(APPEND ENGINE_DATA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Decimal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DecimalConvert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DecimalParse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Json.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Record.cpp
)
