#!/usr/bin/env python3
"""A casino war game server written from the game's description alone, to check the client table.

It shares no code with korvella-server. It listens on 127.0.0.1 on a free port, prints the port on one
line, and serves TLS connections with the certificate and key given. It knows one account, "ann" with
password "pw-ann" and 10000.00, and answers what the client table relies on: "login=", "account", "ping",
"start=war" (no reply) and the war commands. Cards go out in pairs of lines read by position only (the
7th character of the first line is the hand, the 7th and 8th of the second the card), in its own
wording, with a "0:CH=" line now and then before a reply as the description allows. It pays each box as
soon as its result is final; a round left open is settled with its pending wars surrendered.

Usage: independent_war_server.py CERTIFICATE KEY
"""
import random
import sys
import threading
from decimal import Decimal
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from independent_server import answer_lines, common_answer, serve_forever  # noqa: E402


RANKS = "23456789TJQKA"
balance = Decimal("10000.00")
lock = threading.Lock()


def credit(amount):
    global balance
    with lock:
        balance += amount


def pair(hand, card):
    # Own wording: only the positions matter.
    return ["0:hand%d" % hand, "0:card%s" % card]


class Table:
    def __init__(self):
        self.shoe = []
        self.boxes = None  # box -> [main, tie, card]
        self.dealer = None
        self.war = None
        self.replies = 0

    def card(self):
        if not self.shoe:
            self.shoe = [r + s for _ in range(6) for s in "1234" for r in RANKS]
            random.shuffle(self.shoe)
        return self.shoe.pop()

    def tied(self):
        return [b for b in sorted(self.boxes or {}) if self.boxes[b][2] == "tied"]

    def settle_open(self):
        for b in self.tied():
            m, t, _ = self.boxes[b]
            credit(Decimal(m) / 2 + t)
        self.boxes = None

    def maybe_channel(self):
        self.replies += 1
        return ["0:CH=%d" % (self.replies % 10)] if self.replies % 3 == 0 else []

    def handle(self, line):
        if line.startswith("bet="):
            if self.boxes is not None:
                return ["1:Not now"]
            try:
                main_text, tie_text = line[4:].split("|")
                main = [int(v) for v in main_text.split(":")]
                tie = [int(v) for v in tie_text.split(":")]
            except ValueError:
                return ["1:Bad"]
            if len(main) != 5 or len(tie) != 5 or not any(main) or any(
                    not 0 <= v <= 50 for v in main + tie) or any(t and not m for m, t in zip(main, tie)):
                return ["1:Bad"]
            if sum(main) + sum(tie) > balance:
                return ["1:Money"]
            credit(-(sum(main) + sum(tie)))
            self.dealer, self.war = self.card(), None
            self.boxes = {}
            out = self.maybe_channel() + pair(0, self.dealer)
            for b in range(1, 6):
                m, t = main[b - 1], tie[b - 1]
                if not m:
                    continue
                c = self.card()
                out += pair(b, c)
                diff = RANKS.index(c[0]) - RANKS.index(self.dealer[0])
                if diff > 0:
                    credit(2 * m)
                    self.boxes[b] = [0, 0, "done"]
                elif diff < 0:
                    self.boxes[b] = [0, 0, "done"]
                else:
                    self.boxes[b] = [m, 10 * t, "tied"]
            if not self.tied():
                self.boxes = None
            return out
        if line in ("war", "fail"):
            tied = self.tied()
            if not tied:
                return ["1:Not now"]
            b = tied[0]
            m, t, _ = self.boxes[b]
            out = self.maybe_channel()
            if line == "fail":
                credit(Decimal(m) / 2 + t)
                out.append("0:surrendered")
            else:
                if balance < m:
                    return ["1:Money"]
                credit(-m)
                if self.war is None:
                    for _ in range(3):
                        self.card()
                    self.war = self.card()
                    out += pair(0, self.war)
                c = self.card()
                out += pair(b, c)
                won = RANKS.index(c[0]) >= RANKS.index(self.war[0])
                credit(t + (3 * m if won else 0))
            self.boxes[b] = [0, 0, "done"]
            if not self.tied():
                self.boxes = None
            return out
        if line == "newgame":
            return [] if self.boxes is None else ["1:Not now"]
        if line == "exit":
            self.settle_open()
            return []
        return ["1:Unknown command"]


def locked_balance():
    with lock:
        return balance


def serve(conn):
    table = Table()

    def answer(line):
        known = common_answer(line, locked_balance)
        if known:
            return known
        if line == "start=war":
            table.settle_open()
            return []
        else:
            return table.handle(line)

    answer_lines(conn, answer, closed=table.settle_open)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    serve_forever(sys.argv[1], sys.argv[2], serve)


if __name__ == "__main__":
    main()
