# Speed of the sound set: a cached sound played, and a voice's first load.
korvella_bench(sounds_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/sounds.cpp
  LIBS korvella_toolkit korvella_soundgen)
