#!/usr/bin/env python3
"""Draws the desktop's tool icons: a tinted tile with a simple motif each.
PNG files and ICO files (32-bit BMP entry) written with the standard library."""
import math, struct, zlib, sys, os

def tile(size, colour, motif):
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    r = size * 0.18
    for y in range(size):
        for x in range(size):
            dx = max(r - x - 0.5, 0, x + 0.5 - (size - r)); dy = max(r - y - 0.5, 0, y + 0.5 - (size - r))
            if dx * dx + dy * dy <= r * r:
                shade = 1.0 - 0.35 * y / size
                px[y][x] = tuple(int(c * shade) for c in colour) + (255,)
    for y in range(size):
        for x in range(size):
            if motif(x / size, y / size):
                px[y][x] = (255, 255, 255, 255)
    return px

def near(a, b, w):
    return abs(a - b) < w

MOTIFS = {
    'plus': lambda u, v: (near(u, .5, .07) and .22 < v < .78) or (near(v, .5, .07) and .22 < u < .78),
    'cross': lambda u, v: (near(u, v, .08) or near(u, 1 - v, .08)) and .22 < u < .78,
    'disk': lambda u, v: (.22 < u < .78 and .22 < v < .78) and not (.32 < u < .68 and .22 < v < .45),
    'disks': lambda u, v: ((.16 < u < .66 and .16 < v < .66) or (.34 < u < .84 and .34 < v < .84)) and not (.40 < u < .78 and .40 < v < .48),
    'scissors': lambda u, v: near(math.hypot(u - .35, v - .7), .1, .04) or near(math.hypot(u - .65, v - .7), .1, .04) or (near(u, .3 + .4 * v, .05) and v < .6) or (near(u, .7 - .4 * v, .05) and v < .6),
    'pages': lambda u, v: (near(u, .25, .04) or near(u, .6, .04)) and .2 < v < .65 or (near(v, .2, .04) or near(v, .65, .04)) and .25 < u < .6 or (near(u, .45, .04) or near(u, .8, .04)) and .4 < v < .85 or (near(v, .85, .04)) and .45 < u < .8,
    'clipboard': lambda u, v: (.25 < u < .75 and .25 < v < .82) and not (.33 < u < .67 and .36 < v < .74) or (.4 < u < .6 and .16 < v < .3),
    'question': lambda u, v: near(math.hypot(u - .5, v - .38), .16, .05) and not (u < .45 and v > .38) or (near(u, .5, .05) and .5 < v < .66) or (near(u, .5, .05) and .74 < v < .82),
    'gear': lambda u, v: near(math.hypot(u - .5, v - .5), .2, .06) or (math.hypot(u - .5, v - .5) < .33 and abs(math.sin(4 * math.atan2(v - .5, u - .5))) < .3 and math.hypot(u - .5, v - .5) > .2),
    'camera': lambda u, v: ((.18 < u < .82 and .32 < v < .78) and not near(math.hypot(u - .5, v - .55), .12, .05)) or (.38 < u < .62 and .24 < v < .34),
    'pen': lambda u, v: near(u + v, 1.0, .07) and .2 < u < .8 or (near(v, .82, .04) and .2 < u < .8),
    'bin': lambda u, v: (.28 < u < .72 and .32 < v < .82) and not (near(u, .4, .03) or near(u, .6, .03)) or (.2 < u < .8 and .22 < v < .28),
    'arrow': lambda u, v: near(math.hypot(u - .5, v - .5), .24, .05) and not (u > .5 and v < .5) or (u > .5 and v < .38 and near(v, .26, .05) and u < .7),
    'info': lambda u, v: (near(u, .5, .06) and .42 < v < .8) or (near(u, .5, .06) and .22 < v < .32),
    'screen': lambda u, v: ((.16 < u < .84 and .2 < v < .66) and not (.24 < u < .76 and .28 < v < .58)) or (near(u, .5, .05) and .66 < v < .78) or (.32 < u < .68 and near(v, .8, .04)),
    'bubble': lambda u, v: (near((u - .5) ** 2 / .1 + (v - .45) ** 2 / .06, 1.0, .5)) or (near(u, .35, .05) and .6 < v < .82),
    'E': lambda u, v: (near(u, .32, .07) and .22 < v < .78) or ((near(v, .25, .06) or near(v, .5, .06) or near(v, .75, .06)) and .32 < u < .7),
    'P': lambda u, v: (near(u, .32, .07) and .22 < v < .78) or (near(math.hypot((u - .45) * 1.2, v - .37), .14, .06) and u > .4),
    'N': lambda u, v: ((near(u, .3, .07) or near(u, .7, .07)) and .22 < v < .78) or (near(u - .3, (v - .22) * .714, .07) and .22 < v < .78),
    'projector': lambda u, v: ((.14 < u < .62 and .36 < v < .72) and not near(math.hypot(u - .38, v - .54), .1, .04)) or (u > .62 and abs(v - .54) < (u - .62) * .9 + .05 and not (.66 < u < .86 and abs(v - .54) < (u - .62) * .9 - .03)) or (near(v, .78, .04) and (near(u, .22, .04) or near(u, .54, .04))),
    'send': lambda u, v: (near(v, .5, .07) and .18 < u < .62) or (u >= .5 and abs(v - .5) < .8 - u and u < .8),
    'calc': lambda u, v: ((.24 < u < .76 and .14 < v < .86) and not (.32 < u < .68 and .22 < v < .4) and not any(near(u, c, .05) and near(v, r, .05) for c in (.37, .5, .63) for r in (.52, .65, .78))),
}

ICONS = {  # name: (size, colour, motif)
    'PC-LinkdeskX256.png': (256, (40, 110, 200), 'calc'),
    'PC-LinkdeskX64.png': (64, (40, 110, 200), 'calc'),
    'projector.ico': (32, (70, 80, 110), 'projector'),
    'send.ico': (32, (50, 140, 90), 'send'),
    'copy.png': (32, (120, 120, 130), 'pages'),
    'paste.png': (32, (150, 110, 60), 'clipboard'),
    'help.ico': (32, (60, 120, 200), 'question'),
    'save.ico': (32, (40, 90, 160), 'disk'),
    'saveAll.png': (32, (40, 90, 160), 'disks'),
    'cut.ico': (32, (120, 120, 130), 'scissors'),
    'copy.ico': (32, (120, 120, 130), 'pages'),
    'paste.ico': (32, (150, 110, 60), 'clipboard'),
    'E_32x32.png': (32, (190, 70, 60), 'E'),
    'P_32x32.png': (32, (70, 140, 70), 'P'),
    'N_32x32.png': (32, (200, 150, 40), 'N'),
    'preferences.png': (32, (100, 100, 110), 'gear'),
    'snapshot.png': (32, (60, 60, 70), 'camera'),
    'Rename.ico': (32, (90, 90, 160), 'pen'),
    'delete.ico': (32, (180, 50, 50), 'bin'),
    'add.ico': (32, (50, 150, 70), 'plus'),
    'reset.png': (32, (180, 100, 40), 'cross'),
    'refresh.ico': (32, (50, 130, 170), 'arrow'),
    'properties.ico': (32, (60, 100, 170), 'info'),
    'monitor.ico': (32, (50, 70, 100), 'screen'),
    'chat.png': (32, (60, 150, 190), 'bubble'),
}

def png(px):
    h, w = len(px), len(px[0])
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in px)
    chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

def ico(px):
    h, w = len(px), len(px[0])
    xor = b''.join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(px) for p in row)
    mask_row = ((w + 31) // 32) * 4
    mask = b''.join(bytes(mask_row) for _ in range(h))
    dib = struct.pack('<IiiHHIIiiII', 40, w, 2 * h, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0) + xor + mask
    return struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', w % 256, h % 256, 0, 0, 1, 32, len(dib), 22) + dib

out = os.path.dirname(os.path.abspath(__file__))
for name, (size, colour, motif) in ICONS.items():
    px = tile(size, colour, MOTIFS[motif])
    with open(os.path.join(out, name), 'wb') as f:
        f.write(ico(px) if name.endswith('.ico') else png(px))
