# Blackjack's pure rules and round machine, tested without a screen.
korvella_test(blackjack_rules_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BlackjackRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TBlackjackRoundTest.cpp
  LIBS korvella_blackjack_rules)

# The table on headless surfaces, driven by clicks, offline and against scripted replies.
korvella_test(blackjack_table_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SyntheticPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlackjackTestKit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlackJackTest.cpp
  LIBS korvella_blackjack)

# The table against our game server and against an independent one written in Python, over loopback TLS.
korvella_test(blackjack_online_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SyntheticPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlackjackTestKit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlackjackOnlineTest.cpp
  LIBS korvella_blackjack korvella_server_testkit)
target_compile_definitions(blackjack_online_test PRIVATE
  KORVELLA_INDEPENDENT_SERVER="${CMAKE_CURRENT_LIST_DIR}/independent_blackjack_server.py")

# Pictures of a round with the generated art, saved under the build folder for the closing notes.
korvella_test(blackjack_preview_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/GeneratedTableArt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlackjackPreviewTest.cpp
  LIBS korvella_blackjack korvella_cardtable_art korvella_roulette_art korvella_assetkit korvella_fonts korvella_platform_core)
target_compile_definitions(blackjack_preview_test PRIVATE
  KORVELLA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KORVELLA_BINARY_DIR="${CMAKE_BINARY_DIR}")

# A round cut off by the server program going away, resumed through the client's own connection.
if(TARGET korvella-server)
  korvella_test(blackjack_resume_test SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SyntheticPictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BlackjackTestKit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BlackjackResumeTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/net/ServerProgram.cpp
    LIBS korvella_blackjack korvella_net korvella_tls_testkit)
  target_compile_definitions(blackjack_resume_test PRIVATE KORVELLA_SERVER_PROGRAM="$<TARGET_FILE:korvella-server>")
  add_dependencies(blackjack_resume_test korvella-server)
endif()
