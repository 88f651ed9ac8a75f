# Server connection: line arrival -> ReadReply returns, beside the bare TLS socket's read.
# It borrows the tests' loopback TLS server, so it builds only when the tests do.
korvella_bench(net_reply_latency_bench SOURCES net.reply_latency.cpp LIBS korvella_net korvella_tls_testkit)
