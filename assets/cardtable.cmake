# The card tables' pictures: deck, chips, masks, shoe, arrow, blackjack badge, Caribbean poker's hand plaques, the three tables
# and their button panels, drawn with cairo in the same perspective the games project with.
# korvella_fontpix comes from fontpictures.cmake, read after this file; CMake resolves the name
# once every list is read.
add_library(korvella_cardtable_art STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cardtable/ArtKit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cardtable/BadgePicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cardtable/ButtonPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cardtable/ChipPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cardtable/DeckPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cardtable/HandPlaques.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cardtable/PanelLayouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cardtable/TablePictures.cpp)
target_include_directories(korvella_cardtable_art PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(korvella_cardtable_art PUBLIC korvella_fontpix korvella_cards_rules)
korvella_warnings(korvella_cardtable_art)

target_sources(korvella-assets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/cardtable/CardTableAssets.cpp)
target_link_libraries(korvella-assets PRIVATE korvella_cardtable_art korvella_assetkit)
