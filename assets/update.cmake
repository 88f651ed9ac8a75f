# The updater's window picture (cairo, the lobby's palette) and the patcher and installer programs
# the client carries in its archive: built first, their files read by the generator.
target_sources(korvella-assets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/updatepix/UpdateAssets.cpp)
target_link_libraries(korvella-assets PRIVATE korvella_lobbypix korvella_update_format)
add_dependencies(korvella-assets korvella-jpatch korvella-inupd)
target_compile_definitions(korvella-assets PRIVATE
    KORVELLA_JPATCH_PROGRAM="$<TARGET_FILE:korvella-jpatch>" KORVELLA_INUPD_PROGRAM="$<TARGET_FILE:korvella-inupd>")
list(APPEND korvella_asset_program_inputs $<TARGET_FILE:korvella-jpatch> $<TARGET_FILE:korvella-inupd>)
