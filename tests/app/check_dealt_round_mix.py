#!/usr/bin/env python3
"""Plays one offline blackjack round in the real client, headless, with SDL's disk audio driver,
and checks the mixed sound that reached the device: no sample may be cut flat at full scale.

usage: check_dealt_round_mix.py KORVELLA [SHOT_DIR]

The client reads its options file beside its executable, so it runs from a copy in a fresh
folder: the build's own settings stay untouched and every run starts from the defaults.
"""

import array
import os
import shutil
import subprocess
import sys
import tempfile

# Window coordinates of the 800 x 600 game screen.
BLACKJACK_PICTURE = (430, 300)  # games chooser, middle left
CHIP_100 = (28, 437)  # the chip tray
CHIP_25 = (65, 461)
DEAL_HIT = (394, 533)  # the button panel's button 3
STAND = (494, 533)  # button 4
QUIT_AFTER_MS = 19000


def click(at_ms, where):
    x, y = where
    return [f"{at_ms} move 0 {x} {y}", f"{at_ms + 60} down L 8 {x} {y}", f"{at_ms + 120} up L 0 {x} {y}"]


def replay_text():
    lines = ["korvella-replay 1", "# one offline blackjack round: choose, bet 125 on the middle box, deal, stand"]
    lines += click(4500, BLACKJACK_PICTURE)
    lines += click(7000, CHIP_100)
    lines += click(7400, CHIP_25)
    lines += click(8000, DEAL_HIT)
    lines += click(13000, STAND)
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    client = sys.argv[1]
    shots = sys.argv[2] if len(sys.argv) > 2 else None
    with tempfile.TemporaryDirectory(prefix="korvella-mix.") as folder:
        program = os.path.join(folder, "korvella")
        shutil.copy2(client, program)
        replay = os.path.join(folder, "round.replay")
        with open(replay, "w") as out:
            out.write(replay_text())
        mixed = os.path.join(folder, "mixed.raw")
        env = dict(os.environ)
        env.update(
            SDL_VIDEODRIVER="offscreen",
            SDL_AUDIODRIVER="disk",
            SDL_DISKAUDIOFILE=mixed,
            HOME=folder,
        )
        command = [program, "--replay=" + replay, f"--quit-after={QUIT_AFTER_MS}"]
        if shots:
            os.makedirs(shots, exist_ok=True)
            command += ["--screenshot-at=12500,18500", "--screenshot-dir=" + shots]
        done = subprocess.run(command, env=env, cwd=folder, timeout=120, capture_output=True, text=True)
        if done.returncode != 0:
            print(done.stdout, done.stderr, sep="\n", file=sys.stderr)
            print(f"the client ended with {done.returncode}", file=sys.stderr)
            return 1
        samples = array.array("h")
        with open(mixed, "rb") as raw:
            samples.frombytes(raw.read())
    if sys.byteorder == "big":
        samples.byteswap()
    seconds = len(samples) / 2 / 44100
    peak = max((abs(s) for s in samples), default=0)
    flat = sum(1 for s in samples if s >= 32767 or s <= -32767)
    print(f"{seconds:.1f} s of sound, peak {peak}, {flat} samples at full scale")
    if seconds < 5:
        print("the round made too little sound to judge", file=sys.stderr)
        return 1
    if peak < 3000:
        print("the round was (nearly) silent: the check would prove nothing", file=sys.stderr)
        return 1
    if flat:
        print("the mix clips", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
