# Game server under hostile use: logins per second with the hashing pool, and a well-behaved player's
# keep-alive while a login flood and a locked store go on, each beside its baseline.
korvella_bench(server_limits_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/server.limits.cpp LIBS korvella_server)
