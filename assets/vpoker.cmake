# The video poker machine's pictures: cabinet, buttons, cards, pay table, digits and labels, painted
# with cairo from the game's own layout. korvella_cardtable_art (cardtable.cmake) gives the deck.
add_library(korvella_vpoker_art STATIC ${CMAKE_CURRENT_LIST_DIR}/vpokerpix/VpokerPictures.cpp)
target_include_directories(korvella_vpoker_art PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(korvella_vpoker_art PUBLIC korvella_cardtable_art korvella_vpoker_rules)
korvella_warnings(korvella_vpoker_art)

target_sources(korvella-assets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/vpokerpix/VpokerAssets.cpp)
target_link_libraries(korvella-assets PRIVATE korvella_vpoker_art korvella_assetkit)
