# Audio: clips (WAV, OGG), sources, mixer groups with dB parameters, our own mixer on the SDL
# audio callback and a null backend that keeps time. SDL's and stb's include folders are given
# only to the two sources that need them: SDL's pkg-config flags carry -D_REENTRANT, which would
# otherwise reach every target linking the engine and switch off their precompiled headers.
pkg_check_modules(GAME_AUDIO_SDL2 REQUIRED sdl2)
pkg_check_modules(GAME_AUDIO_STB REQUIRED stb)
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AudioClip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioListener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioMixer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioMixerGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioTypes.cpp
)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/AudioSystem.cpp PROPERTIES
  INCLUDE_DIRECTORIES "${GAME_AUDIO_SDL2_INCLUDE_DIRS}")
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/AudioClip.cpp PROPERTIES
  INCLUDE_DIRECTORIES "${GAME_AUDIO_STB_INCLUDE_DIRS}")
list(APPEND ENGINE_LINK_LIBS ${GAME_AUDIO_SDL2_LINK_LIBRARIES} ${GAME_AUDIO_STB_LINK_LIBRARIES})
