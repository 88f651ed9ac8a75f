# The 3D roulette wheel: one frame (render, read back, composite) beside a memcpy of its pixels,
# and the CPU of a whole spin, drawn from the archive the build made.
korvella_bench(roulette_wheel_bench SOURCES roulette_wheel.cpp LIBS korvella_roulette_wheel korvella_archive)
target_compile_definitions(roulette_wheel_bench PRIVATE
  KORVELLA_RESOURCE_ARCHIVE="${CMAKE_BINARY_DIR}/assets/korvella.dat")
add_dependencies(roulette_wheel_bench korvella_resources)
