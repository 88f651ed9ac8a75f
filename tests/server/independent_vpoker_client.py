#!/usr/bin/env python3
"""Plays video poker against korvella-server from the outside and checks every reply against the rules.

It shares no code with the server: the rules below are written from the game's description alone
(jacks or better, pays 1 2 3 4 6 9 25 50 250 times the bet, bets 0.05 .. 3.00, a double-up against a
dealer card by rank). It starts `korvella-server run` in a fresh data folder, plays many hands with random
bets, holds and double-ups over TLS, and after every hand compares the server's balance with its own
reckoning, exact to the cent. It checks that cards are real and never repeat inside one deal, that the win
waits for "take" through any number of double-ups, that bad and out-of-turn commands are refused without
touching the balance, and that an unfinished hand comes back on "start=vp" in each of its three forms
after the connection is dropped and after the server is killed and started again.
Exit status 0 when every check passes.

Usage: independent_vpoker_client.py PATH-TO-korvella-server
"""
import random
import sys
import tempfile
from collections import Counter
from decimal import Decimal
from outside_check import Connection, ServerUnderTest, check, summary, watchdog

RANKS = "23456789TJQKA"
BETS = [Decimal(x) for x in ("0.05", "0.10", "0.15", "0.20", "0.25", "0.50", "1.00", "2.00", "3.00")]
PAYS = {"royal": 250, "straight flush": 50, "four": 25, "full house": 9, "flush": 6, "straight": 4,
        "three": 3, "two pairs": 2, "jacks": 1, "nothing": 0}


# --- the rules, from the description -------------------------------------------------------------------

def rank_of(card):
    return RANKS.index(card[0]) + 1


def hand_name(cards):
    counts = Counter(rank_of(c) for c in cards)
    ranks = sorted(counts)
    flush = len({c[1] for c in cards}) == 1
    straight = len(counts) == 5 and (ranks[4] - ranks[0] == 4 or ranks == [1, 2, 3, 4, 13])
    shape = sorted(counts.values(), reverse=True)
    if straight and flush:
        return "royal" if ranks == [9, 10, 11, 12, 13] else "straight flush"
    if shape[0] == 4:
        return "four"
    if shape == [3, 2]:
        return "full house"
    if flush:
        return "flush"
    if straight:
        return "straight"
    if shape[0] == 3:
        return "three"
    if shape == [2, 2, 1]:
        return "two pairs"
    if shape[0] == 2 and max(r for r, n in counts.items() if n == 2) >= 10:
        return "jacks"
    return "nothing"


def card_list(reply):
    """The cards after "H(" up to ")"; None when the reply carries no list."""
    start = reply.find("H(")
    if start < 0:
        return None
    end = reply.find(")", start)
    body = reply[start + 2:end if end >= 0 else len(reply)]
    cards = [body[i:i + 2] for i in range(0, len(body), 2)]
    for c in cards:
        check(len(c) == 2 and c[0] in RANKS and c[1] in "1234", "card code %r in %r" % (c, reply))
    return cards


def money(text):
    return Decimal(text)


class Player:
    def __init__(self, port, cafile, rng):
        self.port = port
        self.cafile = cafile
        self.rng = rng
        self.connect()
        self.expected = self.balance()
        self.interrupts = []

    def connect(self):
        self.c = Connection(self.port, self.cafile)
        check(self.c.ask("login=player:s3cret pass").startswith("0:"), "login")

    def balance(self):
        reply = self.c.ask("account")
        check("=" in reply, "account reply %r" % reply)
        return money(reply.split("=", 1)[1])

    def interrupt(self, form, expected_line):
        """Drops the connection (and maybe restarts the server) when a hand is in the given form."""
        if self.interrupts and self.interrupts[0][0] == form:
            restart = self.interrupts.pop(0)[1]
            check(self.c.ask("ping") == "pong", "ping before the drop")
            self.c.drop()
            if restart:
                restart()
            self.connect()
            reply = self.c.ask("start=vp")
            check(reply.upper() == reply, "resume line in upper case: %r" % reply)
            check(reply == expected_line, "resumed %s hand: %r, expected %r" % (form, reply, expected_line))

    def play(self):
        bet_index = self.rng.randrange(9)
        bet = BETS[bet_index]
        if bet > self.expected:
            return
        reply = self.c.ask("bet=%.2f" % bet)
        dealt = card_list(reply)
        if not check(dealt is not None and len(dealt) == 5, "five cards dealt: %r" % reply):
            raise SystemExit("cannot go on")
        self.expected -= bet
        self.interrupt("dealt", "2:VP B=%.2f H(%s)" % (bet, "".join(dealt)))

        # Hold the cards that pay, or a random few.
        holds = [self.rng.random() < 0.4 for _ in range(5)]
        mask = "".join("0" if h else "1" for h in holds)
        reply = self.c.ask("change=" + mask)
        new = card_list(reply)
        check(new is not None and len(new) == mask.count("1"), "replacements for %s: %r" % (mask, reply))
        hand = list(dealt)
        fresh = iter(new or [])
        for i in range(5):
            if not holds[i]:
                hand[i] = next(fresh, hand[i])
        check(len(set(dealt + (new or []))) == len(dealt) + len(new or []), "no card twice in one deal")
        win = bet * PAYS[hand_name(hand)]
        if win == 0:
            check(self.c.ask("take").startswith("1:"), "nothing to take after a losing hand")
            check(self.c.ask("start=vp") == "0:vp", "a finished hand leaves nothing to resume")
            check(self.balance() == self.expected, "balance after a losing hand")
            return
        shown = hand
        while True:
            self.interrupt("win", "2:VP B=%.2f DBL? W=%.2f H(%s)" % (bet, win, "".join(shown)))
            check(self.balance() == self.expected, "the win waits for take")
            if self.rng.random() < 0.5:
                reply = self.c.ask("take")
                check(reply.startswith("0:"), "take accepted: %r" % reply)
                self.expected += win
                check(self.balance() == self.expected, "balance after taking %s" % win)
                return
            reply = self.c.ask("double")
            dealer = card_list(reply)
            if not check(dealer is not None and len(dealer) == 1, "one dealer card: %r" % reply):
                raise SystemExit("cannot go on")
            self.interrupt("double", "2:VP B=%.2f DBL! W=%.2f H(%s)" % (bet, win, dealer[0]))
            check(self.c.ask("take").startswith("1:"), "no take while the pick waits")
            pick = self.rng.randrange(2, 6)
            reply = self.c.ask("hit=%d" % pick)
            four = card_list(reply)
            if not check(four is not None and len(four) == 4, "four cards after the pick: %r" % reply):
                raise SystemExit("cannot go on")
            check(len(set(dealer + four)) == 5, "no card twice in the double-up")
            picked = rank_of(four[pick - 2])
            if picked < rank_of(dealer[0]):
                check(self.c.ask("take").startswith("1:"), "a lost double-up leaves nothing to take")
                check(self.balance() == self.expected, "balance after a lost double-up")
                return
            if picked > rank_of(dealer[0]):
                win *= 2
            shown = dealer + four


def refusals(player):
    before = player.balance()
    for command in ("change=11111", "double", "hit=2", "take", "bet=0.07", "bet=4.00", "bet=", "bet=x",
                    "bet=-0.10"):
        reply = player.c.ask(command)
        check(reply.startswith("1:"), "%s refused: %r" % (command, reply))
    check(player.balance() == before, "refusals leave the balance alone")
    reply = player.c.ask("bet=0.05")
    dealt = card_list(reply) or []
    check(len(dealt) == 5, "a hand after refusals")
    for command in ("bet=0.05", "double", "hit=3", "take", "change=0000", "change=2222x"):
        check(player.c.ask(command).startswith("1:"), "%s refused in a dealt hand" % command)
    check(player.c.ask("change=00000") == "0:H()", "holding all five draws nothing")
    win = Decimal("0.05") * PAYS[hand_name(dealt)]
    check(player.balance() == before - Decimal("0.05"), "the stake is taken at the deal")
    if win > 0:
        check(player.c.ask("take") == "0:W=%.2f" % win, "the dealt win is taken")
    check(player.balance() == before - Decimal("0.05") + win, "the stake and the win, to the cent")
    player.expected = player.balance()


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
            check(player.c.ask("start=vp") == "0:vp", "a fresh machine has no hand to resume")
            refusals(player)
            # Each form after a dropped connection, then after the server is killed.
            restart = server.kill_and_restart
            player.interrupts = [("dealt", None), ("win", None), ("double", None),
                                 ("dealt", restart), ("win", restart), ("double", restart)]
            for n in range(400):
                if n >= 150 and not player.interrupts:
                    break
                player.play()
            check(not player.interrupts, "every resume form came up: %r" % player.interrupts)
            check(player.balance() == player.expected, "final balance")
    return summary()


if __name__ == "__main__":
    sys.exit(main())
