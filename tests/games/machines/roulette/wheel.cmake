# The roulette wheel: tracks, the wheel's shape, the replay, and the shipped wheel drawn headless.
korvella_test(roulette_wheel_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/RouletteTrackTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RouletteWheelStepTest.cpp
  LIBS korvella_roulette_wheel)

korvella_test(roulette_shipped_wheel_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ShippedWheelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RouletteWheelRenderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WheelTestKit.cpp
  LIBS korvella_roulette_wheel korvella_archive korvella_platform_core)
target_compile_definitions(roulette_shipped_wheel_test PRIVATE
  KORVELLA_RESOURCE_ARCHIVE="${CMAKE_BINARY_DIR}/assets/korvella.dat"
  KORVELLA_PREVIEW_DIR="${CMAKE_BINARY_DIR}/assets-preview")
add_dependencies(roulette_shipped_wheel_test korvella_resources)
