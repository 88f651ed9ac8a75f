# Speed of presenting a frame (16-bit back surface to a 32-bit window with gamma and scaling).
korvella_bench(platform_core_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform_core.cpp LIBS korvella_platform_core)
