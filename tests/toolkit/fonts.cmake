# Tests of the bitmap fonts module.
korvella_test(font_text_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/FontTextTest.cpp LIBS korvella_font_text)
korvella_test(fonts_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/FontsTest.cpp LIBS korvella_fonts)
# The generated pictures through the module (needs the generator's drawing library).
korvella_test(font_pictures_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/FontPicturesTest.cpp
  LIBS korvella_fonts korvella_fontpix korvella_assetkit)
target_compile_definitions(font_pictures_test PRIVATE
  KORVELLA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KORVELLA_BINARY_DIR="${CMAKE_BINARY_DIR}")
