# The updater's rebuild of the executable from a patch, beside plainly copying the executable.
korvella_bench(update_bench SOURCES update.cpp LIBS korvella_update_format)
target_compile_definitions(update_bench PRIVATE KORVELLA_BUILT_CLIENT="${CMAKE_BINARY_DIR}/korvella")
