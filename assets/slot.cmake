# The slot machine's pictures: cabinet, buttons, digits, handle frames, coins, line markers, lights, the
# reel strips sharp and blurred, the glass and the strips between the reels, painted with cairo from the
# game's own layout and strips.
add_library(korvella_slot_art STATIC
  ${CMAKE_CURRENT_LIST_DIR}/slotpix/SlotCabinet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slotpix/SlotSymbols.cpp)
target_include_directories(korvella_slot_art PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(korvella_slot_art PUBLIC korvella_cardtable_art korvella_slot_rules)
korvella_warnings(korvella_slot_art)

target_sources(korvella-assets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/slotpix/SlotAssets.cpp)
target_link_libraries(korvella-assets PRIVATE korvella_slot_art korvella_assetkit)
