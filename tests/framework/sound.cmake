# Sound: the sound table and its content, mixer volumes, fades and ducking, pooling, vibration.
game_add_test(sound_manager_test LABEL framework SOURCES sound/sound_manager_test.cpp LIBS game)
