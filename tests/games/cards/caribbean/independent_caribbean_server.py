#!/usr/bin/env python3
"""A Caribbean stud game server written from the game's description alone, to check the client table.

It shares no code with korvella-server. It listens on 127.0.0.1 on a free port, prints the port on one
line, and serves TLS connections with the certificate and key given. It knows one account, "ann" with
password "pw-ann" and 5000.00, and answers what the client table relies on: "login=", "account", "ping",
"start=cp", "ante=", "change=", "call", "fold" and "exit". As the description has it, the deal lists the
player's five cards after "H(" and the dealer's five after "D(" (all five: the table shows cards 2..5 face
down), an exchange lists only the new cards, and call and fold list the dealer's cards 2..5. A round left
unfinished comes back on the next "start=cp" as "2:" with "CHG=", "A=", "H(" and "D(". The deck is a
seeded shuffle (the optional third argument), so a run can be repeated.

Usage: independent_caribbean_server.py CERTIFICATE KEY [SEED]
"""
import random
import sys
import threading
from collections import Counter
from decimal import Decimal
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2]))
from independent_server import answer_lines, common_answer, serve_forever  # noqa: E402


RANKS = "23456789TJQKA"
MULTIPLIER = {1: 1, 2: 1, 3: 2, 4: 3, 5: 4, 6: 5, 7: 7, 8: 20, 9: 50, 10: 100}
balance = Decimal("5000.00")
lock = threading.Lock()
rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 7)
state = {"round": None}


def value(card):
    return RANKS.index(card[0]) + 2


def rank_hand(cards):
    """(rank 0..10, tie-break): pairs before kickers, the wheel five high, A-K as rank 1."""
    values = sorted((value(c) for c in cards), reverse=True)
    counts = Counter(values)
    groups = sorted(counts.items(), key=lambda item: (item[1], item[0]), reverse=True)
    order = tuple(v for v, n in groups for _ in range(n))
    flush = len({c[1] for c in cards}) == 1
    top = None
    if len(counts) == 5 and values[0] - values[4] == 4:
        top = values[0]
    elif values == [14, 5, 4, 3, 2]:
        top = 5
    shape = sorted(counts.values(), reverse=True)
    if top and flush:
        return (10 if top == 14 else 9), (top,)
    if shape[0] == 4:
        return 8, order
    if shape == [3, 2]:
        return 7, order
    if flush:
        return 6, order
    if top:
        return 5, (top,)
    if shape[0] == 3:
        return 4, order
    if shape == [2, 2, 1]:
        return 3, order
    if shape[0] == 2:
        return 2, order
    return (1 if 14 in counts and 13 in counts else 0), order


def returned(player, dealer, ante):
    p, d = rank_hand(player), rank_hand(dealer)
    if d[0] == 0:
        return 4 * ante
    if p > d:
        return 4 * ante + 2 * ante * MULTIPLIER[p[0]]
    return 3 * ante if p == d else 0


def handle(line):
    global balance
    key, _, arg = line.partition("=")
    r = state["round"]
    if line == "start=cp":
        if r is None:
            return ["0:cp"]
        return ["2:cp CHG=%d A=%d H(%s) D(%s)" % (r["count"], r["ante"], "".join(r["hand"]), "".join(r["dealer"]))]
    if key == "ante":
        if r is not None or not arg.isdigit() or not 1 <= int(arg) <= 300:
            return ["1:refused"]
        ante = int(arg)
        with lock:
            if balance < 3 * ante:
                return ["1:refused"]
            balance -= ante
        deck = [r + s for s in "1234" for r in RANKS]
        rng.shuffle(deck)
        r = state["round"] = {"ante": ante, "count": 1, "deck": deck, "hand": [deck.pop() for _ in range(5)],
                              "dealer": [deck.pop() for _ in range(5)]}
        return ["0:H(%s) D(%s)" % ("".join(r["hand"]), "".join(r["dealer"]))]
    if r is None:
        return [] if line == "exit" else ["1:no round"]
    if key == "change":
        if r["count"] > 2 or len(arg) != 5 or set(arg) - {"0", "1"} or "1" not in arg:
            return ["1:refused"]
        cost = r["ante"] * r["count"] * arg.count("1")
        with lock:
            if balance < cost + 2 * r["ante"]:
                return ["1:refused"]
            balance -= cost
        fresh = []
        for i, flag in enumerate(arg):
            if flag == "1":
                r["hand"][i] = r["deck"].pop()
                fresh.append(r["hand"][i])
        r["count"] += 1
        return ["0:H(%s)" % "".join(fresh)]
    if line in ("call", "fold"):
        if line == "call":
            with lock:
                balance += returned(r["hand"], r["dealer"], r["ante"]) - 2 * r["ante"]
        state["round"] = None
        return ["0:D(%s)" % "".join(r["dealer"][1:])]
    if line == "exit":
        return []
    return ["1:Unknown command"]


def locked_balance():
    with lock:
        return balance


def serve(conn):
    def answer(line):
        known = common_answer(line, locked_balance)
        if known:
            return known
        return handle(line)

    answer_lines(conn, answer)


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    serve_forever(sys.argv[1], sys.argv[2], serve)


if __name__ == "__main__":
    main()
