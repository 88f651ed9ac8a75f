# The sound producers, and the sounds the build ships (read from the archive it makes).
korvella_test(sound_making_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/SoundMakingTest.cpp
  LIBS korvella_soundgen korvella_platform_audio korvella_toolkit)

korvella_test(shipped_sounds_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShippedSoundsTest.cpp LIBS korvella_toolkit)
target_compile_definitions(shipped_sounds_test PRIVATE KORVELLA_RESOURCE_ARCHIVE="${CMAKE_BINARY_DIR}/assets/korvella.dat")
add_dependencies(shipped_sounds_test korvella_resources)
