# Tests of the sound set (run under SDL's dummy audio driver; they set it themselves).
korvella_test(sound_list_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/SoundListTest.cpp LIBS korvella_toolkit)
korvella_test(sounds_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/SoundsTest.cpp LIBS korvella_toolkit)
