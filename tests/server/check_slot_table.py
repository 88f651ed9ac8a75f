#!/usr/bin/env python3
"""Recomputes the returns `korvella-server slot-table` prints from its weights, apart from the server's code.

The strips, the five lines and the 65-row pay table below are written from the game's description alone.
For every combination of stops the script finds the rows that match at least one active line (each row pays
once), weights the combination by the product of its three stops' weights, and compares the exact fraction
with the printed one. It also checks the form of every line, that every weight is at least 1, that the
default returns lie between 94% and 97%, that a target set in DIR/server.conf moves them, and that a bad
target is refused. Exit status 0 when every check passes.

Usage: check_slot_table.py PATH-TO-korvella-server
"""
import os
import re
import subprocess
import sys
import tempfile
from fractions import Fraction
from math import gcd

from outside_check import check, summary

STRIPS = [
    [4, 0, 5, 0, 2, 0, 5, 0, 4, 0, 5, 0, 1, 0, 5, 0, 4, 0, 3, 0, 2, 0, 4, 0, 5, 0, 3, 0],
    [5, 0, 4, 0, 3, 0, 5, 0, 4, 0, 1, 0, 3, 0, 2, 0, 3, 0, 4, 0, 5, 0, 5, 0, 3, 0, 4, 0],
    [4, 0, 5, 0, 2, 0, 5, 0, 3, 0, 4, 0, 2, 0, 1, 0, 4, 0, 3, 0, 5, 0, 2, 0, 5, 0, 5, 0],
]
# Row offsets from the stop: top is the next position, bottom the one before.
TOP, CENTRE, BOTTOM = 1, 0, -1
LINES = [(CENTRE,) * 3, (TOP,) * 3, (BOTTOM,) * 3, (BOTTOM, CENTRE, TOP), (TOP, CENTRE, BOTTOM)]


def pay_table():
    rows = [((s, s, s), p) for s, p in zip(range(1, 6), (1000, 500, 200, 100, 50))]
    rows += [((1, 1, 0), 20), ((1, 0, 1), 20), ((0, 1, 1), 20)]
    for place in range(3):                     # two 2s, the third reel one of 1, 3, 4, 5
        for other in (1, 3, 4, 5):
            rows.append((tuple(other if r == place else 2 for r in range(3)), 10))
    for place in range(3):                     # one 1 among two other pictures, not 2 and 2
        for x in range(2, 6):
            for y in range(2, 6):
                if (x, y) == (2, 2):
                    continue
                others = iter((x, y))
                rows.append((tuple(1 if r == place else next(others) for r in range(3)), 5))
    assert len(rows) == 65
    return rows


ROWS = pay_table()


def symbol(reel, position):
    return STRIPS[reel][(position - 1) % 28]


def matched_rows(triple):
    mask = 0
    for i, (want, _) in enumerate(ROWS):
        if all(w == 0 or w == s for w, s in zip(want, triple)):
            mask |= 1 << i
    return mask


def coins_of(mask, cache={}):
    if mask not in cache:
        cache[mask] = sum(coins for i, (_, coins) in enumerate(ROWS) if mask >> i & 1)
    return cache[mask]


def returns(weights):
    masks = {}
    paid = [0] * 5
    for a in range(1, 29):
        for b in range(1, 29):
            for c in range(1, 29):
                weight = weights[0][a - 1] * weights[1][b - 1] * weights[2][c - 1]
                mask = 0
                for lines, offsets in enumerate(LINES, start=1):
                    triple = tuple(symbol(r, s + o) for r, (s, o) in enumerate(zip((a, b, c), offsets)))
                    if triple not in masks:
                        masks[triple] = matched_rows(triple)
                    mask |= masks[triple]
                    paid[lines - 1] += weight * coins_of(mask)
    total = sum(weights[0]) * sum(weights[1]) * sum(weights[2])
    return [Fraction(paid[lines - 1], total * lines) for lines in range(1, 6)]


def table(server, folder):
    done = subprocess.run([server, "slot-table", "--dir", folder], capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def read_table(text):
    lines = text.splitlines()
    if not check(len(lines) == 8, "eight lines, got %d" % len(lines)):
        return None, None
    weights = []
    for k in range(3):
        m = re.fullmatch(r"reel %d:((?: [1-9][0-9]*){28})" % (k + 1), lines[k])
        if not check(m is not None, "reel line %r" % lines[k]):
            return None, None
        weights.append([int(w) for w in m.group(1).split()])
    printed = []
    for lines_count in range(1, 6):
        m = re.fullmatch(r"return %d: ([0-9]+)/([1-9][0-9]*)" % lines_count, lines[3 + lines_count - 1])
        if not check(m is not None, "return line %r" % lines[3 + lines_count - 1]):
            return None, None
        num, den = int(m.group(1)), int(m.group(2))
        check(gcd(num, den) == 1, "return %d is in lowest terms" % lines_count)
        printed.append(Fraction(num, den))
    return weights, printed


def verify(server, folder, low, high, what):
    code, out, err = table(server, folder)
    if not check(code == 0, "%s: slot-table succeeds (%s)" % (what, err.strip())):
        return None
    weights, printed = read_table(out)
    if weights is None:
        return None
    exact = returns(weights)
    for lines in range(5):
        check(printed[lines] == exact[lines], "%s: return %d printed %s, recomputed %s"
              % (what, lines + 1, printed[lines], exact[lines]))
        check(low <= exact[lines] <= high, "%s: return %d = %.4f within %s..%s"
              % (what, lines + 1, float(exact[lines]), float(low), float(high)))
    return weights


def main():
    server = sys.argv[1]
    check(returns([[1] * 28] * 3) == [Fraction(2815, 2744)] * 5, "uniform stops return 2815/2744")
    with tempfile.TemporaryDirectory() as folder:
        default = verify(server, folder, Fraction(94, 100), Fraction(97, 100), "default")
        with open(os.path.join(folder, "server.conf"), "w") as f:
            f.write("# a lower target\nslot-return=92.50\n")
        lowered = verify(server, folder, Fraction(92, 100), Fraction(93, 100), "92.50%")
        check(default != lowered, "another target gives other weights")
        for bad in ("", "96%", "84.99", "99.01", "abc", "-96", "96.123"):
            with open(os.path.join(folder, "server.conf"), "w") as f:
                f.write("slot-return=" + bad + "\n")
            code, out, err = table(server, folder)
            check(code != 0 and out == "" and "server.conf" in err, "target %r is refused" % bad)
    code, out, err = table(server, os.path.join(tempfile.gettempdir(), "no-such-korvella-folder"))
    check(code != 0, "a missing folder is refused")
    return summary()


if __name__ == "__main__":
    sys.exit(main())
