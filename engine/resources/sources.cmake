# Resource folder, asset loaders and cache, templates (prefabs), scene files and scene loading.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AssetLoaders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Instantiate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResourceFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Template.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemplateInstantiator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemplateParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemplateValidator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextAsset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransformBlockReaders.cpp)
