# The lobby's pictures: the title screen, the games chooser and the plain table felts, drawn
# with cairo (the canvas and font face of the font pictures).
add_library(korvella_lobbypix STATIC
  ${CMAKE_CURRENT_LIST_DIR}/lobbypix/LobbyPaint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lobbypix/TitlePictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lobbypix/GamePictures.cpp)
target_include_directories(korvella_lobbypix PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(korvella_lobbypix PUBLIC korvella_fontpix)
korvella_warnings(korvella_lobbypix)

target_sources(korvella-assets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/lobbypix/LobbyAssets.cpp)
target_link_libraries(korvella-assets PRIVATE korvella_lobbypix korvella_assetkit)
