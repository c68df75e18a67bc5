# Filling the type registry: field traits, the registration macros and enum names by name.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CoreTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnumRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FieldTraits.cpp
)
