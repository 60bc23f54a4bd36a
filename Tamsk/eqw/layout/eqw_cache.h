// TEqwCache keeps up to 64 laid-out trees so that lists of expressions are
// not rebuilt on every repaint. Get finds or makes the display tree of a
// text; views insert their own trees and find them again by entry number.
// An entry made by Get is matched on its text and print settings, the CRC of
// the text serving as a quick first test only, so that two texts with one CRC
// or one text shown with two settings never share a tree. The oldest entry is
// the one that goes. One process-wide instance (EqwCache).
#pragma once

#include "Tamsk/eqw/nodes/eqw_string.h"

#include <cstdint>

class CEqw5Tree;
class CVexaPrintData;

// The fields of the print settings that change how a value is shown.
struct TEqwPrintKey {
    bool present = false;
    char16_t decimalMark = 0, exponentMark = 0, minusSign = 0;
    const char16_t *groupPattern = nullptr;
    std::int32_t maxWidth = 0;
    std::uint32_t format = 0;
    bool operator==(const TEqwPrintKey &) const = default;
};

struct TEqwCacheEntry {
    CEqw5Tree *tree = nullptr;
    std::uint32_t number = 0;
    std::uint32_t key = 0;   // CRC-32 of the text for Get's entries, 255 for the others
    bool fromGet = false;
    TEqwString text;         // Get's entries: the text the tree shows
    TEqwPrintKey print;
};

class TEqwCache {
public:
    static constexpr int kEntries = 64;
    static constexpr std::uint32_t kViewKey = 255;
    static constexpr std::uint32_t kCrcStart = 0x37D83BF0;

    TEqwCache() = default;
    ~TEqwCache() { Clear(); }
    TEqwCache(const TEqwCache &) = delete;
    TEqwCache &operator=(const TEqwCache &) = delete;

    // The entry showing text with those print settings (null: shown as
    // typed); made and laid out on the screen when there is none. Null for a
    // null text.
    TEqwCacheEntry *Get(const char16_t *text, const CVexaPrintData *print);
    // Takes tree into the newest entry, pushing out the oldest; key 255.
    TEqwCacheEntry *Insert(CEqw5Tree *tree);
    TEqwCacheEntry *FindByNumber(std::uint32_t number);
    TEqwCacheEntry *FindByTree(const CEqw5Tree *tree);
    void Clear();

    std::uint32_t counter = 0;
    TEqwCacheEntry entries[kEntries];
};

// The key Get gives a text: its CRC-32 over the UTF-16 bytes.
std::uint32_t EqwCacheKey(const char16_t *text, int length);

TEqwCache &EqwCache();
