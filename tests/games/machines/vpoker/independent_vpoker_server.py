#!/usr/bin/env python3
"""A video poker game server written from the game's description alone, to check the client's machine.

It shares no code with korvella-server. It listens on 127.0.0.1 on a free port, prints the port on one
line, and serves TLS connections with the certificate and key given. It knows one account, "ann" with
password "pw-ann" and 1000.00, and answers what the machine relies on: "login=", "account", "ping",
"start=vp", "bet=", "change=", "double", "hit=", "take" and "exit". As the description allows, it puts a
"0:CH=" line of one character or an "<END>" line before some replies (the client drops them), writes
resume lines in lower case, and closes every card list with ")". The hand it keeps survives a dropped
connection: the next "start=vp" resumes it.

Usage: independent_vpoker_server.py CERTIFICATE KEY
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
BETS = {Decimal(x) for x in ("0.05", "0.10", "0.15", "0.20", "0.25", "0.50", "1.00", "2.00", "3.00")}
balance = Decimal("1000.00")
hand = {"stage": None}
lock = threading.Lock()
rng = random.Random(716)


def rank_of(card):
    return RANKS.index(card[0]) + 1


def multiplier(cards):
    counts = Counter(rank_of(c) for c in cards)
    ranks = sorted(counts)
    flush = len({c[1] for c in cards}) == 1
    straight = len(counts) == 5 and (ranks[4] - ranks[0] == 4 or ranks == [1, 2, 3, 4, 13])
    shape = sorted(counts.values(), reverse=True)
    if straight and flush:
        return 250 if ranks == [9, 10, 11, 12, 13] else 50
    if shape[0] == 4:
        return 25
    if shape == [3, 2]:
        return 9
    if flush:
        return 6
    if straight:
        return 4
    if shape[0] == 3:
        return 3
    if shape == [2, 2, 1]:
        return 2
    if shape[0] == 2 and max(r for r, n in counts.items() if n == 2) >= 10:
        return 1
    return 0


def deck():
    cards = [r + s for s in "1234" for r in RANKS]
    rng.shuffle(cards)
    return cards


def handle(line):
    global balance
    key, _, value = line.partition("=")
    h = hand
    if line == "start=vp":
        if h["stage"] is None:
            return ["0:vp"]
        text = "2:vp b=%.2f " % h["bet"]
        if h["stage"] == "dealt":
            return [text + "h(%s)" % "".join(h["cards"])]
        if h["stage"] == "win":
            return [text + "dbl? w=%.2f h(%s)" % (h["win"], "".join(h["cards"]))]
        return [text + "dbl! w=%.2f h(%s)" % (h["win"], h["cards"][0])]
    if key == "bet":
        try:
            bet = Decimal(value)
        except ArithmeticError:
            return ["1:bad bet"]
        if h["stage"] is not None or bet not in BETS or bet > balance:
            return ["1:no"]
        balance -= bet
        h.update(stage="dealt", bet=bet, deck=deck())
        h["cards"] = [h["deck"].pop() for _ in range(5)]
        return ["<END>", "0:H(%s)" % "".join(h["cards"])]
    if key == "change":
        if h["stage"] != "dealt" or len(value) != 5 or set(value) - set("01"):
            return ["1:no"]
        new = []
        for i, c in enumerate(value):
            if c == "1":
                h["cards"][i] = h["deck"].pop()
                new.append(h["cards"][i])
        h["win"] = h["bet"] * multiplier(h["cards"])
        h["stage"] = "win" if h["win"] > 0 else None
        return ["0:CH=1", "0:H(%s)" % "".join(new)]
    if line == "double":
        if h["stage"] != "win":
            return ["1:no"]
        h.update(stage="double", deck=deck())
        h["cards"] = [h["deck"].pop()]
        return ["0:H(%s)" % h["cards"][0]]
    if key == "hit":
        if h["stage"] != "double" or value not in ("2", "3", "4", "5"):
            return ["1:no"]
        four = [h["deck"].pop() for _ in range(4)]
        h["cards"] = h["cards"][:1] + four
        picked = rank_of(four[int(value) - 2])
        dealer = rank_of(h["cards"][0])
        if picked < dealer:
            h["stage"] = None
        else:
            h["win"] *= 2 if picked > dealer else 1
            h["stage"] = "win"
        return ["0:H(%s)" % "".join(four)]
    if line == "take":
        if h["stage"] != "win":
            return ["1:no"]
        balance += h["win"]
        h["stage"] = None
        return ["0:take"]
    if line == "exit":
        return []
    return ["1:Unknown command"]


def serve(conn):
    def answer(line):
        with lock:
            return common_answer(line, lambda: balance) or handle(line)

    answer_lines(conn, answer)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    serve_forever(sys.argv[1], sys.argv[2], serve)


if __name__ == "__main__":
    main()
