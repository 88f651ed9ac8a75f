# The roulette table's pictures, drawn with cairo through the same layout geometry the table clicks with.
# korvella_cardtable_art (chip faces, drawing helpers) comes from cardtable.cmake.
add_library(korvella_roulette_art STATIC
  ${CMAKE_CURRENT_LIST_DIR}/roulette/RouletteButtonArt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/roulette/RouletteChipArt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/roulette/RouletteTableArt.cpp)
target_include_directories(korvella_roulette_art PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(korvella_roulette_art PUBLIC korvella_cardtable_art korvella_fontpix korvella_roulette_rules)
korvella_warnings(korvella_roulette_art)

target_sources(korvella-assets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/roulette/RouletteAssets.cpp)
target_link_libraries(korvella-assets PRIVATE korvella_roulette_art korvella_assetkit)
