# Durable blackjack commands per second over 1000 TLS sessions: SQLite with group commit, PostgreSQL with one
# and with two server processes, side by side in one run (server programs as child processes, a throwaway
# PostgreSQL cluster in a temporary folder).
korvella_bench(server_durable_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/server.durable.cpp
               LIBS korvella_server_testkit)
target_compile_definitions(server_durable_bench PRIVATE KORVELLA_SERVER_PROGRAM="$<TARGET_FILE:korvella-server>")
add_dependencies(server_durable_bench korvella-server)
