#!/usr/bin/env python3
"""Writes calc_settings_default.bin: the 1,728-byte settings image of a
calculator that was never set up, built field by field from the layout
(all little-endian, everything else zero)."""
import os
import struct

image = bytearray(1728)
struct.pack_into('<I', image, 0, 111)     # version word
struct.pack_into('<I', image, 4, 257)     # display level
struct.pack_into('<I', image, 24, 8)      # Home digits
struct.pack_into('<I', image, 28, 1)      # language
image[32] = 8                              # theme: light, accent 4
light = [0x0000, 0x77BD, 0x7FFF, 0x77DE, 0x573F, 0x637F, 0x4631, 0x739C, 0, 0, 0, 0]
struct.pack_into('<12H', image, 34, *light)
struct.pack_into('<I', image, 480, 0x21C)  # Home flags: textbook display, menu names, clock; CAS Minimum
struct.pack_into('<I', image, 1516, 3)     # font size: medium
image[1707] = 32                           # integer width: 32 bits, unsigned
image[1708] = 3                            # integer base: hexadecimal
image[1720] = 1                            # clock: 24-hour, YYYY/MM/DD, weeks from Sunday

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'calc_settings_default.bin')
with open(out, 'wb') as f:
    f.write(image)
