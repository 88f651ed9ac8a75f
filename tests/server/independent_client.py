#!/usr/bin/env python3
"""Checks korvella-server from the outside, knowing only the wire protocol the client relies on.

It shares no code with the server or its C++ tests: it makes a data folder with the server program
itself, starts `korvella-server run` as a child process and talks TLS through Python's ssl module,
trusting only the folder's ca.pem and checking the host name. Lines go out ending CR LF; lines come
back ending LF (a CR before the LF is dropped). Exit status 0 when every check passes.

Usage: independent_client.py PATH-TO-korvella-server
"""
import os
import socket
import ssl
import sys
import tempfile

import outside_check
from outside_check import TIMEOUT, Connection, ServerUnderTest, check, run_tool, summary

MAX_LINE = 16384


def balance_of(reply):
    # What the client does: the text after the first "=", read as a decimal number.
    return reply.split("=", 1)[1] if reply and "=" in reply else None


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    program = sys.argv[1]
    outside_check.show_passes = True
    with tempfile.TemporaryDirectory() as data:
        server = ServerUnderTest(program, data)
        server.add_account("player", "1000.00")
        env = dict(os.environ, KORVELLA_PW="pennies")
        run_tool(program, "add-account", "--dir", data, "--password-env", "KORVELLA_PW", "penny", "0.07", env=env)
        with server:
            exercise(server.port, server.cafile)
            check(server.stop() == 0, "SIGTERM stops the server with status 0")
    return summary()


def exercise(port, cafile):
    # Certificate checks: the local authority is trusted for localhost and 127.0.0.1 only.
    for host in ("localhost", "127.0.0.1"):
        c = Connection(port, cafile, host, encoding="cp1252")
        check(c.ask("ping") == "pong", f"ping answered with pong when connected as {host}")
        c.drop()
    try:
        Connection(port, cafile, "casino.example").drop()
        check(False, "a wrong host name is refused")
    except ssl.SSLCertVerificationError:
        check(True, "a wrong host name is refused")
    try:
        context = ssl.create_default_context()  # the system roots only
        raw = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT)
        context.wrap_socket(raw, server_hostname="localhost").close()
        check(False, "an untrusted authority is refused")
    except ssl.SSLCertVerificationError:
        check(True, "an untrusted authority is refused")

    # The login exchange as the client runs it.
    c = Connection(port, cafile, encoding="cp1252")
    c.send("mybuild=1003")
    reply = c.ask("login=player:wrong")
    check(reply is not None and not reply.startswith("0:"), "a wrong password is not accepted")
    reply = c.ask("login=player:s3cret pass")
    check(reply is not None and reply.startswith("0:"), "the right password is accepted")
    reply = c.ask("uname")
    check(reply == "0:player", "uname gives 0: and the display name")
    reply = c.ask("lastbuild")
    check(reply is not None and reply.startswith("0:") and reply[2:].isdigit() and int(reply[2:]) == 1003,
          "lastbuild gives 0: and the newest build 1003")
    check(balance_of(c.ask("account")) == "1000.00", "account gives the balance 1000.00 after the =")
    check(c.ask("ping") == "pong", "ping is answered with pong after login")

    # Replies come back in command order when commands are sent together.
    c.send_raw(b"account\r\nping\r\nuname\r\n")
    got = [c.read() for _ in range(3)]
    check(balance_of(got[0]) == "1000.00" and got[1] == "pong" and got[2] == "0:player",
          "three commands sent at once are answered in order")
    c.send_raw(b"ping\n")
    check(c.read() == "pong", "a line ended by LF alone is also read")

    # Exactness to the cent on a second account.
    p = Connection(port, cafile, encoding="cp1252")
    p.send("mybuild=1003")
    check(p.ask("login=penny:pennies").startswith("0:"), "second account logs in")
    check(balance_of(p.ask("account")) == "0.07", "a balance of seven cents reads 0.07")

    # Bad input: the offending connection is dropped, the others go on.
    bad = Connection(port, cafile, encoding="cp1252")
    bad.send_raw(b"x" * (MAX_LINE + 1) + b"\r\n")
    check(bad.closed_by_server(), "a line longer than 16384 characters drops the connection")
    check(balance_of(c.ask("account")) == "1000.00", "other connections still served after the over-long line")
    bad = Connection(port, cafile, encoding="cp1252")
    bad.send_raw(bytes(range(0, 32)) + b"\r\n")
    check(bad.closed_by_server(), "binary garbage drops the connection")
    bad = Connection(port, cafile, encoding="cp1252")
    bad.send_raw(b"accou")
    bad.drop()
    check(p.ask("ping") == "pong", "a peer vanishing mid-line leaves the others served")
    exact = Connection(port, cafile, encoding="cp1252")
    reply = exact.ask("y" * MAX_LINE)
    check(reply is not None and reply.startswith("1:"), "a line of exactly 16384 characters is still answered")

    # Failed logins are limited per account.
    g = Connection(port, cafile, encoding="cp1252")
    replies = [g.ask(f"login=penny:guess{i}") for i in range(10)]
    check(all(r is not None and not r.startswith("0:") for r in replies), "ten guesses are all refused")
    check(not g.ask("login=penny:pennies").startswith("0:"), "after many failures even the right password waits")
    check(p.ask("uname") == "0:penny", "an already logged-in session is not disturbed by the lockout")
    for conn in (c, p, g, exact):
        conn.drop()


if __name__ == "__main__":
    sys.exit(main())
