# The roulette wheel: its shape and recorded tracks (pure, shared with the asset generator),
# and the 3D wheel itself over the 3D layer.
add_library(korvella_roulette_track STATIC
  ${CMAKE_CURRENT_LIST_DIR}/RouletteTrack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouletteWheelModel.cpp)
target_include_directories(korvella_roulette_track PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(korvella_roulette_track PUBLIC korvella_roulette_rules)
korvella_warnings(korvella_roulette_track)

add_library(korvella_roulette_wheel STATIC ${CMAKE_CURRENT_LIST_DIR}/RouletteWheel.cpp)
target_link_libraries(korvella_roulette_wheel PUBLIC korvella_roulette_track korvella_platform_gl)
korvella_warnings(korvella_roulette_wheel)
