"""What the independent game servers of the client tests share, none of it korvella-server's: the
TLS listener on a free loopback port, printed on one line once it listens, one thread for each
connection, and the loop that reads the peer's lines and sends the answers."""
import socket
import ssl
import threading


def read_lines(conn):
    """Yields each line the peer sends, without its line end, until the peer closes."""
    pending = b""
    while True:
        while b"\n" not in pending:
            chunk = conn.recv(65536)
            if not chunk:
                return
            pending += chunk
        raw, pending = pending.split(b"\n", 1)
        yield raw.rstrip(b"\r").decode("ascii")


def answer_lines(conn, answer, closed=None):
    """Sends the lines answer(line) gives for each line the peer sends, until the peer closes or the
    connection breaks; then closed() runs, when given, and the connection is closed."""
    try:
        for line in read_lines(conn):
            for reply in answer(line):
                conn.sendall(reply.encode("ascii") + b"\n")
    except (OSError, ssl.SSLError):
        pass
    finally:
        if closed:
            closed()
        conn.close()


def serve_forever(certificate, key, serve):
    """Listens on 127.0.0.1 on a free port, prints the port, and runs serve(conn) on a thread of its
    own for every connection whose TLS handshake succeeds."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen()
    print(listener.getsockname()[1], flush=True)
    while True:
        raw, _ = listener.accept()
        try:
            conn = context.wrap_socket(raw, server_side=True)
        except (OSError, ssl.SSLError):
            raw.close()
            continue
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


def common_answer(line, balance):
    """The answer to what every game server here knows, the account "ann" with the password
    "pw-ann": "ping", its login and "account" (balance() gives the figure); None for other lines."""
    if line == "ping":
        return ["pong"]
    if line == "login=ann:pw-ann":
        return ["0:Welcome"]
    if line == "account":
        return ["0:account=%.2f" % balance()]
    return None
