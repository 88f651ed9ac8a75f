#!/usr/bin/env python3
"""A blackjack game server written from the game's description alone, to check the client table.

It shares no code with korvella-server. It listens on 127.0.0.1 on a free port, prints the port on one
line, and serves TLS connections with the certificate and key given. It knows one account, "ann" with
password "pw-ann" and 1000.00, and answers what the client table relies on: "login=", "account",
"ping", "start=bj" and the blackjack commands. It deals from six decks and, as the description has it,
sends the hole card with the deal, goes to the dealer at once on a dealer blackjack, answers
"insurance=" with the hole card first, and sends the dealer's line when no decision is left.

Usage: independent_blackjack_server.py CERTIFICATE KEY
"""
import random
import sys
import threading
from decimal import Decimal
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2]))
from independent_server import answer_lines, common_answer, serve_forever  # noqa: E402


RANKS = "23456789TJQKA"
balance = Decimal("1000.00")
lock = threading.Lock()


def low(card):
    return 1 if card[0] == "A" else 10 if card[0] in "TJQK" else int(card[0])


def total(cards):
    h = sum(11 if c[0] == "A" else low(c) for c in cards)
    return h if h <= 21 else sum(low(c) for c in cards)


def codes(cards):
    return "".join(cards)


class Table:
    def __init__(self):
        self.shoe = []
        self.round = None

    def card(self):
        if not self.shoe:
            self.shoe = [r + s for _ in range(6) for s in "1234" for r in RANKS]
            random.shuffle(self.shoe)
        return self.shoe.pop()

    # The order the client plays hands in: right to left, hands of 21 or more skipped.
    def next_hand(self, below):
        r = self.round
        for h in range(min(below, 7) - 1, 0, -1):
            if r["bet"][h] > 0:
                if total(r["cards"][h]) >= 21:
                    return self.next_hand(h)
                return h
        return None

    def offer(self):
        r = self.round
        h = r["current"]
        if h and r["dealer"][0][0] == "A" and len(r["cards"][h]) == 2 and r["ins"] < 2:
            r["ins"] = 1

    def advance(self, below):
        """The current hand is done: the next one, or the lines that follow without a command."""
        r = self.round
        r["current"] = self.next_hand(below)
        if r["current"] is not None:
            self.offer()
            return []
        if r["ins"] == 1:
            return []  # the client sends its insurance answers now
        return self.dealer()

    def dealer(self):
        global balance
        r = self.round
        d = r["dealer"][:2]
        while total(d) < 17 and len(d) < 15:
            d.append(self.card())
        dealer_blackjack = len(d) == 2 and total(d) == 21
        paid = Decimal(0)
        for h in range(6, 0, -1):
            bet = Decimal(r["bet"][h])
            if bet <= 0:
                continue
            p = total(r["cards"][h])
            if p == 21 and len(r["cards"][h]) == 2 and h not in r["split"]:
                paid += bet * Decimal("2.5")
            elif dealer_blackjack or p > 21:
                pass
            elif d and (total(d) > 21 or total(d) < p):
                paid += 2 * bet
            elif total(d) == p:
                paid += bet
            if h in r["insured"] and dealer_blackjack:
                paid += bet / 2 if h in r["doubled"] else bet
        with lock:
            balance += paid
        self.round = None
        return ["0:CH=0", "0:H0(" + codes(d[1:]) + ")"]

    def handle(self, line):
        global balance
        key, _, value = line.partition("=")
        r = self.round
        if key == "bets":
            parts = value.split(":")
            if r or len(parts) != 3 or not all(p.isdigit() and int(p) <= 300 for p in parts):
                return ["1:refused"]
            bets = [int(p) for p in parts]
            with lock:
                if sum(bets) == 0 or balance < sum(bets):
                    return ["1:refused"]
                balance -= sum(bets)
            r = self.round = {"bet": {h: 0 for h in range(1, 7)}, "cards": {h: [] for h in range(1, 7)},
                              "dealer": [], "split": set(), "doubled": set(), "insured": set(), "ins": 0}
            for box, bet in zip((2, 4, 6), bets):
                r["bet"][box] = bet
            for _ in range(2):
                for box in (6, 4, 2):
                    if r["bet"][box]:
                        r["cards"][box].append(self.card())
                r["dealer"].append(self.card())
            reply = "0:" + "".join("H%d(%s)" % (b, codes(r["cards"][b])) for b in (6, 4, 2) if r["bet"][b])
            reply += "H0(" + codes(r["dealer"]) + ")"
            if total(r["dealer"]) == 21:
                return [reply] + self.dealer()
            r["current"] = None
            return [reply] + self.advance(8)
        if r is None:
            return [] if key in ("newgame", "exit", "stand", "surrender") else ["1:no round"]
        h = r["current"]
        if key == "insurance":
            flags = value.split(":")
            if r["ins"] != 1 or len(flags) != 3:
                return ["1:refused"]
            for box, flag in zip((6, 4, 2), flags):
                if flag == "1":
                    r["insured"].add(box)
                    with lock:
                        balance -= Decimal(r["bet"][box]) / 2
            r["ins"] = 2
            reply = "0:H0(" + r["dealer"][1] + ")"
            if total(r["dealer"]) == 21:
                return [reply] + self.dealer()
            return [reply] + self.advance(8)
        if h is None or r["ins"] == 1:
            # During the insurance round the client only asks hand by hand; it sends nothing.
            return ["1:not now"] if key in ("hit", "double", "split") else []
        hand = r["cards"][h]
        if key in ("hit", "double"):
            if key == "double":
                with lock:
                    balance -= r["bet"][h]
                r["bet"][h] *= 2
                r["doubled"].add(h)
            hand.append(self.card())
            reply = ["0:H%d(%s)" % (h, codes(hand))]
            if key == "double" or total(hand) >= 21:
                return reply + self.advance(h)
            return reply
        if key == "split":
            with lock:
                balance -= r["bet"][h]
            left = h - 1
            r["bet"][left] = r["bet"][h]
            r["split"] |= {h, left}
            r["cards"][left] = [hand[1]]
            del hand[1]
            hand.append(self.card())
            r["cards"][left].append(self.card())
            reply = ["0:H%d(%s)H%d(%s)" % (h, hand[1], left, r["cards"][left][1])]
            if total(hand) >= 21:
                return reply + self.advance(h)
            return reply
        if key == "stand":
            return self.advance(h)
        if key == "surrender":
            with lock:
                balance += Decimal(r["bet"][h]) / 2
            r["bet"][h] = 0
            return self.advance(h)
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
        if line == "start=bj":
            return ["0:bj"]
        else:
            return table.handle(line)

    answer_lines(conn, answer)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    serve_forever(sys.argv[1], sys.argv[2], serve)


if __name__ == "__main__":
    main()
