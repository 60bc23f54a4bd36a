#!/usr/bin/env python3
"""Draws the content tree's icons: group letters, content kinds and one tile
per built-in app (apps/), in the style of make_icons.py. PNG and ICO files
(32-bit BMP entry) written with the standard library."""
import math, struct, zlib, os

def tile(size, colour, motif):
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    r = size * 0.18
    for y in range(size):
        for x in range(size):
            dx = max(r - x - 0.5, 0, x + 0.5 - (size - r)); dy = max(r - y - 0.5, 0, y + 0.5 - (size - r))
            if dx * dx + dy * dy <= r * r:
                shade = 1.0 - 0.35 * y / size
                px[y][x] = tuple(int(c * shade) for c in colour) + (255,)
            if motif((x + .5) / size, (y + .5) / size):
                px[y][x] = (255, 255, 255, 255)
    return px

def near(a, b, w):
    return abs(a - b) < w

def seg(u, v, x0, y0, x1, y1, w):
    dx, dy = x1 - x0, y1 - y0
    t = max(0, min(1, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(u - x0 - t * dx, v - y0 - t * dy) < w

W = .065
MOTIFS = {
    'R': lambda u, v: seg(u, v, .32, .22, .32, .78, W) or (near(math.hypot((u - .45) * 1.2, v - .36), .14, .06) and u > .4) or seg(u, v, .45, .5, .7, .78, W) or seg(u, v, .32, .22, .45, .22, W) or seg(u, v, .32, .5, .45, .5, W),
    'Z': lambda u, v: seg(u, v, .28, .24, .72, .24, W) or seg(u, v, .72, .24, .28, .76, W) or seg(u, v, .28, .76, .72, .76, W),
    'L': lambda u, v: seg(u, v, .34, .22, .34, .78, W) or seg(u, v, .34, .78, .72, .78, W),
    'M': lambda u, v: seg(u, v, .26, .78, .26, .22, W) or seg(u, v, .26, .22, .5, .6, W) or seg(u, v, .5, .6, .74, .22, W) or seg(u, v, .74, .22, .74, .78, W),
    'A': lambda u, v: seg(u, v, .26, .78, .5, .22, W) or seg(u, v, .5, .22, .74, .78, W) or seg(u, v, .36, .58, .64, .58, W),
    'bars': lambda u, v: (.22 < u < .34 and .5 < v < .8) or (.44 < u < .56 and .3 < v < .8) or (.66 < u < .78 and .42 < v < .8),
    'page': lambda u, v: ((.24 < u < .76 and .16 < v < .84) and not (.3 < u < .7 and .22 < v < .78)) or (.34 < u < .66 and any(near(v, r, .025) for r in (.34, .46, .58, .7))),
    'grid': lambda u, v: .2 < u < .8 and .2 < v < .8 and (any(near(u, c, .03) for c in (.2, .4, .6, .8)) or any(near(v, r, .03) for r in (.2, .4, .6, .8))),
    'squares': lambda u, v: any(x < u < x + .22 and y < v < y + .22 for x in (.24, .54) for y in (.24, .54)),
    'calc': lambda u, v: ((.24 < u < .76 and .14 < v < .86) and not (.32 < u < .68 and .22 < v < .4) and not any(near(u, c, .05) and near(v, r, .05) for c in (.37, .5, .63) for r in (.52, .65, .78))),
    'wave': lambda u, v: near(v, .5 - .22 * math.sin((u - .2) * 2 * math.pi / .6), .05) and .18 < u < .82,
    'root': lambda u, v: seg(u, v, .2, .55, .32, .75, .045) or seg(u, v, .32, .75, .46, .25, .045) or seg(u, v, .46, .25, .8, .25, .045),
    'dots': lambda u, v: any(math.hypot(u - x, v - y) < .06 for x, y in ((.28, .7), (.4, .5), (.55, .58), (.65, .34), (.76, .3))),
    'dots2': lambda u, v: any(math.hypot(u - x, v - y) < .06 for x, y in ((.28, .3), (.4, .55), (.55, .4), (.68, .7), (.3, .72))) or seg(u, v, .22, .76, .8, .24, .025),
    'bell': lambda u, v: near(v, .78 - .5 * math.exp(-((u - .5) / .14) ** 2), .045) and .16 < u < .84,
    'loop': lambda u, v: near(math.hypot((u - .5) * 1.6, v - .5), .26, .045) or near(math.hypot((u - .5) * .7, v - .5), .26, .045),
    'spiral': lambda u, v: any(near(math.hypot(u - .5, v - .5), .07 + .09 * (math.atan2(v - .5, u - .5) / (2 * math.pi) + .5) + .09 * k, .03) for k in range(3)),
    'steps': lambda u, v: any(math.hypot(u - (.22 + .14 * k), v - (.76 - .12 * k)) < .05 for k in range(5)),
    'coins': lambda u, v: near(math.hypot(u - .5, v - .5), .26, .05) or seg(u, v, .5, .32, .5, .68, .04),
    'system': lambda u, v: any(seg(u, v, .22, r, .78, r, .035) for r in (.3, .5, .7)) or seg(u, v, .22, .3, .22, .7, .035),
    'triangle': lambda u, v: seg(u, v, .2, .76, .8, .76, W) or seg(u, v, .8, .76, .5, .24, W) or seg(u, v, .5, .24, .2, .76, W),
    'line': lambda u, v: seg(u, v, .2, .74, .8, .26, .05) or seg(u, v, .2, .5, .8, .5, .02),
    'parabola': lambda u, v: near(v, .22 + 2.2 * (u - .5) ** 2, .05) and .2 < u < .8,
    'sine': lambda u, v: near(v, .5 - .24 * math.sin((u - .2) * 2 * math.pi / .6), .04) and .16 < u < .84 or seg(u, v, .16, .5, .84, .5, .015),
    'curve': lambda u, v: near(v, .7 - .4 * ((u - .2) / .6) ** 3, .05) and .2 < u < .8 or seg(u, v, .2, .7, .2, .25, .02),
    'compass': lambda u, v: seg(u, v, .5, .2, .28, .8, .045) or seg(u, v, .5, .2, .72, .8, .045) or math.hypot(u - .5, v - .2) < .07,
    'sheet': lambda u, v: (.18 < u < .82 and .2 < v < .8) and (near(u, .18, .03) or near(u, .82, .03) or near(u, .4, .025) or near(u, .61, .025) or any(near(v, r, .025) for r in (.2, .35, .5, .65, .8))),
    'code': lambda u, v: seg(u, v, .42, .3, .24, .5, .05) or seg(u, v, .24, .5, .42, .7, .05) or seg(u, v, .58, .3, .76, .5, .05) or seg(u, v, .76, .5, .58, .7, .05),
    'ballot': lambda u, v: any(math.hypot(u - .3, v - r) < .07 or seg(u, v, .44, r, .78, r, .035) for r in (.3, .5, .7)),
    'axes': lambda u, v: seg(u, v, .2, .8, .2, .2, .03) or seg(u, v, .2, .8, .8, .8, .03) or near(math.hypot(u - .55, v - .5), .18, .045),
}

ICONS = {  # name: (size, colour, motif)
    'calc.ico': (32, (40, 110, 200), 'calc'),
    'R_32x32.png': (32, (70, 90, 170), 'R'),
    'Z_32x32.png': (32, (120, 70, 170), 'Z'),
    'L_32x32.png': (32, (40, 140, 150), 'L'),
    'M_32x32.png': (32, (170, 90, 50), 'M'),
    'A_32x32.png': (32, (60, 120, 190), 'A'),
    'results.png': (32, (90, 130, 60), 'bars'),
    'Note.ico': (32, (200, 150, 40), 'page'),
    'table.ico': (32, (170, 90, 50), 'grid'),
    'app.ico': (32, (60, 120, 190), 'squares'),
    'program.ico': (32, (70, 140, 70), 'code'),
    'poll.png': (32, (200, 110, 40), 'ballot'),
}

APPS = [  # by the firmware's app number
    ('FunctionX48', (50, 100, 190), 'wave'), ('SolveX48', (90, 80, 170), 'root'),
    ('StatisticsOneX48', (40, 140, 110), 'bars'), ('StatisticsTwoX48', (30, 120, 140), 'dots2'),
    ('InferenceX48', (120, 110, 40), 'bell'), ('ParametricX48', (170, 80, 60), 'loop'),
    ('PolarX48', (150, 60, 120), 'spiral'), ('SequenceX48', (60, 130, 60), 'steps'),
    ('FinanceX48', (160, 130, 30), 'coins'), ('LinearSolverX48', (80, 80, 140), 'system'),
    ('TriangleSolverX48', (170, 70, 70), 'triangle'), ('LinearExplorerX48', (50, 120, 170), 'line'),
    ('QuadraticExplorerX48', (110, 70, 160), 'parabola'), ('TrigonometryExplorerX48', (40, 130, 130), 'sine'),
    ('DeziZezavureX48', (150, 100, 50), 'dots'), ('GeometryX48', (90, 110, 60), 'compass'),
    ('SpreadsheetX48', (60, 140, 80), 'sheet'), ('AdvGrapherX48', (130, 60, 90), 'curve'),
]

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
os.makedirs(os.path.join(out, 'apps'), exist_ok=True)
for name, (size, colour, motif) in ICONS.items():
    px = tile(size, colour, MOTIFS[motif])
    with open(os.path.join(out, name), 'wb') as f:
        f.write(ico(px) if name.endswith('.ico') else png(px))
for name, colour, motif in APPS:
    with open(os.path.join(out, 'apps', name + '.png'), 'wb') as f:
        f.write(png(tile(48, colour, MOTIFS[motif])))
