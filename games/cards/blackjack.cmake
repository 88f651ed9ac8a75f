# Blackjack's pure rules and round machine: no drawing, no I/O, so the game server builds them too.
add_library(korvella_blackjack_rules STATIC
  ${CMAKE_CURRENT_LIST_DIR}/BlackjackRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TBlackjackRound.cpp)
target_include_directories(korvella_blackjack_rules PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(korvella_blackjack_rules PUBLIC korvella_games_common)
korvella_warnings(korvella_blackjack_rules)

# The blackjack table itself: the round machine drawn with the shared card table machine.
add_library(korvella_blackjack STATIC ${CMAKE_CURRENT_LIST_DIR}/BlackJack.cpp)
target_link_libraries(korvella_blackjack PUBLIC korvella_blackjack_rules korvella_cards)
korvella_warnings(korvella_blackjack)

# Screen type 6: the table wired to the running client (window, server link, sounds, fonts, texts).
add_library(korvella_blackjack_screen STATIC ${CMAKE_CURRENT_LIST_DIR}/BlackjackScreen.cpp)
target_link_libraries(korvella_blackjack_screen PUBLIC korvella_blackjack korvella_cards_client)
korvella_warnings(korvella_blackjack_screen)
