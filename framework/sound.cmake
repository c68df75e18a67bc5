# Sound and vibration: the sound table, the mixer volumes, button and animation-event sounds.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sound/ButtonSound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound/PlaySound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound/SoundHooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound/SoundManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound/SoundTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound/Vibrator.cpp
)
