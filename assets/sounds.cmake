# The sounds: voices spoken with eSpeak NG, effects and music synthesised, encoded as OGG Vorbis.
pkg_check_modules(SOUNDGEN REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg espeak-ng)
add_library(korvella_soundgen STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sounds/EffectSounds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sounds/MusicLoops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sounds/Pcm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sounds/SoundCatalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sounds/SoundEncoders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sounds/SpeechRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sounds/Synth.cpp)
target_include_directories(korvella_soundgen PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(korvella_soundgen PRIVATE PkgConfig::SOUNDGEN)
korvella_warnings(korvella_soundgen)

target_sources(korvella-assets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SoundAssets.cpp)
target_link_libraries(korvella-assets PRIVATE korvella_soundgen)
