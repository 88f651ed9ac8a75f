# The TrueType faces of the screen controls (assets/fonts), carried as they are.
target_sources(korvella-assets PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/FontAssets.cpp)
