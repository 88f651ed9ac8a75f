# The slot's 3D reels: one 15 ms step (simulate, render 244 x 113, read back, composite) beside a memcpy of
# the same pixels, drawn from the archive the build made.
korvella_bench(slot_reels_bench SOURCES slot_reels.cpp LIBS korvella_slot_reels korvella_archive)
target_compile_definitions(slot_reels_bench PRIVATE KORVELLA_RESOURCE_ARCHIVE="${CMAKE_BINARY_DIR}/assets/korvella.dat")
add_dependencies(slot_reels_bench korvella_resources)
