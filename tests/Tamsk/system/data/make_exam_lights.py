#!/usr/bin/python3
# Independent reference for the exam light pattern: the CRC-32 (reflected
# polynomial 0xEDB88320, register started at 0x37D83BF0, no complement) over
# the clock record (hours, minutes, seconds rounded down to ten, day, month,
# year as u32 little-endian), the options byte, the 64-byte password field
# and the 1,024 feature bytes, continued over the clock record while the low
# three bits are 0. zlib's crc32 complements the register on entry and exit,
# so the plain register is ~crc32(data, ~register).
import struct
import zlib

START = 0x37D83BF0
MASK = 0xFFFFFFFF


def update(data, register):
    return ~zlib.crc32(data, ~register & MASK) & MASK


def pattern(clock, options, password, features):
    hour, minute, second, day, month, year = clock
    record = struct.pack('<6I', hour, minute, second // 10 * 10, day, month, year)
    field = password.encode('utf-16-le').ljust(64, b'\0')
    bits = bytearray(1024)
    for n in features:
        bits[n // 8] |= 1 << (n % 8)
    crc = update(record, START)
    crc = update(bytes([options]), crc)
    crc = update(field, crc)
    crc = update(bytes(bits), crc)
    rounds = 0
    while crc & 7 == 0 and rounds < 64:
        crc = update(record, crc)
        rounds += 1
    return crc


CASES = [
    ((12, 34, 56, 13, 12, 2026), 0x02, 'secret', [7, 30]),
    ((23, 59, 9, 29, 2, 2024), 0x06, '', []),
    ((0, 0, 0, 1, 1, 2000), 0x0F, 'pa55word', [1, 9, 8191]),
]

for clock, options, password, features in CASES:
    print('    {{%d, %d, %d, %d, %d, %d}, 0x%02X, u"%s", {%s}, 0x%08Xu},' %
          (*clock, options, password, ', '.join(map(str, features)), pattern(clock, options, password, features)))
