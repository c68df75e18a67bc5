# Type registry: factories, fields, methods and enum names by name.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CoreTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnumRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FieldTraits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TypeInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TypeRegistry.cpp
)
