# Speed of the video poker machine: click to flip for a hold and a draw, and one step of a counted win.
korvella_bench(vpoker_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/vpoker.cpp LIBS korvella_vpoker korvella_game_host)
