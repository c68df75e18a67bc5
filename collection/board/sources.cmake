# The bag view: cells, drag and merge overlays, fly effects, the boosts strip.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FlyEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GunBagItemView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GunBagView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GunDragTempView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GunMixTempView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HallAdditionView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SupplyFlyBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeCountdown.cpp
)
