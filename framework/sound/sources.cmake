# Sound and vibration: the sound table, the mixer volumes, button and animation-event sounds.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ButtonSound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlaySound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundHooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vibrator.cpp
)
