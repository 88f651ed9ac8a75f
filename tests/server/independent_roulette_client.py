#!/usr/bin/env python3
"""Plays roulette against korvella-server from the outside and checks every spin against the rules.

It shares no code with the server: the table of bet spots and the payouts below are written from the
game's description alone (179 spots; a winning bet returns its stake times 36 over the count of numbers it
covers). It starts `korvella-server run` in a fresh data folder, plays many spins over TLS with random bets
on random spots, and after every spin compares the server's balance with its own reckoning, exact to the
cent. It also checks that "start=ar" and "exit" are not answered, that bad bet lists and stakes beyond the
balance are refused without touching the balance, that a spin whose client vanished before reading the
number is still settled (also across a server kill and restart), and that the numbers drawn look uniform.
Exit status 0 when every check passes.

Usage: independent_roulette_client.py PATH-TO-korvella-server
"""
import random
import re
import sys
import tempfile
import time
from decimal import Decimal
from outside_check import Connection, ServerUnderTest, check, summary, watchdog



# --- the bet spots, from the description -----------------------------------------------------------------

RED = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36}


def build_spots():
    spots = [None]                                                     # spot numbers start at 1
    spots += [[n] for n in range(37)]                                  # 1..37 straight up
    for r in range(1, 13):                                             # 38..61 splits inside a row
        spots += [[3 * r - 2, 3 * r - 1], [3 * r - 1, 3 * r]]
    spots += [[0, 1], [0, 2], [0, 3]]                                  # 62..64
    spots += [[n, n + 3] for n in range(1, 34)]                        # 65..97
    spots += [[0, 1, 2], [0, 2, 3]]                                    # 98, 99
    for _ in range(2):                                                 # 100..123 streets, twice
        spots += [[3 * r - 2, 3 * r - 1, 3 * r] for r in range(1, 13)]
    for r in range(1, 12):                                             # 124..145 corners
        spots += [[3 * r - 2, 3 * r - 1, 3 * r + 1, 3 * r + 2], [3 * r - 1, 3 * r, 3 * r + 2, 3 * r + 3]]
    for r in range(1, 12):                                             # 146..167 six lines, two each
        spots += [list(range(3 * r - 2, 3 * r + 4))] * 2
    spots += [list(range(1, 13)), list(range(13, 25)), list(range(25, 37))]           # dozens
    spots += [list(range(c, 37, 3)) for c in (1, 2, 3)]                                # columns
    spots += [sorted(set(range(1, 37)) - RED), sorted(RED), list(range(19, 37)), list(range(1, 19)),
              list(range(1, 37, 2)), list(range(2, 37, 2))]            # black, red, high, low, odd, even
    assert len(spots) == 180
    return spots


SPOTS = build_spots()


def returned(bets, number):
    """What lies on the table after the spin: each covering bet times 36 over its count."""
    return sum(amount * 36 // len(SPOTS[spot]) for spot, amount in bets.items() if number in SPOTS[spot])


def bets_line(bets):
    return "bets=" + ",".join("%d:%d" % (spot, bets[spot]) for spot in sorted(bets))


def winning_number(reply):
    """The number after "N=", or None when the reply carries none in 0..36."""
    match = re.search(r"N=(\d+)", reply[:100].upper())
    if not match or int(match.group(1)) > 36:
        return None
    return int(match.group(1))


class Player:
    def __init__(self, port, cafile, rng):
        self.port, self.cafile, self.rng = port, cafile, rng
        self.expected = Decimal("1000.00")
        self.counts = [0] * 37
        self.connect()

    def connect(self):
        self.c = Connection(self.port, self.cafile)
        self.c.send("mybuild=1003")
        check(self.c.ask("login=player:s3cret pass").startswith("0:"), "login accepted")
        # Neither "start=ar" nor "exit" is answered: the next line is the ping's.
        self.c.send("start=ar")
        check(self.c.ask("ping") == "pong", "start=ar is not answered")

    def balance(self):
        reply = self.c.ask("account")
        return Decimal(reply.split("=", 1)[1])

    def expect_balance(self, what):
        got = self.balance()
        check(got == self.expected, "%s: balance %s, reckoned %s" % (what, got, self.expected))
        self.expected = got  # keep going from the server's figure so one fault is reported once

    def random_bets(self):
        bets = {}
        for _ in range(self.rng.choice([1, 1, 2, 3, 5, 12])):
            bets[self.rng.randint(1, 179)] = self.rng.choice([1, 1, 2, 5, 10, 25])
        while sum(bets.values()) > 300 or Decimal(sum(bets.values())) > self.expected:
            bets.pop(next(iter(bets)))
        if not bets:
            bets = {self.rng.randint(1, 179): 1}
        return bets

    def spin(self):
        bets = self.random_bets()
        reply = self.c.ask(bets_line(bets))
        number = winning_number(reply)
        if not check(number is not None, "spin answered with a number: %r" % reply):
            return
        self.counts[number] += 1
        self.expected += returned(bets, number) - sum(bets.values())
        self.expect_balance("after %s and %d" % (bets_line(bets), number))


def refusals(player):
    before = player.balance()
    for line in ("bets=", "bets=0:5", "bets=180:5", "bets=5:0", "bets=7:-1", "bets=7:1.5", "bets=9:1,8:1",
                 "bets=8:1,8:1", "bets=1:301", "bets=1:200,2:200", "bets=1:5,", "bets=one:5", "bets=1;5"):
        reply = player.c.ask(line)
        check(reply.startswith("1:"), "%s refused: %r" % (line, reply))
    check(player.balance() == before, "refusals leave the balance alone")


def vanished_spin(player, restart):
    """Sends a spin and drops the connection before the reply; the spin is settled all the same."""
    before = player.balance()
    bets = {player.rng.randint(1, 179): 10}
    player.c.send(bets_line(bets))
    player.c.drop()
    if restart:
        time.sleep(0.3)
        restart()
    player.connect()
    after = player.balance()
    # The client never saw the number: whatever it was, the balance moved by one settlement of these bets.
    possible = {before - 10 + returned(bets, n) for n in range(37)}
    check(after in possible, "vanished spin settled: %s from %s" % (after, before))
    player.expected = after


def uniform(counts):
    """Pearson's chi-square over the spins played; 36 degrees of freedom, 0.001 critical value 67.98."""
    spins = sum(counts)
    expected = spins / 37.0
    chi = sum((c - expected) ** 2 / expected for c in counts)
    check(chi < 67.98, "numbers look uniform over %d spins: chi-square %.1f" % (spins, chi))


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    watchdog()
    rng = random.Random(20261216)
    with tempfile.TemporaryDirectory() as data:
        server = ServerUnderTest(sys.argv[1], data)
        server.add_account("player", "1000.00")
        with server:
            player = Player(server.port, server.cafile, rng)
            refusals(player)
            for n in range(1500):
                if player.expected < 20:
                    break
                if n == 100:
                    vanished_spin(player, None)
                elif n == 200:
                    vanished_spin(player, server.kill_and_restart)
                player.spin()
            player.c.send("exit")
            check(player.c.ask("ping") == "pong", "exit is not answered")
            uniform(player.counts)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
