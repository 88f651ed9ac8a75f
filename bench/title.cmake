# The title screen's frame on the client's real archive; bench/title_start.sh measures the time
# from process start to the first title frame and the idle title's processor use.
korvella_bench(title_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/title.cpp LIBS korvella_startup)
target_compile_definitions(title_bench PRIVATE KORVELLA_RESOURCE_ARCHIVE="${CMAKE_BINARY_DIR}/assets/korvella.dat")
add_dependencies(title_bench korvella_resources)
