# Exact numbers (Decimal, JSON glue, records) and dates, number texts and UTF-16 units.
include(${CMAKE_CURRENT_LIST_DIR}/numbers.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/texts.cmake)
