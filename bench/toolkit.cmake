# Speed of drawing a title-screen-like sprite tree with text, beside a memcpy of the back surface.
korvella_bench(toolkit_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolkit.cpp LIBS korvella_toolkit)
target_compile_definitions(toolkit_bench PRIVATE KORVELLA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
