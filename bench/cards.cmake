# Speed of the card tables: one card with its shadow, and one animation frame.
korvella_bench(cards_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/cards.cpp LIBS korvella_cards korvella_platform_core)
