#!/usr/bin/env python3
"""A slot machine server written from the game's description alone, to check the client machine.

It shares no code with korvella-server or the client. It listens on 127.0.0.1 on a free port, prints the
port on one line, and serves TLS connections with the certificate and key given. It knows one account,
"ann" with password "pw-ann" and 1000.00, and answers what the slot machine relies on: "login=", "account",
"ping", "start=slot" ("slot=start"), "bet=<cents>:<lines>" with three lines "slot_barN=<stop>" (stops
drawn uniformly from 1..28) and a win line "0:W=<win>", and "stop=slot" ("slot=stop"). Each reel of its
strips, its five lines and its 65-row pay table (each row paying once) are written out below. Bets it
cannot read or above the balance are refused with a single "1:" line.

Usage: independent_slot_server.py CERTIFICATE KEY
"""
import random
import sys
import threading
from decimal import Decimal
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2]))
from independent_server import answer_lines, common_answer, serve_forever  # noqa: E402


STRIPS = [
    "4050205040501050403020405030",
    "5040305040103020304050503040",
    "4050205030402010403050205050",
]
# Rows shown by a stop s: top s+1, centre s, bottom s-1; each line picks one per reel.
LINES = [(0, 0, 0), (1, 1, 1), (-1, -1, -1), (-1, 0, 1), (1, 0, -1)]
COINS = {"5": Decimal("0.05"), "10": Decimal("0.10"), "20": Decimal("0.20"), "50": Decimal("0.50"),
         "100": Decimal("1.00")}


def pay_rows():
    rows = [("111", 1000), ("222", 500), ("333", 200), ("444", 100), ("555", 50),
            ("11*", 20), ("1*1", 20), ("*11", 20)]
    rows += [(t, 10) for t in ("122", "322", "422", "522", "212", "232", "242", "252",
                               "221", "223", "224", "225")]
    pairs = [x + y for x in "2345" for y in "2345" if x + y != "22"]
    rows += [("1" + p, 5) for p in pairs] + [(p[0] + "1" + p[1], 5) for p in pairs] + [(p + "1", 5) for p in pairs]
    assert len(rows) == 65
    return rows


ROWS = pay_rows()
balance = Decimal("1000.00")
lock = threading.Lock()


def shown(reel, stop, offset):
    return STRIPS[reel][(stop - 1 + offset) % 28]


def win_coins(stops, lines):
    crossed = ["".join(shown(r, stops[r], LINES[k][r]) for r in range(3)) for k in range(lines)]
    return sum(coins for row, coins in ROWS
               if any(all(w == "*" or w == c for w, c in zip(row, line)) for line in crossed))


def spin(argument):
    global balance
    parts = argument.split(":")
    if len(parts) != 2 or parts[0] not in COINS or parts[1] not in ("1", "2", "3", "4", "5"):
        return ["1:Bad value"]
    coin, lines = COINS[parts[0]], int(parts[1])
    with lock:
        if coin * lines > balance:
            return ["1:Not enough money"]
        stops = [random.randint(1, 28) for _ in range(3)]
        win = win_coins(stops, lines) * coin
        balance += win - coin * lines
    return ["slot_bar%d=%d" % (r + 1, stops[r]) for r in range(3)] + ["0:W=%.2f" % win]


def locked_balance():
    with lock:
        return balance


def serve(conn):
    def answer(line):
        known = common_answer(line, locked_balance)
        if known:
            return known
        if line == "start=slot":
            return ["slot=start"]
        elif line == "stop=slot":
            return ["slot=stop"]
        elif line.startswith("bet="):
            return spin(line[len("bet="):])
        else:
            return ["1:Unknown command"]

    answer_lines(conn, answer)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    serve_forever(sys.argv[1], sys.argv[2], serve)


if __name__ == "__main__":
    main()
