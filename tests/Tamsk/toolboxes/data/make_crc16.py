#!/usr/bin/python3
# Writes crc16_cases.txt: random byte strings (hex) and their CRC-16/XMODEM
# as computed by Python's binascii.crc_hqx, an independent implementation.
# Run with Debian's /usr/bin/python3 from this folder.
import binascii
import random

rng = random.Random(20240517)
lengths = [1, 2, 3, 7, 16, 31, 64, 100, 255, 256, 1000, 4099]
with open("crc16_cases.txt", "w") as out:
    out.write("# bytes (hex) <space> crc (hex)\n")
    for n in lengths:
        data = bytes(rng.randrange(256) for _ in range(n))
        out.write("%s %04x\n" % (data.hex(), binascii.crc_hqx(data, 0)))
