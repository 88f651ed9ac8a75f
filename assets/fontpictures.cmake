# The bitmap font pictures, digit strips and balance box, drawn with cairo from Liberation Sans.
pkg_check_modules(FONTPIX_CAIRO REQUIRED IMPORTED_TARGET cairo cairo-ft freetype2)
add_library(korvella_fontpix STATIC
  ${CMAKE_CURRENT_LIST_DIR}/fontpix/CairoCanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fontpix/FontFace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fontpix/PictureStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fontpix/FontSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fontpix/DigitPictures.cpp)
target_include_directories(korvella_fontpix PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(korvella_fontpix PUBLIC PkgConfig::FONTPIX_CAIRO korvella_font_text PRIVATE korvella_platform_text)
korvella_warnings(korvella_fontpix)

target_sources(korvella-assets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/fontpix/FontPictures.cpp)
target_link_libraries(korvella-assets PRIVATE korvella_fontpix korvella_assetkit)
