#!/usr/bin/env python3
"""Checks options files written by the client against a second, separate reading of the
format: an 83-byte header of five CR LF lines, then a 1424-byte record scrambled with
the three-value keystream, integers little-endian at fixed offsets, reserved bytes kept.

Usage: check_options_file.py WRITER SEED_R SEED_A
WRITER is the options_file_writer test program; the seeds are the scrambler's pair."""

import os
import struct
import subprocess
import sys
import tempfile

FILE_SIZE = 1507
HEADER_SIZE = 83
RECORD_SIZE = 1424
VERSION = 514


def scramble(data, seed_r, seed_a):
    """The keystream, step by step: a ^= ~b; byte ^= r; r = r - b + a;
    t = (b << (r & 15)) & 0xFF (0 for shifts of 8 or more); a = (a + t) ^ r; b += 1."""
    out = bytearray(data)
    r, a, b = seed_r, seed_a, 1
    for i in range(len(out)):
        a = (a ^ (~b & 0xFF)) & 0xFF
        out[i] ^= r
        r = (r - (b & 0xFF) + a) & 0xFF
        shift = r & 15
        t = 0 if shift >= 8 else ((b & 0xFF) << shift) & 0xFF
        a = ((a + t) & 0xFF) ^ r
        b += 1
    return bytes(out)


def short_string(record, offset):
    length = min(record[offset], 21)
    return record[offset + 1:offset + 1 + length].decode("latin-1")


def read_fields(record):
    return {
        "Version": struct.unpack_from("<i", record, 0)[0],
        "AutoLogin": record[4],
        "LoginName": short_string(record, 6),
        "PasswordBytes": record[28:50],
        "AnimationSpeed": record[50],
        "MusicVolume": struct.unpack_from("<i", record, 52)[0],
        "SmoothCards": record[56],
        "CardShadows": record[57],
        "VoiceAnnouncements": record[58],
        "FullScreen": record[59],
        "EnglishLanguage": record[60],
        "BalanceValid": record[61],
        "EffectsVolume": struct.unpack_from("<i", record, 352)[0],
        "VoiceVolume": struct.unpack_from("<i", record, 356)[0],
        "SavedBalance": struct.unpack_from("<q", record, 376)[0],
    }


RESERVED = [(5, 1), (51, 1), (62, 290), (360, 16), (384, 1040)]


def reserved_bytes(record):
    return b"".join(record[o:o + n] for o, n in RESERVED)


failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def check_header(header):
    lines = header.split(b"\r\n")
    check(len(header) == HEADER_SIZE, "header is 83 bytes")
    check(header.endswith(b"\r\n") and len(lines) == 6 and lines[5] == b"", "header is five CR LF lines")
    if len(lines) == 6:
        check(lines[0] == b"Korvella config file", "first header line")
        check(lines[1] == b"-" * 22 + b"v2.02-", "second header line")
        check(len(lines[2]) == 20 and b"@" in lines[2], "support contact line of 20 characters")
        check(lines[3] == b"", "empty fourth line")
        check(lines[4] == b"Sign=", "Sign= line")


def unpack(path, seed_r, seed_a):
    with open(path, "rb") as f:
        data = f.read()
    check(len(data) == FILE_SIZE, "file is 1507 bytes (got %d)" % len(data))
    check_header(data[:HEADER_SIZE])
    return scramble(data[HEADER_SIZE:], seed_r, seed_a)


def check_written_file(writer, seed_r, seed_a, folder):
    subprocess.run([writer, "write", folder], check=True)
    record = unpack(os.path.join(folder, "QVZ_opt.cfg"), seed_r, seed_a)
    fields = read_fields(record)
    expected = {
        "Version": VERSION, "AutoLogin": 1, "LoginName": "a_name_longer_than_tw",
        "PasswordBytes": bytes(22), "AnimationSpeed": 55, "MusicVolume": 10, "SmoothCards": 1,
        "CardShadows": 1, "VoiceAnnouncements": 1, "FullScreen": 1, "EnglishLanguage": 0,
        "BalanceValid": 1, "EffectsVolume": 20, "VoiceVolume": 30, "SavedBalance": -123456789012,
    }
    for key, value in expected.items():
        check(fields[key] == value, "written %s is %r, expected %r" % (key, fields[key], value))
    check(reserved_bytes(record) == bytes(sum(n for _, n in RESERVED)), "reserved bytes of a fresh record are zero")
    check(b"never-in-the-file" not in record, "password absent from the record")


def check_foreign_file_round_trip(writer, seed_r, seed_a, folder):
    record = bytearray(RECORD_SIZE)
    for i in range(RECORD_SIZE):
        record[i] = (i * 7 + 3) & 0xFF  # reserved areas keep this pattern
    struct.pack_into("<i", record, 0, VERSION)
    record[4] = 0
    record[6:28] = bytes([6]) + b"dealer" + bytes(15)
    record[28:50] = bytes(22)
    record[50] = 33
    struct.pack_into("<i", record, 52, 44)
    record[56:62] = bytes([1, 0, 1, 0, 1, 1])
    struct.pack_into("<i", record, 352, 66)
    struct.pack_into("<i", record, 356, 77)
    struct.pack_into("<q", record, 376, 5000000)
    header = (b"Korvella config file\r\n" + b"-" * 22 + b"v2.02-\r\n" + b"help@korvella.casino\r\n"
              + b"\r\nSign=\r\n")
    path = os.path.join(folder, "QVZ_opt.cfg")
    with open(path, "wb") as f:
        f.write(header + scramble(bytes(record), seed_r, seed_a))

    shown = subprocess.run([writer, "resave", folder], check=True, capture_output=True, text=True).stdout
    seen = dict(line.split("=", 1) for line in shown.splitlines() if "=" in line)
    expected = {"Version": "514", "AutoLogin": "0", "LoginName": "dealer", "AnimationSpeed": "33",
                "MusicVolume": "44", "EffectsVolume": "66", "VoiceVolume": "77", "EnglishLanguage": "1",
                "BalanceValid": "1", "SavedBalance": "5000000"}
    for key, value in expected.items():
        check(seen.get(key) == value, "client read %s as %r, expected %r" % (key, seen.get(key), value))

    again = unpack(path, seed_r, seed_a)
    check(reserved_bytes(again) == reserved_bytes(record), "reserved bytes written back unchanged")
    check(again == bytes(record), "re-saved record equals the one we wrote")


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    writer, seed_r, seed_a = sys.argv[1], int(sys.argv[2], 0), int(sys.argv[3], 0)
    with tempfile.TemporaryDirectory() as folder:
        check_written_file(writer, seed_r, seed_a, folder)
    with tempfile.TemporaryDirectory() as folder:
        check_foreign_file_round_trip(writer, seed_r, seed_a, folder)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("options file matches the independent reading of the format")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
