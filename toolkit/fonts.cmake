# The bitmap fonts module. Its pure text rules (glyph table, character cells, balance text) build
# apart from the drawing so they are tested without pixels.
add_library(korvella_font_text STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FontCharacters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlyphTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BalanceText.cpp)
target_include_directories(korvella_font_text PUBLIC ${CMAKE_SOURCE_DIR})
korvella_warnings(korvella_font_text)

add_library(korvella_fonts STATIC ${CMAKE_CURRENT_LIST_DIR}/Fonts.cpp)
target_link_libraries(korvella_fonts PUBLIC korvella_font_text korvella_platform_video)
korvella_warnings(korvella_fonts)

# Whatever links the toolkit gets the fonts module with it.
target_link_libraries(korvella_toolkit PUBLIC korvella_fonts)
