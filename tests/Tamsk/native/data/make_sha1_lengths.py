#!/usr/bin/python3
# Writes sha1_lengths.txt: the SHA-1 digest (Python's hashlib) of messages
# whose lengths cross the padding boundaries of a 64-byte block. Byte i of
# each message is (7 * i + 3) mod 256. Run: /usr/bin/python3 make_sha1_lengths.py
import hashlib
import os

LENGTHS = list(range(0, 130)) + [183, 184, 191, 192, 1000, 4096]

def message(n):
    return bytes((7 * i + 3) % 256 for i in range(n))

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "sha1_lengths.txt"), "w") as out:
    out.write("# length digest; byte i of the message is (7 * i + 3) mod 256\n")
    for n in LENGTHS:
        out.write("%d %s\n" % (n, hashlib.sha1(message(n)).hexdigest().upper()))
