# Speed of the video layer's hot paths, each beside a memcpy of the same bytes.
korvella_bench(platform_video_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform_video.cpp LIBS korvella_platform_video)
