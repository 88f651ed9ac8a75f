# Speed of the fonts module's panels (message line, balance box) with the generated pictures.
korvella_bench(fonts_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/fonts.cpp
  LIBS korvella_fonts korvella_fontpix korvella_assetkit)
target_compile_definitions(fonts_bench PRIVATE KORVELLA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
