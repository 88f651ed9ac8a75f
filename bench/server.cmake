# Game server under load: 1000 concurrent TLS sessions asking "account", beside one session alone.
korvella_bench(server_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/server.load.cpp LIBS korvella_server)
