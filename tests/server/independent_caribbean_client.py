#!/usr/bin/env python3
"""Plays Caribbean stud against korvella-server from the outside and checks every reply against the rules.

It shares no code with the server: the hand ranking and the payouts below are written from the game's
description alone. It starts `korvella-server run` in a fresh data folder, plays many rounds with random
antes, exchanges, calls and folds over TLS, and after every round compares the server's balance with its
own reckoning, exact to the cent. It also checks that the dealer's cards 2..5 stay hidden until the
decision, that the exchanged cards land in the chosen slots, that no card is dealt twice in a round, that
bad and out-of-turn commands are refused without touching the balance, and that an unfinished round comes
back on "start=cp" after the connection is dropped and after the server is killed and started again.
Exit status 0 when every check passes.

Usage: independent_caribbean_client.py PATH-TO-korvella-server
"""
import random
import sys
import tempfile
from collections import Counter
from decimal import Decimal
from outside_check import Connection, ServerUnderTest, check, summary, watchdog

RANKS = "23456789TJQKA"
MULTIPLIER = {1: 1, 2: 1, 3: 2, 4: 3, 5: 4, 6: 5, 7: 7, 8: 20, 9: 50, 10: 100}


# --- the rules, from the description -------------------------------------------------------------------

def value(card):
    return RANKS.index(card[0]) + 2  # 2..14


def rank_hand(cards):
    """(table rank 0..10, tie-break tuple): pairs before kickers, the wheel five high."""
    values = sorted((value(c) for c in cards), reverse=True)
    counts = Counter(values)
    groups = sorted(counts.items(), key=lambda item: (item[1], item[0]), reverse=True)
    order = tuple(v for v, n in groups for _ in range(n))
    flush = len({c[1] for c in cards}) == 1
    distinct = len(counts) == 5
    straight_top = None
    if distinct and values[0] - values[4] == 4:
        straight_top = values[0]
    elif distinct and values == [14, 5, 4, 3, 2]:
        straight_top = 5
    shape = sorted(counts.values(), reverse=True)
    if straight_top and flush:
        return (10 if straight_top == 14 else 9, (straight_top,))
    if shape[0] == 4:
        return 8, order
    if shape == [3, 2]:
        return 7, order
    if flush:
        return 6, order
    if straight_top:
        return 5, (straight_top,)
    if shape[0] == 3:
        return 4, order
    if shape == [2, 2, 1]:
        return 3, order
    if shape[0] == 2:
        return 2, order
    if 14 in counts and 13 in counts:
        return 1, order
    return 0, order


def called_return(player, dealer, ante):
    p, d = rank_hand(player), rank_hand(dealer)
    if d[0] == 0:
        return 4 * ante
    if p > d:
        return 4 * ante + 2 * ante * MULTIPLIER[p[0]]
    if p == d:
        return 3 * ante
    return 0


def card_list(reply, key):
    """The cards after "<key>(" up to ")"; None when the key is missing."""
    start = reply.find(key + "(")
    if start < 0:
        return None
    start += 2
    end = reply.find(")", start)
    body = reply[start:end if end >= 0 else len(reply)]
    return [body[i:i + 2] for i in range(0, len(body), 2)]


def is_card(code):
    return len(code) == 2 and code[0] in RANKS and code[1] in "1234"


class Player:
    def __init__(self, port, cafile, rng):
        self.port, self.cafile, self.rng = port, cafile, rng
        self.expected = Decimal("20000.00")
        self.rounds = 0
        self.resumes = 0
        self.connect()
        check(self.c.ask("start=cp") in ("0:cp", "0:CP"), "a fresh table has no round to resume")

    def connect(self):
        self.c = Connection(self.port, self.cafile)
        self.c.send("mybuild=1003")
        check(self.c.ask("login=player:s3cret pass").startswith("0:"), "login accepted")

    def balance(self):
        return Decimal(self.c.ask("account").split("=", 1)[1])

    def expect_balance(self, what):
        got = self.balance()
        check(got == self.expected, "%s: balance %s, reckoned %s" % (what, got, self.expected))
        self.expected = got

    def resume(self, hand, up, ante, count, restart):
        check(self.c.ask("ping") == "pong", "ping before the drop")
        self.c.drop()
        if restart:
            restart()
        self.connect()
        reply = self.c.ask("start=cp")
        self.resumes += 1
        if not check(reply.startswith("2:"), "start=cp resumes the round: %r" % reply):
            raise SystemExit("cannot go on")
        text = reply.upper()
        at = text.find("CHG=")
        check(at >= 0 and text[at + 4] == str(count), "resumed exchange count in %r" % reply)
        at = text.find("A=")
        check(at >= 0 and text[at + 2:].split(" ")[0] == str(ante), "resumed ante in %r" % reply)
        check(card_list(text, "H") == hand, "resumed player cards in %r" % reply)
        dealer = card_list(text, "D") or []
        check(len(dealer) == 5 and dealer[0] == up, "resumed dealer up card in %r" % reply)
        check(not any(is_card(c) for c in dealer[1:]), "dealer cards 2..5 still hidden in %r" % reply)

    def play(self, interrupt):
        ante = self.rng.choice([1, 2, 5, 5, 10, 25])
        if self.rng.random() < 0.03:
            ante = self.rng.choice([100, 300])
        if self.expected < 3 * ante:
            ante = 1
        self.rounds += 1
        reply = self.c.ask("ante=%d" % ante)
        if not check(reply.startswith("0:"), "ante accepted: %r" % reply):
            return
        self.expected -= ante
        hand = card_list(reply, "H") or []
        dealer = card_list(reply, "D") or []
        check(len(hand) == 5 and all(is_card(c) for c in hand), "five player cards in %r" % reply)
        check(len(dealer) == 5 and is_card(dealer[0]), "dealer up card in %r" % reply)
        check(not any(is_card(c) for c in dealer[1:]), "dealer cards 2..5 hidden in %r" % reply)
        seen = set(hand) | {dealer[0]}
        count = 1
        while count <= 2 and self.rng.random() < 0.6:
            chosen = [self.rng.random() < 0.4 for _ in range(5)]
            if not any(chosen):
                chosen[self.rng.randrange(5)] = True
            cost = ante * count * sum(chosen)
            flags = "".join("1" if c else "0" for c in chosen)
            reply = self.c.ask("change=" + flags)
            if self.expected < cost + 2 * ante:
                check(reply.startswith("1:"), "an exchange that leaves the call unpaid is refused: %r" % reply)
                break
            if not check(reply.startswith("0:"), "exchange accepted: %r" % reply):
                return
            fresh = card_list(reply, "H") or []
            check(len(fresh) == sum(chosen) and all(is_card(c) for c in fresh), "new cards in %r" % reply)
            check(not (set(fresh) & seen), "no card dealt twice in a round")
            seen |= set(fresh)
            it = iter(fresh)
            hand = [next(it, "??") if c else h for c, h in zip(chosen, hand)]
            self.expected -= cost
            count += 1
        if count > 2:
            check(self.c.ask("change=10000").startswith("1:"), "no third exchange")
        if interrupt:
            self.resume(hand, dealer[0], ante, count, interrupt if callable(interrupt) else None)
        call = self.rng.random() < 0.75
        reply = self.c.ask("call" if call else "fold")
        shown = card_list(reply, "D") or []
        if not check(len(shown) == 4 and all(is_card(c) for c in shown), "dealer's cards shown: %r" % reply):
            return
        check(not (set(shown) & seen) and len(set(shown)) == 4, "the dealer's cards are new ones")
        if call:
            self.expected += called_return(hand, [dealer[0]] + shown, ante) - 2 * ante
        self.expect_balance("after %s with %s against %s" % ("call" if call else "fold", hand, [dealer[0]] + shown))


def rank_self_check():
    """The reckoning itself, on the hands the description singles out."""
    check(rank_hand(["A1", "22", "33", "44", "51"])[0] == 5, "the wheel is a straight")
    check(rank_hand(["A1", "22", "33", "44", "51"]) < rank_hand(["21", "32", "43", "54", "61"]), "the wheel is lowest")
    check(rank_hand(["A2", "22", "32", "42", "52"])[0] == 9, "a suited wheel is a straight flush")
    check(rank_hand(["A1", "A2", "K3", "74", "21"])[0] == 2, "A-A-K is a pair")
    check(rank_hand(["A1", "K2", "93", "74", "21"])[0] == 1, "ace and king")
    check(called_return(["Q1", "J2", "93", "74", "21"], ["Q2", "J3", "94", "71", "22"], 10) == 40,
          "nothing against nothing pays 4A")


def refusals(player):
    before = player.balance()
    for command in ("ante=301", "ante=0", "ante=x", "ante=", "change=10000", "call", "fold"):
        check(player.c.ask(command).startswith("1:"), "%s refused" % command)
    check(player.balance() == before, "refusals leave the balance alone")


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    watchdog()
    rng = random.Random(20261217)
    rank_self_check()
    with tempfile.TemporaryDirectory() as data:
        server = ServerUnderTest(sys.argv[1], data)
        server.add_account("player", "20000.00")
        with server:
            player = Player(server.port, server.cafile, rng)
            refusals(player)
            for n in range(150):
                if player.expected < 3:
                    break
                interrupt = server.kill_and_restart if n in (20, 60, 100) else (n in (10, 40, 80))
                player.play(interrupt)
            check(player.rounds >= 100 and player.resumes == 6, "played %d rounds with %d resumed"
                  % (player.rounds, player.resumes))
    return summary()


if __name__ == "__main__":
    sys.exit(main())
