#!/usr/bin/env python3
"""Times the client from process start to its first presented title frame, and measures the
processor time the title costs while it sits idle after the intro.

Usage: bench/title_start.py [--client build/korvella] [--runs 9] [--idle-seconds 3]

The client runs offline, headless (SDL's offscreen video driver) with dummy audio, in a
scratch folder copy so no options file of a real installation is touched. Targets: first
frame at most 400 ms median; idle title at most 15% of one core.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def start_client(client, folder, extra):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", HOME=folder,
               XDG_CONFIG_HOME=os.path.join(folder, ".config"), XDG_DATA_HOME=os.path.join(folder, ".local"))
    return subprocess.Popen([client, "--print-first-frame"] + extra, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=env, cwd=folder, text=True)


def first_frame_ms(client, folder):
    started = time.monotonic()
    process = start_client(client, folder, ["--quit-after", "3000"])
    try:
        for line in process.stdout:
            if line.startswith("first-frame"):
                return (time.monotonic() - started) * 1000.0
        raise RuntimeError("the client ended without showing its title (exit code %s)" % process.wait())
    finally:
        process.kill()
        process.wait()


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks  # utime + stime


def idle_share(client, folder, seconds):
    # The intro and the welcome announcement take about 4 s; measure after them.
    process = start_client(client, folder, ["--quit-after", str(int((5 + seconds + 2) * 1000))])
    try:
        time.sleep(5)
        before, t0 = cpu_seconds(process.pid), time.monotonic()
        time.sleep(seconds)
        after, t1 = cpu_seconds(process.pid), time.monotonic()
        return (after - before) / (t1 - t0)
    finally:
        process.kill()
        process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--client", default=os.path.join(root, "build", "korvella"))
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--idle-seconds", type=float, default=3.0)
    args = parser.parse_args()
    if not os.access(args.client, os.X_OK):
        sys.exit("no client at %s: build it first (scripts/build.sh)" % args.client)
    folder = tempfile.mkdtemp(prefix="korvella-start-")
    try:
        client = os.path.join(folder, "korvella")
        shutil.copy2(args.client, client)
        first_frame_ms(client, folder)  # warm the file cache once
        times = [first_frame_ms(client, folder) for _ in range(args.runs)]
        share = idle_share(client, folder, args.idle_seconds)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    median = statistics.median(times)
    print("start to first title frame: median %.1f ms, min %.1f, max %.1f over %d runs (target <= 400)"
          % (median, min(times), max(times), len(times)))
    print("idle title: %.1f%% of one core (target <= 15%%)" % (share * 100.0))
    return 0 if median <= 400 and share <= 0.15 else 1


if __name__ == "__main__":
    sys.exit(main())
