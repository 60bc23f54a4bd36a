// The gallery's ready-made plots: 28 ASCII texts, entry k for number k + 1.
// A text is the anchor token (a keypad digit telling where the anchor
// point lies on the picture, then flag letters), the anchor's X and Y and
// the size of one pixel, then the relation records: the first after a
// space, each further one after a grave accent. A record is a colour token
// (a palette digit or three hexadecimal digits, optionally "+n" for n
// repeats and "/" with the colour of the dark theme), a space and the
// relation text, whose lower-case letters are shorthands expanded before
// it is parsed.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/plot/curves/object_refs.h"

#include <cstdint>

namespace implicitapp {

inline constexpr int GalleryEntryCount = 28;
inline constexpr int GalleryMostRelations = 10;
// Room of an expanded relation text (characters, without the terminator).
inline constexpr int GalleryExpandRoom = 500;
inline constexpr std::uint32_t GalleryDefaultFlags = 0x10D;

const char *GalleryEntryText(int entry);

// Expands a relation text: "p" π, "q" √, "r" √(X^2+Y^2), "s" X^2+Y^2,
// "t" the angle of (X, Y) in [0, 2π), "." the decimal mark and "," the
// argument separator. False (out holding what fitted) when the result is
// longer than GalleryExpandRoom; out holds GalleryExpandRoom + 1 units.
bool ExpandGalleryText(const char *text, int length, char16_t *out);

struct TGalleryHeader {
    int anchor = 5;                     // 1-9, as on a keypad
    std::uint32_t flags = GalleryDefaultFlags;
    TBcdReal x{}, y{}, pixel{};
    const char *records = nullptr;      // the first record, or null
};

// The anchor token and the three numbers (evaluated as reals); false when
// the header is damaged.
bool ParseGalleryHeader(const char *text, TGalleryHeader *out);

// The entry's window for a picture of width x height pixels: Xmin, Xmax,
// Ymin, Ymax, rounded to 12 digits.
void GalleryWindow(const TGalleryHeader &header, int width, int height, TBcdReal window[4]);

struct TGalleryRecord {
    std::uint16_t colour = 0;    // RGB555
    int copies = 1;
    const char *text = nullptr;  // the relation text (not terminated)
    int length = 0;
};

// The record at cursor (the first record, or the character after the
// previous one's grave accent) into out; the cursor moves past it (null
// after the last one). False at the end or on a damaged colour token.
// With dark the second colour is used where there is one.
bool NextGalleryRecord(const char **cursor, bool dark, TGalleryRecord *out);

// RGB555 to the apps' stored colour (red in bits 0-7), each channel
// widened from 5 to 8 bits.
std::uint32_t GalleryColourToStored(std::uint16_t rgb555);

// Walks an entry's relations in order while fewer than `most` copies are
// placed: each record's relation, expanded and parsed, goes once to
// onRecord(relation, record), then once a copy to onCopy(relation, record,
// index), which answers false to refuse it. The walk ends at the first
// relation that does not expand or parse and at a refused copy. Answers the
// number of copies placed.
template <class TRecordFn, class TCopyFn>
int WalkGalleryRelations(const TGalleryHeader &header, bool dark, int most, TRecordFn onRecord, TCopyFn onCopy)
{
    const char *cursor = header.records;
    TGalleryRecord record;
    int placed = 0;
    bool parsing = true;
    while (parsing && placed < most && NextGalleryRecord(&cursor, dark, &record)) {
        char16_t text[GalleryExpandRoom + 1];
        TObjRef relation;
        if (!ExpandGalleryText(record.text, record.length, text) || !relation.ParseText(text))
            break;
        onRecord(relation, record);
        for (int copy = 0; copy < record.copies && placed < most; ++copy) {
            if (!onCopy(relation, record, placed)) {
                parsing = false;
                break;
            }
            ++placed;
        }
    }
    return placed;
}

} // namespace implicitapp
