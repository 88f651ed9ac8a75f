# The roulette wheel: its models (written through the 3D layer's model writer), pictures drawn
# with cairo, and the ball tracks from a physics simulation on the wheel's own shape.
add_library(korvella_roulettewheel_art STATIC
  ${CMAKE_CURRENT_LIST_DIR}/roulettewheel/BallFlight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/roulettewheel/WheelModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/roulettewheel/WheelPictures.cpp)
target_include_directories(korvella_roulettewheel_art PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(korvella_roulettewheel_art
  PUBLIC korvella_roulette_track korvella_platform_gl korvella_fontpix korvella_cardtable_art korvella_roulette_art)
korvella_warnings(korvella_roulettewheel_art)

target_sources(korvella-assets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/roulettewheel/WheelAssets.cpp)
target_link_libraries(korvella-assets PRIVATE korvella_roulettewheel_art korvella_assetkit)
