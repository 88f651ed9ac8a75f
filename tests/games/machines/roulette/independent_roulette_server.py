#!/usr/bin/env python3
"""A roulette game server written from the game's description alone, to check the client table.

It shares no code with korvella-server. It listens on 127.0.0.1 on a free port, prints the port on one
line, and serves TLS connections with the certificate and key given. It knows one account, "ann" with
password "pw-ann" and 1000.00, and answers what the roulette table relies on: "login=", "account",
"ping", "start=ar" (no reply), "bets=" with one line carrying "N=" and the number drawn, and "exit" (no
reply). Bets it cannot read, stakes above 300 in all or above the balance are refused with a "1:" line.
It writes every winning number it drew, one a line, to the file named as the third argument, so the
test can check that the table paid exactly those.

Usage: independent_roulette_server.py CERTIFICATE KEY DRAWN-NUMBERS-FILE
"""
import random
import re
import sys
import threading
from decimal import Decimal
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2]))
from independent_server import answer_lines, common_answer, serve_forever  # noqa: E402


RED = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36}
balance = Decimal("1000.00")
lock = threading.Lock()
drawn_file = None


def covered(spot):
    """The numbers bet spot 1..179 covers, from the description's table of spots."""
    if spot <= 37:
        return [spot - 1]
    if spot <= 61:
        first = 3 * ((spot - 38) // 2) + 1 + (spot - 38) % 2
        return [first, first + 1]
    if spot <= 64:
        return [0, spot - 61]
    if spot <= 97:
        return [spot - 64, spot - 61]
    if spot <= 99:
        return [0, spot - 97, spot - 96]
    if spot <= 123:
        row = (spot - 100) % 12 + 1
        return [3 * row - 2, 3 * row - 1, 3 * row]
    if spot <= 145:
        row, second = (spot - 124) // 2 + 1, (spot - 124) % 2
        n = 3 * row - 2 + second
        return [n, n + 1, n + 3, n + 4]
    if spot <= 167:
        row = (spot - 146) // 2 + 1
        return list(range(3 * row - 2, 3 * row + 4))
    if spot <= 170:
        return list(range(12 * (spot - 168) + 1, 12 * (spot - 168) + 13))
    if spot <= 173:
        return list(range(spot - 170, 37, 3))
    return {
        174: [n for n in range(1, 37) if n not in RED],
        175: sorted(RED),
        176: list(range(19, 37)),
        177: list(range(1, 19)),
        178: list(range(1, 37, 2)),
        179: list(range(2, 37, 2)),
    }[spot]


def spin(text):
    """Settles one "bets=" list; the reply line."""
    global balance
    bets = []
    for entry in text.split(","):
        match = re.fullmatch(r"(\d{1,3}):(\d{1,6})", entry)
        if not match:
            return "1:Bad value"
        spot, amount = int(match.group(1)), int(match.group(2))
        if not 1 <= spot <= 179 or amount <= 0 or (bets and spot <= bets[-1][0]):
            return "1:Bad value"
        bets.append((spot, amount))
    stake = sum(amount for _, amount in bets)
    if stake > 300:
        return "1:Bad value"
    with lock:
        if stake > balance:
            return "1:Not enough money"
        number = random.SystemRandom().randrange(37)
        win = sum(amount * 36 // len(covered(spot)) for spot, amount in bets if number in covered(spot))
        balance += win - stake
    with open(drawn_file, "a") as out:
        out.write("%d\n" % number)
    return "0:N=%d" % number


def locked_balance():
    with lock:
        return balance


def serve(conn):
    def answer(line):
        known = common_answer(line, locked_balance)
        if known:
            return known
        if line in ("start=ar", "exit"):
            return []
        elif line.startswith("bets="):
            return [spin(line[len("bets="):])]
        else:
            return ["1:Unknown command"]

    answer_lines(conn, answer)


def main():
    global drawn_file
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    drawn_file = sys.argv[3]
    serve_forever(sys.argv[1], sys.argv[2], serve)


if __name__ == "__main__":
    main()
