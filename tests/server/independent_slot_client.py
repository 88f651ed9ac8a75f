#!/usr/bin/env python3
"""Plays the slot machine against korvella-server from the outside and checks every spin against the rules.

It shares no code with the server: the strips, the lines and the pay table come from check_slot_table.py,
written from the game's description alone. It starts `korvella-server run` in a fresh data folder, plays
spins over TLS with random coins and lines, and after every spin compares the four reply lines and the
server's balance with its own reckoning, exact to the cent: the stops are 1..28, the win line is the win of
those stops, and the balance moved by the win less the stake. It also checks that bad bets and stakes
beyond the balance are refused without touching the balance, that a spin whose client vanished is still
settled, and that the stops drawn follow the weights `slot-table` publishes. Exit status 0 when every check
passes.

Usage: independent_slot_client.py PATH-TO-korvella-server
"""
import random
import re
import sys
import tempfile
from decimal import Decimal

import check_slot_table as rules
from outside_check import Connection, ServerUnderTest, check, run_tool, summary, watchdog

COINS = {5: Decimal("0.05"), 10: Decimal("0.10"), 20: Decimal("0.20"), 50: Decimal("0.50"), 100: Decimal("1.00")}


def win_coins(stops, lines):
    mask = 0
    for offsets in rules.LINES[:lines]:
        triple = tuple(rules.symbol(r, s + o) for r, (s, o) in enumerate(zip(stops, offsets)))
        mask |= rules.matched_rows(triple)
    return rules.coins_of(mask)


class Player:
    def __init__(self, port, cafile, rng, name="player"):
        self.port, self.cafile, self.rng, self.name = port, cafile, rng, name
        self.expected = Decimal("1000.00")
        self.counts = [[0] * 28 for _ in range(3)]
        self.connect()

    def connect(self):
        self.c = Connection(self.port, self.cafile)
        self.c.send("mybuild=1003")
        check(self.c.ask("login=%s:s3cret pass" % self.name).startswith("0:"), "login accepted")
        check(self.c.ask("start=slot") == "slot=start", "start=slot answered slot=start")

    def balance(self):
        return Decimal(self.c.ask("account").split("=", 1)[1])

    def expect_balance(self, what):
        got = self.balance()
        check(got == self.expected, "%s: balance %s, reckoned %s" % (what, got, self.expected))
        self.expected = got

    def spin(self):
        cents = self.rng.choice(sorted(COINS))
        lines = self.rng.randint(1, 5)
        if COINS[cents] * lines > self.expected:
            cents, lines = 5, 1
        first = self.c.ask("bet=%d:%d" % (cents, lines))
        replies = [first] + [self.c.read() for _ in range(3)]
        stops = []
        for reel, line in enumerate(replies[:3], start=1):
            m = re.fullmatch(r"slot_bar%d=([0-9]+)" % reel, line)
            if not check(m is not None and 1 <= int(m.group(1)) <= 28, "stop line %r" % line):
                return
            stops.append(int(m.group(1)))
        win = win_coins(stops, lines) * COINS[cents]
        check(replies[3] == "0:W=%s" % win.quantize(Decimal("0.01")),
              "win line %r for stops %s, %d lines of %d" % (replies[3], stops, lines, cents))
        for reel, stop in enumerate(stops):
            self.counts[reel][stop - 1] += 1
        self.expected += win - COINS[cents] * lines
        self.expect_balance("after bet=%d:%d on %s" % (cents, lines, stops))


def refusals(player):
    before = player.balance()
    for line in ("bet=", "bet=10", "bet=10:0", "bet=10:6", "bet=15:1", "bet=0:1", "bet=10:1:1", "bet=-5:1",
                 "bet=5:1.0", "bet=x:1", "bet=5;1", "bet=1000000:1"):
        reply = player.c.ask(line)
        check(reply == "1:Bad value", "%s refused alone: %r" % (line, reply))
    check(player.c.ask("ping") == "pong", "nothing follows a refusal")
    check(player.balance() == before, "refusals leave the balance alone")


def weights_followed(program, data, counts):
    """The stops drawn against the published weights: Pearson's chi-square, 27 degrees of freedom per reel,
    0.001 critical value 55.48."""
    table = run_tool(program, "slot-table", "--dir", data)
    weights = [[int(w) for w in line.split(":")[1].split()] for line in table.splitlines()[:3]]
    for reel in range(3):
        spins, total = sum(counts[reel]), sum(weights[reel])
        chi = sum((c - spins * w / total) ** 2 / (spins * w / total) for c, w in zip(counts[reel], weights[reel]))
        check(chi < 55.48, "reel %d follows its weights over %d spins: chi-square %.1f" % (reel + 1, spins, chi))


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    program = sys.argv[1]
    watchdog(170)
    rng = random.Random(20261216)
    with tempfile.TemporaryDirectory() as data:
        server = ServerUnderTest(program, data)
        server.add_account("player", "1000.00")
        server.add_account("poor", "0.20")
        with server:
            player = Player(server.port, server.cafile, rng)
            refusals(player)
            # A stake beyond the balance is refused and changes nothing.
            poor = Player(server.port, server.cafile, rng, "poor")
            check(poor.c.ask("bet=50:1") == "1:Not enough money", "a stake beyond the balance is refused")
            check(poor.balance() == Decimal("0.20"), "the refused stake took nothing")
            for _ in range(1500):
                if player.expected < 5:
                    break
                player.spin()
            # A spin whose client vanished before the reply is settled all the same.
            before = player.balance()
            player.c.send("bet=5:1")
            player.c.drop()
            player.connect()
            after = player.balance()
            possible = {before - Decimal("0.05") + win_coins(s, 1) * Decimal("0.05")
                        for s in [(a, b, c) for a in range(1, 29) for b in range(1, 29) for c in range(1, 29)]}
            check(after in possible, "vanished spin settled: %s from %s" % (after, before))
            check(player.c.ask("stop=slot") == "slot=stop", "stop=slot answered slot=stop")
            weights_followed(program, data, player.counts)
    return summary()

if __name__ == "__main__":
    sys.exit(main())
