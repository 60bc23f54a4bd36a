#!/usr/bin/python3
"""Reference CRCs of the object message used by link_header_test.cpp.

binascii.crc_hqx is CRC-16 with polynomial 0x1021, MSB first; with an
initial value of 0 it is the link's CRC. Run with Debian's /usr/bin/python3.
"""
import binascii

NAME = "AB".encode("utf-16-le")
DATA = bytes(range(1, 9))


def message(version):
    length = 4 + len(NAME) + len(DATA)
    body = bytes([247, version]) + length.to_bytes(4, "big")
    return body + bytes([6, len(NAME), 0, 0]) + NAME + DATA


for version in (0, 1, 2):
    m = message(version)
    covered = m[: len(m) - 6] if version == 1 else m
    print(f"version {version}: 0x{binascii.crc_hqx(covered, 0):04X}")
