#!/usr/bin/env python3
"""Plays casino war against korvella-server from the outside and checks every reply against the rules.

It shares no code with the server: the rules below are written from the game's description alone. It
starts `korvella-server run` in a fresh data folder, plays many rounds over TLS with random bets on the
five boxes and random war or surrender decisions, and after every round compares the server's balance
with its own reckoning, exact to the cent. Card pairs are read by position only: the 7th character of the
first line names the hand, the 7th and 8th of the second line are the card. It also checks that the
dealer's war card comes once per round, that bad commands are refused without touching the balance, and
that a round left open is settled with its pending wars surrendered: after "exit", after the connection
is dropped, and after the server is killed (kill -9) and started again. Exit status 0 when all pass.

Usage: independent_war_client.py PATH-TO-korvella-server
"""
import random
import sys
import tempfile
import time
from decimal import Decimal
from outside_check import TIMEOUT, Connection, ServerUnderTest, check, summary, watchdog

RANKS = "23456789TJQKA"


def rank(card):
    return RANKS.index(card[0])


def read_pairs(conn, count):
    """count pairs of lines as {hand: card}."""
    cards = {}
    for _ in range(count):
        first, second = conn.read(), conn.read()
        if not check(len(first) >= 7 and len(second) >= 8, "pair lines long enough: %r %r" % (first, second)):
            raise SystemExit("cannot go on")
        hand, card = int(first[6]), second[6:8]
        check(card[0] in RANKS and card[1] in "1234", "card code %r" % card)
        check(hand not in cards, "hand %d once in a reply" % hand)
        cards[hand] = card
    return cards


class Player:
    def __init__(self, port, cafile, rng):
        self.port, self.cafile, self.rng = port, cafile, rng
        self.connect()
        self.expected = self.balance()

    def connect(self):
        self.c = Connection(self.port, self.cafile)
        check(self.c.ask("login=player:s3cret pass").startswith("0:"), "login accepted")
        self.c.send("start=war")

    def balance(self):
        reply = self.c.ask("account")
        return Decimal(reply.split("=", 1)[1])

    def expect_balance(self, what):
        got = self.balance()
        check(got == self.expected, "%s: server %s, expected %s" % (what, got, self.expected))
        self.expected = got

    def deal(self):
        """Places random bets and reads the deal; gives the boxes as {box: [main, tie, state]}."""
        main = [self.rng.choice([0, 0, 1, 5, 7, 10, 25, 50]) for _ in range(5)]
        if not any(main):
            main[self.rng.randrange(5)] = self.rng.choice([1, 3, 10])
        tie = [self.rng.choice([0, 0, 1, 5]) if m else 0 for m in main]
        self.c.send("bet=%s|%s" % (":".join(map(str, main)), ":".join(map(str, tie))))
        self.expected -= sum(main) + sum(tie)
        cards = read_pairs(self.c, 1 + sum(1 for m in main if m))
        check(0 in cards, "the dealer's card comes with the deal")
        check(set(cards) == {0} | {b + 1 for b in range(5) if main[b]}, "one card per box with a bet")
        dealer = cards[0]
        boxes = {}
        for b in range(1, 6):
            if not main[b - 1]:
                continue
            m, t = main[b - 1], tie[b - 1]
            diff = rank(cards[b]) - rank(dealer)
            if diff < 0:
                boxes[b] = [0, 0, "done"]
            elif diff > 0:
                boxes[b] = [2 * m, 0, "done"]
            else:
                boxes[b] = [m, 10 * t, "tied"]
        return boxes

    def decide(self, boxes, dealer_war, box):
        m, t, _ = boxes[box]
        if self.rng.random() < 0.5:
            reply = self.c.ask("fail")
            check(reply != "" and not reply.startswith("1:"), "fail answered: %r" % reply)
            self.expected += Decimal(m) / 2 + t
            boxes[box] = [0, 0, "done"]
            return dealer_war
        self.c.send("war")
        first = dealer_war is None
        cards = read_pairs(self.c, 2 if first else 1)
        check((0 in cards) == first, "the dealer's war card only at the first war")
        if first:
            dealer_war = cards[0]
        check(box in cards, "the war card is for box %d" % box)
        self.expected -= m
        boxes[box] = [0 if rank(cards[box]) < rank(dealer_war) else 3 * m, t, "done"]
        return dealer_war

    def surrender(self, boxes, box):
        m, t, _ = boxes[box]
        self.expected += Decimal(m) / 2 + t
        boxes[box] = [0, 0, "done"]

    def wait_balance(self, what):
        """The server settles a left round in its own time: wait (bounded) until it shows."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline and self.balance() != self.expected:
            time.sleep(0.05)
        self.expect_balance(what)

    def play(self, leave=None):
        """One round. With `leave`, the player leaves at the first war decision, if the deal brings one;
        the server must surrender every pending war and pay the rest. True when it left."""
        boxes = self.deal()
        tied = [b for b in sorted(boxes) if boxes[b][2] == "tied"]
        if leave and tied:
            for b in tied:
                self.surrender(boxes, b)
            self.expected += sum(m + t for m, t, _ in boxes.values())
            leave()
            self.wait_balance("after leaving by %s" % leave.__name__)
            return True
        dealer_war = None
        for b in tied:
            if self.expected < boxes[b][0]:
                # What the table does when the balance cannot cover the raise.
                check(not self.c.ask("fail").startswith("1:"), "fail answered")
                self.surrender(boxes, b)
            else:
                dealer_war = self.decide(boxes, dealer_war, b)
        self.expected += sum(m + t for m, t, _ in boxes.values())
        self.expect_balance("after a round")
        self.c.send("newgame")
        return False


def refusals(player):
    before = player.balance()
    for command in ("bet=51:0:0:0:0|0:0:0:0:0", "bet=0:0:0:0:0|0:0:0:0:0", "bet=0:5:0:0:0|0:1:1:0:0",
                    "bet=5:5", "bet=x:0:0:0:0|0:0:0:0:0", "bet=10:0:0:0:0|51:0:0:0:0", "war", "fail"):
        reply = player.c.ask(command)
        check(reply.startswith("1:"), "%s refused: %r" % (command, reply))
    check(player.balance() == before, "refusals leave the balance alone")


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    watchdog()
    rng = random.Random(20261216)
    with tempfile.TemporaryDirectory() as data:
        server = ServerUnderTest(sys.argv[1], data)
        server.add_account("player", "1000000.00")

        def leave_by_exit():
            player.c.send("exit")
            player.c.send("start=war")

        def leave_by_drop():
            player.c.drop()
            player.connect()

        def leave_by_kill():
            check(player.c.ask("ping") == "pong", "ping before the kill")
            server.kill_and_restart()
            player.connect()

        with server:
            player = Player(server.port, server.cafile, rng)
            refusals(player)
            leaves = [leave_by_exit, leave_by_drop, leave_by_kill]
            for n in range(150):
                if player.expected < 200:
                    break
                # Every tenth round from the tenth on, the next way of leaving waits for a war decision.
                if leaves and n >= 10 * (4 - len(leaves)) and player.play(leaves[0]):
                    leaves.pop(0)
                elif not leaves or n < 10 * (4 - len(leaves)):
                    player.play()
            check(not leaves, "every way of leaving was tried")
    return summary()


if __name__ == "__main__":
    sys.exit(main())
