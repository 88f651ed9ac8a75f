#!/usr/bin/env python3
"""An independent reading and writing of the Korvella resource archive format, used to check
korvella-archive both ways: archives it builds must read here entry for entry, and an archive
written here must come out of the tool unchanged.

Format, from the end of the file (integers 32-bit little-endian):
  [records][directory data][DirBlockSize][ArchiveSize]
ArchiveSize spans the archive to the end of the file; DirBlockSize is the directory data plus the
8 trailer bytes. A record is a 4-byte length L and L stored bytes. Stored bytes are scrambled with
the keystream restarted per record, and are the raw content or a bzip2 stream (block size 9)
without its first 10 bytes "BZh91AY&SY". The directory text ("name=offset" or "name=*offset" per
line, "*" for compressed) is stored like a compressed record without the length.

Usage: check_archive_format.py KORVELLA_ARCHIVE_PROGRAM SEED_R SEED_A
"""
import bz2
import os
import random
import struct
import subprocess
import sys
import tempfile

PREFIX = b"BZh91AY&SY"


def scramble(data, seed_r, seed_a):
    r, a, b = seed_r, seed_a, 1
    out = bytearray(data)
    for i in range(len(out)):
        a = (a ^ (~b & 0xFF)) & 0xFF
        out[i] ^= r
        r = (r - b + a) & 0xFF
        shift = r & 15
        t = ((b << shift) & 0xFF) if shift < 8 else 0
        a = ((a + t) & 0xFF) ^ r
        b = (b + 1) & 0xFF
    return bytes(out)


def read_archive(path, seeds):
    with open(path, "rb") as f:
        data = f.read()
    dir_block, archive_size = struct.unpack("<II", data[-8:])
    assert 8 <= dir_block <= archive_size <= len(data), "bad trailer"
    start = len(data) - archive_size
    stored_dir = scramble(data[len(data) - dir_block:len(data) - 8], *seeds)
    text = bz2.decompress(PREFIX + stored_dir).decode("cp1251")
    entries = {}
    order = []
    for line in text.replace("\r\n", "\n").replace("\r", "\n").split("\n"):
        if "=" not in line:
            continue
        name, value = line.split("=", 1)
        compressed = value.startswith("*")
        offset = int(value[1:] if compressed else value)
        (length,) = struct.unpack("<I", data[start + offset:start + offset + 4])
        stored = scramble(data[start + offset + 4:start + offset + 4 + length], *seeds)
        content = bz2.decompress(PREFIX + stored) if compressed else stored
        key = name.lower()
        order.append(name)
        if key not in entries:
            entries[key] = content
    return entries, order, text


def write_archive(path, files, seeds, prefix=b""):
    """files: list of (name, content, compress)."""
    records = bytearray()
    lines = []
    for name, content, compress in files:
        if compress:
            stream = bz2.compress(content, 9)
            assert stream.startswith(PREFIX)
            stored = stream[len(PREFIX):]
        else:
            stored = content
        lines.append("%s=%s%d" % (name, "*" if compress else "", len(records)))
        records += struct.pack("<I", len(stored)) + scramble(stored, *seeds)
    directory = scramble(bz2.compress("\r\n".join(lines).encode("cp1251"), 9)[len(PREFIX):], *seeds)
    archive = bytes(records) + directory
    archive += struct.pack("<I", len(directory) + 8)
    archive += struct.pack("<I", len(archive) + 4)
    with open(path, "wb") as f:
        f.write(prefix + archive)


def sample_files(rng):
    return [
        ("Lng\\en\\Title.lng", b"mb1=News\r\nmb2=Login\r\n"),
        ("Lng\\ru\\Title.lng", "mb1=Новости\r\n".encode("cp1251")),
        ("pix\\title\\noise.bin", bytes(rng.getrandbits(8) for _ in range(30000))),
        ("pix\\title\\zeros.bin", bytes(200000)),
        ("sounds\\empty.wav", b""),
        ("0.dat", b"x"),
    ]


def run(tool, *args):
    result = subprocess.run([tool, *args], capture_output=True)
    if result.returncode != 0:
        sys.exit("%s %s failed: %s" % (tool, " ".join(args), result.stderr.decode(errors="replace")))
    return result.stdout


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    tool = sys.argv[1]
    seeds = (int(sys.argv[2], 0), int(sys.argv[3], 0))
    rng = random.Random(1234)
    files = sample_files(rng)
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        # 1. The tool builds, this script reads.
        folder = os.path.join(work, "in")
        for name, content in files:
            path = os.path.join(folder, *name.split("\\"))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(content)
        for form in ([], ["--package"]):
            built = os.path.join(work, "built.dat")
            run(tool, "build", built, "--dir", folder, *form)
            entries, order, text = read_archive(built, seeds)
            if form:
                bare = text.replace("\r\n", "\n").split("\n")[: len(files)]
                if sorted(bare) != sorted(n for n, _ in files):
                    print("FAIL: package directory does not start with the bare names: %r" % bare)
                    failures += 1
            for name, content in files:
                got = entries.get(name.lower())
                if got != content:
                    print("FAIL: %s%s reads back wrong" % (name, " (package)" if form else ""))
                    failures += 1
            if sorted(order) != sorted(n for n, _ in files):
                print("FAIL: directory names %r" % order)
                failures += 1

        # 2. This script builds (after a program image, compressed and raw), the tool reads.
        own = os.path.join(work, "own.dat")
        write_archive(own, [(n, c, bool(c) and i % 2 == 0) for i, (n, c) in enumerate(files)], seeds,
                      prefix=b"\x7fELF" + bytes(1000))
        listed = run(tool, "list", own).decode("utf-8").split()
        if listed != [n for n, _ in files]:
            print("FAIL: the tool lists %r" % listed)
            failures += 1
        out = os.path.join(work, "out")
        run(tool, "extract", own, "--out", out)
        for name, content in files:
            with open(os.path.join(out, *name.split("\\")), "rb") as f:
                if f.read() != content:
                    print("FAIL: the tool extracts %s wrong" % name)
                    failures += 1
    if failures:
        sys.exit("%d check(s) failed" % failures)
    print("archive format: %d entries checked both ways" % len(files))


if __name__ == "__main__":
    main()
