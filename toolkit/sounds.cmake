# The sound set: the sound list, the sound names and TSounds over the audio output.
target_sources(korvella_toolkit PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OptionsSoundSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sounds.cpp)
target_link_libraries(korvella_toolkit PUBLIC korvella_platform_audio korvella_archive korvella_core)
