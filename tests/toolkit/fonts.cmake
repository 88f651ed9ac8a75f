# Tests of the bitmap fonts module.
korvella_test(font_text_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/FontTextTest.cpp LIBS korvella_font_text)
korvella_test(fonts_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/FontsTest.cpp LIBS korvella_fonts)
