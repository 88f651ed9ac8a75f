# The pictures of the title's login and options pages: the status box, gauge, step buttons,
# check box and the web pages' toolbar button, drawn with cairo.
pkg_check_modules(LOBBYPAGES_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_sources(korvella-assets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/lobbypages/PageControlAssets.cpp)
target_link_libraries(korvella-assets PRIVATE PkgConfig::LOBBYPAGES_CAIRO)
