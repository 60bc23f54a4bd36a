/*
 * Keeps display trees in a fixed row of slots, the newest in the last one. Get looks for a tree by
 * text and print settings; on a miss it builds one and passes it to Insert, which drops the first
 * slot and shifts the rest down. Views can also find an entry by number or by tree. The cache owns
 * its trees, and an entry pointer names a slot, so after the next Insert it may refer to another
 * tree; the number stays with its tree.
 */
#include "Tamsk/eqw/layout/eqw_cache.h"

#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/toolboxes/crc32_update.h"
#include "Tamsk/ui/windows/desktop.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

TEqwPrintKey PrintKey(const CVexaPrintData *print)
{
    TEqwPrintKey key;
    if (!print)
        return key;
    key.present = true;
    key.decimalMark = print->decimalMark;
    key.exponentMark = print->exponentMark;
    key.minusSign = print->minusSign;
    key.groupPattern = print->groupPattern;
    key.maxWidth = print->maxWidth;
    key.format = print->format;
    return key;
}

// The length is compared first, so memcmp never reads past the shorter text.
bool SameText(const TEqwString &stored, const char16_t *text, int length)
{
    return stored.length == length &&
           std::memcmp(stored.Text(), text, static_cast<std::size_t>(length) * sizeof(char16_t)) == 0;
}

// A null tree marks the slot as empty to the lookups; number and key are left as they were.
void DropTree(TEqwCacheEntry &entry)
{
    delete entry.tree;
    entry.tree = nullptr;
    entry.text.Clear();
    entry.fromGet = false;
    entry.print = TEqwPrintKey{};
}

// The display tree of the value text stands for, printed with print; the
// text itself when it does not read as a value.
CEqw5Tree *NewPrintedTree(const char16_t *text, const CVexaPrintData *print)
{
    // The object is released on both paths, and only after the tree has been filled from it.
    TVexaObj *object = ParseText(text, nullptr);
    if (!object || IsErrorObject(object)) {
        ReleaseObject(object);
        return CEqw5Tree::NewDisplayTree(text, g_desktop);
    }
    auto *tree = new (std::nothrow) CEqw5Tree(EqwDisplaySettings(), nullptr);
    if (tree) {
        tree->SetFormatted(object, print, 0);
        tree->Layout(g_desktop);
    }
    ReleaseObject(object);
    return tree;
}

} // namespace

std::uint32_t EqwCacheKey(const char16_t *text, int length)
{
    // The UTF-16 bytes in little-endian order, whatever the host.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length) * 2);
    for (int i = 0; i < length; ++i) {
        // Low byte first: the character U+0041 gives the bytes 0x41 and 0x00.
        bytes[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(text[i] & 0xFF);
        bytes[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(text[i] >> 8);
    }
    return Crc32Update(bytes.data(), bytes.size(), TEqwCache::kCrcStart);
}

TEqwCacheEntry *TEqwCache::Get(const char16_t *text, const CVexaPrintData *print)
{
    if (!text)
        return nullptr;
    int length = 0;
    while (text[length])
        ++length;
    const std::uint32_t key = EqwCacheKey(text, length);
    const TEqwPrintKey printKey = PrintKey(print);
    for (TEqwCacheEntry &entry : entries)
        if (entry.tree && entry.fromGet && entry.key == key && entry.print == printKey &&
            SameText(entry.text, text, length))
            return &entry;
    CEqw5Tree *tree = print ? NewPrintedTree(text, print) : CEqw5Tree::NewDisplayTree(text, g_desktop);
    // The tree may be null when memory ran out. The entry is still returned, so the caller must
    // check its tree; the lookups skip it.
    TEqwCacheEntry *entry = Insert(tree);
    entry->key = key;
    entry->fromGet = true;
    entry->print = printKey;
    if (!entry->text.Append(text, length))
        entry->fromGet = false;  // never found again by text; views may still find it by number
    return entry;
}

TEqwCacheEntry *TEqwCache::Insert(CEqw5Tree *tree)
{
    // The oldest tree must be deleted before the shift overwrites its slot. The last slot needs no
    // delete, since its tree has moved one slot down.
    DropTree(entries[0]);
    for (int i = 0; i + 1 < kEntries; ++i) {
        TEqwCacheEntry &to = entries[i], &from = entries[i + 1];
        to.tree = from.tree;
        to.number = from.number;
        to.key = from.key;
        to.fromGet = from.fromGet;
        to.text.TakeOver(from.text);
        to.print = from.print;
    }
    TEqwCacheEntry &last = entries[kEntries - 1];
    last.tree = tree;
    last.number = counter++;
    // Marks an entry that did not come from Get; Get replaces the key and sets fromGet afterwards.
    last.key = kViewKey;
    last.fromGet = false;
    last.text.Clear();
    last.print = TEqwPrintKey{};
    return &last;
}

TEqwCacheEntry *TEqwCache::FindByNumber(std::uint32_t number)
{
    for (TEqwCacheEntry &entry : entries)
        if (entry.tree && entry.number == number)
            return &entry;
    return nullptr;
}

TEqwCacheEntry *TEqwCache::FindByTree(const CEqw5Tree *tree)
{
    for (TEqwCacheEntry &entry : entries)
        if (tree && entry.tree == tree)
            return &entry;
    return nullptr;
}

// The counter is not reset, so a number kept from before does not match the next new entries.
void TEqwCache::Clear()
{
    for (TEqwCacheEntry &entry : entries) {
        DropTree(entry);
        entry.number = 0;
    }
}

TEqwCache &EqwCache()
{
    // Created at the first call and shared by all callers.
    static TEqwCache cache;
    return cache;
}
