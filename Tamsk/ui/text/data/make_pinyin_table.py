#!/usr/bin/env python3
"""Writes Tamsk/ui/text/pinyin_table.cpp: the pinyin readings of the characters
that the regular firmware face draws, grouped by syllable and tone.

Source: Debian's unicode-data (Unihan_Readings.txt.bz2), the first kMandarin
reading of each character of the Basic Multilingual Plane; only characters
that the regular face maps are kept. Tone marks become a digit 1-4, an
unmarked reading tone 5; u-umlaut is written "v" (the keyboard has no u).

Usage: make_pinyin_table.py [--unihan PATH] [--font PATH] [--output PATH]
"""
import argparse
import bz2
import struct
import unicodedata

TONE_MARKS = {
    "\u0304": 1,  # macron
    "\u0301": 2,  # acute
    "\u030C": 3,  # caron
    "\u0300": 4,  # grave
}


def read_cmap(path):
    """The set of BMP code points mapped by the first face of a TTF or TTC file."""
    data = open(path, "rb").read()
    base = 0
    if data[:4] == b"ttcf":
        base = struct.unpack(">I", data[12:16])[0]
    num_tables = struct.unpack(">H", data[base + 4:base + 6])[0]
    cmap = None
    for i in range(num_tables):
        rec = base + 12 + 16 * i
        tag = data[rec:rec + 4]
        if tag == b"cmap":
            cmap = struct.unpack(">I", data[rec + 8:rec + 12])[0]
    if cmap is None:
        raise SystemExit("no cmap table in " + path)
    count = struct.unpack(">H", data[cmap + 2:cmap + 4])[0]
    best = None
    for i in range(count):
        platform, encoding, offset = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        fmt = struct.unpack(">H", data[cmap + offset:cmap + offset + 2])[0]
        if platform == 3 and encoding in (1, 10) and fmt in (4, 12):
            if best is None or fmt == 12:
                best = (fmt, cmap + offset)
    if best is None:
        raise SystemExit("no Unicode cmap in " + path)
    fmt, at = best
    codes = set()
    if fmt == 4:
        segs = struct.unpack(">H", data[at + 6:at + 8])[0] // 2
        ends = struct.unpack(">%dH" % segs, data[at + 14:at + 14 + 2 * segs])
        starts_at = at + 16 + 2 * segs
        starts = struct.unpack(">%dH" % segs, data[starts_at:starts_at + 2 * segs])
        deltas = struct.unpack(">%dh" % segs, data[starts_at + 2 * segs:starts_at + 4 * segs])
        ranges_at = starts_at + 4 * segs
        offsets = struct.unpack(">%dH" % segs, data[ranges_at:ranges_at + 2 * segs])
        for s in range(segs):
            for c in range(starts[s], ends[s] + 1):
                if c == 0xFFFF:
                    continue
                if offsets[s] == 0:
                    glyph = (c + deltas[s]) & 0xFFFF
                else:
                    where = ranges_at + 2 * s + offsets[s] + 2 * (c - starts[s])
                    glyph = struct.unpack(">H", data[where:where + 2])[0]
                    if glyph:
                        glyph = (glyph + deltas[s]) & 0xFFFF
                if glyph:
                    codes.add(c)
    else:
        groups = struct.unpack(">I", data[at + 12:at + 16])[0]
        for g in range(groups):
            start, end, glyph = struct.unpack(">III", data[at + 16 + 12 * g:at + 28 + 12 * g])
            for c in range(start, min(end, 0xFFFE) + 1):
                if glyph + (c - start):
                    codes.add(c)
    return codes


def numbered(reading):
    """'bái' -> 'bai2', 'lǜ' -> 'lv4', 'a' -> 'a5'."""
    tone = 5
    out = []
    for ch in unicodedata.normalize("NFD", reading):
        if ch in TONE_MARKS:
            tone = TONE_MARKS[ch]
        elif ch == "\u0308":   # diaeresis: u-umlaut
            if out and out[-1] == "u":
                out[-1] = "v"
        else:
            out.append(ch.lower())
    return "".join(out) + str(tone)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--unihan", default="/usr/share/unicode/Unihan_Readings.txt.bz2")
    parser.add_argument("--font", default="/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")
    parser.add_argument("--output", default="Tamsk/ui/text/pinyin_table.cpp")
    args = parser.parse_args()

    drawn = read_cmap(args.font)
    entries = {}
    with bz2.open(args.unihan, "rt", encoding="utf-8") as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            if field != "kMandarin":
                continue
            c = int(code[2:], 16)
            if c > 0xFFFF or c not in drawn:
                continue
            text = numbered(value.split()[0])
            if not text[:-1].isascii() or not text[:-1].isalpha():
                continue
            entries.setdefault(text, []).append(c)
    keys = sorted(entries)
    syllables = []
    for i, key in enumerate(keys):
        if not syllables or syllables[-1][0] != key[:-1]:
            syllables.append([key[:-1], i, [0] * 5])
        syllables[-1][2][int(key[-1]) - 1] = 1
    total = sum(len(v) for v in entries.values())
    longest = max(len(v) for v in entries.values())

    out = []
    out.append("// Generated by Tamsk/ui/text/data/make_pinyin_table.py from Debian's unicode-data")
    out.append("// (Unihan kMandarin, first reading) and the regular face's character map.")
    out.append("// %d entries, %d syllables, %d characters (at most %d to an entry)."
               % (len(keys), len(syllables), total, longest))
    out.append('#include "Tamsk/ui/text/pinyin_table.h"')
    out.append("")
    out.append("namespace {")
    out.append("")
    for i, key in enumerate(keys):
        chars = "".join("\\u%04X" % c for c in sorted(entries[key]))
        out.append('const char16_t kSet%d[] = u"%s";' % (i, chars))
    out.append("")
    out.append("} // namespace")
    out.append("")
    out.append("const TPinyinEntry kPinyinEntries[kPinyinEntryCount] = {")
    for i, key in enumerate(keys):
        out.append('    {"%s", kSet%d},' % (key, i))
    out.append("};")
    out.append("")
    out.append("const TPinyinSyllable kPinyinSyllables[kPinyinSyllableCount] = {")
    for name, first, tones in syllables:
        out.append("    {%d, {%s}},  // %s" % (first, ", ".join(str(t) for t in tones), name))
    out.append("};")
    out.append("")
    body = "\n".join(out)
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(body)
    print("%d entries, %d syllables, %d characters" % (len(keys), len(syllables), total))


if __name__ == "__main__":
    main()
