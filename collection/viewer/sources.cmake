# The gun viewer: guns, properties, muzzle effects.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GunPropertyView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GunViewerModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectEffectItemView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectFireWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectGunWin.cpp
)
