#!/usr/bin/env python3
"""Plays blackjack against korvella-server from the outside and checks every reply against the rules.

It shares no code with the server: the rules below are written from the game's description alone. It
starts `korvella-server run` in a fresh data folder, plays many rounds with random bets and decisions over
TLS, and after every round compares the server's balance with its own reckoning, exact to the cent. It
also checks that the hole card is held back until it ends the round, that the dealer draws below 17 and
stands on every 17 (every ace counted alike), that bad commands are refused without touching the
balance, and that an unfinished round comes back on "start=bj" after the connection is dropped and after
the server is killed and started again. Exit status 0 when every check passes.

Usage: independent_blackjack_client.py PATH-TO-korvella-server
"""
import random
import sys
import tempfile
from decimal import Decimal
from outside_check import Connection, ServerUnderTest, check, summary, watchdog

RANKS = "23456789TJQKA"


# --- the rules, from the description -------------------------------------------------------------------

def low(card):
    rank = card[0]
    return 1 if rank == "A" else 10 if rank in "TJQK" else int(rank)


def high(card):
    return 11 if card[0] == "A" else low(card)


def total(cards):
    h = sum(high(c) for c in cards)
    return h if h <= 21 else sum(low(c) for c in cards)


def card_list(reply, hand):
    """The cards after "H<hand>(" up to ")"; None when the key is missing."""
    key = "H%d(" % hand
    start = reply.find(key)
    if start < 0:
        return None
    start += len(key)
    end = reply.find(")", start)
    body = reply[start:end if end >= 0 else len(reply)]
    cards = [body[i:i + 2] for i in range(0, len(body), 2)]
    for c in cards:
        check(len(c) == 2 and c[0] in RANKS and c[1] in "1234", "card code %r in %r" % (c, reply))
    return cards


class Round:
    """One round as the table plays it, with the money it has moved so far."""

    def __init__(self, bets):
        self.bet = {h: 0 for h in range(1, 7)}
        self.cards = {h: [] for h in range(1, 7)}
        self.split = set()
        self.doubled = set()
        self.insured = set()
        for box, amount in zip((2, 4, 6), bets):
            self.bet[box] = amount
        self.up = None
        self.current = None
        self.insurance = 0

    def next_hand(self, below):
        for h in range(min(below, 7) - 1, 0, -1):
            if self.bet[h] > 0:
                if total(self.cards[h]) >= 21:
                    return self.next_hand(h)
                return h
        return None


class Player:
    def __init__(self, port, cafile, rng):
        self.port, self.cafile, self.rng = port, cafile, rng
        self.expected = Decimal("1000.00")
        # Mid-round drops still to make, each run once at a step of a later round.
        self.interrupts = []
        self.connect()

    def connect(self):
        self.c = Connection(self.port, self.cafile)
        self.c.send("mybuild=1003")
        check(self.c.ask("login=player:s3cret pass").startswith("0:"), "login accepted")

    def balance(self):
        reply = self.c.ask("account")
        return Decimal(reply.split("=", 1)[1])

    def expect_balance(self, what):
        got = self.balance()
        check(got == self.expected, "%s: balance %s, reckoned %s" % (what, got, self.expected))
        self.expected = got  # keep going from the server's figure so one fault is reported once

    def dealer_line(self):
        line = self.c.read()
        while line == "0:CH=0":
            line = self.c.read()
        return line

    # One round from the bets to the settled balance.
    def play(self):
        bets = [self.rng.choice([0, 0, 1, 5, 10, 25]) for _ in range(3)]
        if sum(bets) == 0:
            bets[1] = 10
        if self.rng.random() < 0.05:
            bets[self.rng.randrange(3)] = 300
        if Decimal(sum(bets)) > self.expected:
            bets = [1, 0, 0]
        r = Round(bets)
        reply = self.c.ask("bets=%d:%d:%d" % tuple(bets))
        if not check(reply.startswith("0:"), "bets accepted: %r" % reply):
            return
        self.expected -= sum(bets)
        for box in (2, 4, 6):
            listed = card_list(reply, box)
            if r.bet[box]:
                check(listed is not None and len(listed) == 2, "two cards for box %d in %r" % (box, reply))
                r.cards[box] = listed or []
            else:
                check(listed is None, "no list for an empty box in %r" % reply)
        dealer = card_list(reply, 0) or []
        r.up = dealer[0] if dealer else None
        check(r.up is not None, "the dealer's up card in %r" % reply)
        if len(dealer) == 2:
            # The hole card travels only when it ends the round: a dealer blackjack under a ten-value card,
            # or under an ace when every box holds a natural, so no insurance question is left to ask.
            all_naturals = all(total(r.cards[b]) == 21 for b in (2, 4, 6) if r.bet[b])
            ends_round = r.up[0] != "A" or all_naturals
            check(total(dealer) == 21 and ends_round, "hole card sent only with a dealer blackjack: %r" % reply)
            self.dealer_turn(r, dealer[1:])
            return
        check(len(dealer) == 1, "hole card held back in %r" % reply)

        r.current = r.next_hand(8)
        while True:
            if r.current is None:
                if r.insurance == 1:
                    r.insurance = 2
                    flags = "".join("1" if h in r.insured else "0" for h in (6, 4, 2))
                    flags = ":".join(flags)
                    reply = self.c.ask("insurance=" + flags)
                    check(reply.startswith("0:"), "insurance accepted: %r" % reply)
                    self.expected -= sum(Decimal(r.bet[h]) / 2 for h in r.insured)
                    hole = card_list(reply, 0) or []
                    if hole:
                        check(total([r.up] + hole[:1]) == 21, "hole card after insurance only for a blackjack")
                        self.dealer_turn(r, None)
                        return
                    r.current = r.next_hand(8)
                    continue
                self.dealer_turn(r, None)
                return
            # Each drop runs once: a resumed insurance round starts over, so running it at every step would
            # never end that round. Under an ace it waits for the insurance round to begin, so resuming one
            # whose answers never reached the server is tried too; a round that ends first hands it on.
            if self.interrupts and not (r.up[0] == "A" and r.insurance == 0):
                if self.interrupts.pop(0)(r):
                    continue
            h = r.current
            hand = r.cards[h]
            if r.up[0] == "A" and len(hand) == 2 and r.insurance < 2:
                r.insurance = 1
            if r.insurance == 1:
                if self.rng.random() < 0.3:
                    check(self.c.ask("hit") == "1:Not allowed now", "no hit while insurance is offered")
                if self.rng.random() < 0.5 and self.expected >= Decimal(r.bet[h]) / 2:
                    r.insured.add(h)
                r.current = r.next_hand(h)
                continue
            self.decide(r, h)

    def decide(self, r, h):
        hand = r.cards[h]
        choices = ["hit", "stand", "stand"]
        if len(hand) == 2 and self.expected >= r.bet[h]:
            choices.append("double")
            if h % 2 == 0 and h not in r.split and low(hand[0]) == low(hand[1]):
                choices += ["split", "split"]
        if self.rng.random() < 0.05:
            choices.append("surrender")
        choice = self.rng.choice(choices)
        if choice in ("hit", "double"):
            reply = self.c.ask(choice)
            listed = card_list(reply, h) or []
            check(len(listed) == len(hand) + 1 and listed[:-1] == hand, "%s adds one card: %r" % (choice, reply))
            r.cards[h] = listed
            if choice == "double":
                self.expected -= r.bet[h]
                r.bet[h] *= 2
                r.doubled.add(h)
                r.current = r.next_hand(h)
            elif total(listed) >= 21:
                r.current = r.next_hand(h)
        elif choice == "split":
            reply = self.c.ask("split")
            right = card_list(reply, h) or []
            left = card_list(reply, h - 1) or []
            if not check(len(right) == 1 and len(left) == 1, "split gives one card to each hand: %r" % reply):
                raise SystemExit("cannot follow the round")
            self.expected -= r.bet[h]
            r.cards[h - 1] = [hand[1], left[0]]
            r.cards[h] = [hand[0], right[0]]
            r.bet[h - 1] = r.bet[h]
            r.split |= {h, h - 1}
            if total(r.cards[h]) >= 21:
                r.current = r.next_hand(h)
        elif choice == "stand":
            self.c.send("stand")
            r.current = r.next_hand(h)
        else:
            self.c.send("surrender")
            self.expected += Decimal(r.bet[h]) / 2
            r.bet[h] = 0
            r.current = r.next_hand(h)

    def dealer_turn(self, r, known):
        line = self.dealer_line()
        check(line.startswith("0:"), "dealer's line: %r" % line)
        drawn = card_list(line, 0) or []
        if known is not None:
            check(drawn[:1] == known, "the dealer's line starts with the hole card")
        dealer = [r.up] + drawn
        for k in range(2, len(dealer)):
            check(total(dealer[:k]) < 17, "the dealer draws only below 17: %s" % dealer)
        check(total(dealer) >= 17 or len(dealer) == 15, "the dealer stands on 17 or more: %s" % dealer)
        self.settle(r, dealer)

    def settle(self, r, dealer):
        d = total(dealer)
        dealer_blackjack = len(dealer) == 2 and d == 21
        for h in range(6, 0, -1):
            bet = Decimal(r.bet[h])
            if bet <= 0:
                continue
            p = total(r.cards[h])
            if p == 21 and len(r.cards[h]) == 2 and h not in r.split:
                self.expected += bet * Decimal("2.5")
            elif dealer_blackjack or p > 21:
                pass
            elif d > 21 or d < p:
                self.expected += 2 * bet
            elif d == p:
                self.expected += bet
            if h in r.insured and dealer_blackjack:
                self.expected += bet / 2 if h in r.doubled else bet
        self.expect_balance("after a round")


def refusals(player):
    before = player.balance()
    for command in ("bets=301:0:0", "bets=0:0:0", "bets=5:5", "bets=x:1:1", "hit", "stand", "insurance=1:1:1"):
        reply = player.c.ask(command) if command != "stand" else player.c.ask("stand")
        check(reply.startswith("1:"), "%s refused: %r" % (command, reply))
    check(player.balance() == before, "refusals leave the balance alone")


def resume_check(player, r, restart):
    """Drops the connection (and maybe restarts the server) mid-hand; start=bj must give the round back."""
    # Commands without a reply ("stand") must have been handled before the server is killed.
    check(player.c.ask("ping") == "pong", "ping before the drop")
    player.c.drop()
    if restart:
        restart()
    player.connect()
    reply = player.c.ask("start=bj")
    if not check(reply.startswith("2:"), "start=bj resumes the round: %r" % reply):
        raise SystemExit("cannot go on")
    text = reply.upper()
    for h in range(1, 7):
        key = "B%d=" % h
        at = text.find(key)
        value = text[at + len(key):].split(" ", 1)[0] if at >= 0 else "0"
        check(int(value) == r.bet[h], "resumed bet of hand %d: %s" % (h, value))
        check((card_list(text, h) or []) == r.cards[h], "resumed cards of hand %d" % h)
    at = text.find("D(")
    check(at >= 0 and text[at + 2:at + 4] == r.up, "resumed up card")
    at = text.find("CH=")
    current = int(text[at + 3]) if at >= 0 else -1
    check(("INS=" in text) == (r.insurance == 2), "INS= only once insurance is decided")
    if r.insurance == 1:
        # The insurance round starts over from the first hand asked: no answer had reached the server.
        check(current == r.next_hand(8), "resumed insurance round starts at the first hand asked")
        r.insured.clear()
        r.insurance = 0
        r.current = current
    else:
        check(current == r.current, "resumed current hand")
    return False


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
            check(player.c.ask("start=bj") == "0:bj", "a fresh table has no round to resume")
            refusals(player)
            for n in range(120):
                if player.expected < 50:
                    break
                if n in (10, 30, 50):
                    player.interrupts.append(lambda r: resume_check(player, r, None))
                elif n in (20, 40, 60):
                    player.interrupts.append(lambda r: resume_check(player, r, server.kill_and_restart))
                player.play()
            player.c.ask("account")
    return summary()


if __name__ == "__main__":
    sys.exit(main())
