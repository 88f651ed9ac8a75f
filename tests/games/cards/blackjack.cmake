# Blackjack's pure rules and round machine, tested without a screen.
korvella_test(blackjack_rules_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BlackjackRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TBlackjackRoundTest.cpp
  LIBS korvella_blackjack_rules)

# The table on headless surfaces, driven by clicks, offline and against scripted replies.
korvella_test(blackjack_table_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SyntheticPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlackJackTest.cpp
  LIBS korvella_blackjack)
