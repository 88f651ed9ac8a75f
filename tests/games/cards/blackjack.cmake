# Blackjack's pure rules and round machine, tested without a screen.
korvella_test(blackjack_rules_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BlackjackRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TBlackjackRoundTest.cpp
  LIBS korvella_blackjack_rules)
