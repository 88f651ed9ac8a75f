#!/usr/bin/env python3
"""A stand-in game server for the client's login, written from the protocol description alone.

It shares no code with korvella-server, so a client that logs in against both speaks the
protocol rather than one implementation's habits. TLS over TCP, one text line per message:
the client ends its lines with CR LF, we end ours with LF. Commands:

  ping          -> pong
  mybuild=N     -> (no reply)
  login=N:P     -> "0:..." when the name (up to the first ":") and password match, else "1:..."
  uname         -> "0:" + display name once logged in, else "1:..."
  lastbuild     -> "0:" + newest build
  account       -> "0:account=" + balance once logged in, else "1:..."

With --noise every reply is preceded by the lines "0:CH=7" and "<END>", which a server may send
and a client must drop. Prints "listening PORT" once ready; ends when standard input closes.
"""

import argparse
import os
import socket
import ssl
import sys
import threading


def reply_to(line, state, args):
    command, _, value = line.partition("=")
    if line == "ping":
        return "pong"
    if command == "mybuild":
        return None
    if command == "login":
        name, _, password = value.partition(":")
        state["logged_in"] = name == args.name and password == args.password
        return "0:welcome" if state["logged_in"] else "1:wrong name or password"
    if line == "uname":
        return "0:" + args.display if state["logged_in"] else "1:not logged in"
    if line == "lastbuild":
        return "0:" + args.build
    if line == "account":
        return "0:account=" + args.balance if state["logged_in"] else "1:not logged in"
    return "1:unknown command"


def serve(connection, args):
    state = {"logged_in": False}
    pending = b""
    try:
        while True:
            data = connection.recv(4096)
            if not data:
                return
            pending += data
            while b"\n" in pending:
                raw, pending = pending.split(b"\n", 1)
                line = raw.rstrip(b"\r").decode("latin-1")
                answer = reply_to(line, state, args)
                if answer is None:
                    continue
                out = ""
                if args.noise and line != "ping":
                    out += "0:CH=7\n<END>\n"
                out += answer + "\n"
                connection.sendall(out.encode("latin-1"))
    except (OSError, ssl.SSLError):
        return
    finally:
        try:
            connection.close()
        except OSError:
            pass


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cert", required=True, help="server certificate (PEM)")
    parser.add_argument("--key", required=True, help="server private key (PEM)")
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (0: any free one)")
    parser.add_argument("--name", required=True, help="the one account's login name")
    parser.add_argument("--password", required=True, help="its password")
    parser.add_argument("--display", default="Independent", help="the name uname answers")
    parser.add_argument("--build", default="1003", help="the newest build lastbuild answers")
    parser.add_argument("--balance", default="1000.00", help="the balance account answers")
    parser.add_argument("--noise", action="store_true", help="send CH= and <END> lines before replies")
    args = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(16)
    print("listening", listener.getsockname()[1], flush=True)

    # Our parent holds our standard input: when it goes away, so do we.
    def watch_parent():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_parent, daemon=True).start()
    while True:
        plain, _ = listener.accept()
        try:
            connection = context.wrap_socket(plain, server_side=True)
        except (OSError, ssl.SSLError):
            plain.close()
            continue
        threading.Thread(target=serve, args=(connection, args), daemon=True).start()


if __name__ == "__main__":
    main()
