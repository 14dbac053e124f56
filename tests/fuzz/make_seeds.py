#!/usr/bin/env python3
"""Writes the fuzzer's seeds of whole matches into tests/fuzz/corpus.

Each seed is a headless key script (docs/headless.md) turned into the
fuzzer's byte form (tests/fuzz/fuzz_keys.h), so that the fuzzer starts from
a miss, fortress hits, a win and a both-won and mutates from there. The aims
fit the landscapes that the virtual clock gives these exact key timings;
tests/fuzz/corpus_test.cpp checks that each seed still plays what its name
says. Run it again after changing a script here.
"""
import os
import sys

# Title, no sound, the names, the score maximum (MAX), both key menus left with OK.
START = """\
wait 3
key x
key n
wait 2
type Anna
key Enter
type Bert
key Enter
type MAX
key Enter
wait 2
key Enter
wait 2
key Enter
wait 2
"""

# Blue aims with w (+5 degrees, +10 m/s), e (-5, -10), a (the other field)
# and fires with Space; Red with 9, 3, 5 and 0. A shot lands within 30 s.
MATCHES = {
    # Two rounds on one landscape, every shot short; F1 ends it.
    "match_miss": (1, """\
key w w w w w w w w w a w Space
key 9 5 9 9 0
wait 30
key a w Space
key 5 9 0
wait 30
key F1
"""),
    # Blue, 45 degrees and 70 m/s, wins with the first hit.
    "match_blue_wins": (1, """\
key w w w w w w w w w a w w w w w w w Space
key 0
wait 30
key x
"""),
    # Blue hits; Red hits on the new landscape, and wins with the next hit.
    "match_hits_then_red_wins": (2, """\
key w w w w w w w w w a w w w w w w w Space
key 0
wait 30
key e e e e e e Space
key 9 5 9 9 9 9 9 9 9 9 9 9 9 9 0
wait 30
key Space
key 9 9 9 0
wait 30
key x
"""),
    # Blue flat at 70 m/s, Red flat at 30 m/s: both shells strike the ground
    # in the same step (step 19), one explosion picture for both; F1 ends it.
    "match_both_strike_ground": (1, """\
key a w w w w w w w Space
key 5 9 9 9 0
wait 30
key F1
"""),
    # Both hit with the same shot: "Noone won, both won".
    "match_both_won": (1, """\
key w w w w w w w w w a w w w w w w w Space
key 9 9 9 9 9 9 5 9 9 9 9 9 9 9 9 9 0
wait 30
key x
"""),
}

# Seeds that reach what the matches do not: every key of the key menu.
# Player 1 walks the rows and buttons, presses Esc and Backspace (which do
# nothing there), sets a key and leaves with CANCEL and the saved keys.
# Player 2 makes two keys equal and presses OK, which refuses and saves the
# clash, so that CANCEL refuses too; then mends the key and leaves with OK.
MENU_START = """\
wait 3
key x
key n
wait 2
type Anna
key Enter
type Bert
key Enter
type 1
key Enter
wait 2
key Down Down Up Esc Backspace q Up Up Left Left Right Right Right
key Enter
wait 2
key 8 Enter
wait 2
key Tab Enter
wait 2
key 5 Left Enter
wait 2
"""

SEEDS = {
    "key_menu_every_key": MENU_START + """\
key w a w Space
key 9 5 9 0
wait 30
key F1
""",
}

NAMED = {"Enter": b"\r", "Space": b" ", "Esc": b"\x1b", "Backspace": b"\x08", "Tab": b"\t",
         "Up": b"\xF1H", "Down": b"\xF1P", "Left": b"\xF1K", "Right": b"\xF1M",
         "F1": b"\xF4\xF4", "F11": b"\xF2", "F12": b"\xF3"}


def to_bytes(script):
    out = bytearray()
    for line in script.splitlines():
        command, _, rest = line.partition(" ")
        if command == "key":
            for name in rest.split():
                out += NAMED.get(name) or name.encode("ascii")
        elif command == "type":
            out += rest.encode("ascii")
        elif command == "wait":
            eighths = float(rest) * 8
            if eighths != int(eighths):
                sys.exit(f"{line}: the fuzzer waits in eighths of a second")
            eighths = int(eighths)
            while eighths > 0:
                out += bytes([0xF0, min(eighths, 255)])
                eighths -= min(eighths, 255)
        elif line and not line.startswith("#"):
            sys.exit(f"cannot turn into bytes: {line}")
    return bytes(out)


def main():
    corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    for name, (maximum, rounds) in MATCHES.items():
        with open(os.path.join(corpus, name), "wb") as seed:
            seed.write(to_bytes(START.replace("MAX", str(maximum)) + rounds))
    for name, script in SEEDS.items():
        with open(os.path.join(corpus, name), "wb") as seed:
            seed.write(to_bytes(script))


if __name__ == "__main__":
    main()
