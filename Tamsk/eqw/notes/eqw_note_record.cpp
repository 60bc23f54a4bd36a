/*
 * Converts between a note tree, its stored text pair and the flat record handed out. Storing takes
 * the linear and structured texts from the tree and replaces the pair only when they differ;
 * loading splits the pair and prefers the structured text, falling back to the linear one.
 * EqwSplitNoteData does the bounds checks for both directions, and the pointers it returns lie
 * inside the pair, so they end with its buffer.
 */
#include "Tamsk/eqw/notes/eqw_note_record.h"

#include "Tamsk/eqw/notes/eqw_structured_text.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Null counts as an empty text.
int Length(const char16_t *text)
{
    int n = 0;
    while (text && text[n])
        ++n;
    return n;
}

bool Same(const char16_t *a, int an, const char16_t *b, int bn)
{
    // The length test comes first, and memcmp is skipped for empty texts, whose pointers may be
    // null.
    return an == bn && (an == 0 || std::memcmp(a, b, static_cast<std::size_t>(an) * 2) == 0);
}

} // namespace

std::uint8_t *EqwMakeNoteRecord(const char16_t *text, std::uint16_t view1, std::uint16_t view2,
                                std::size_t *outSize)
{
    const int n = Length(text);
    // Two bytes more than the record size, for the terminator. "ab" allocates 16 + 4 + 2 = 22
    // bytes while outSize reports 20.
    const std::size_t size = EqwNoteRecordSize(static_cast<std::size_t>(n)) + 2;
    auto *bytes = static_cast<std::uint8_t *>(std::malloc(size));
    if (!bytes)
        return nullptr;
    tamsk::TByteWriter w(bytes, size);
    w.U32LE(0);
    w.U32LE(0);
    w.U16LE(view1);
    w.U16LE(view2);
    // The character count closes the 16-byte header; the view values before it lie at offsets 8
    // and 10.
    w.U32LE(static_cast<std::uint32_t>(n));
    for (int i = 0; i < n; ++i)
        w.U16LE(text[i]);
    w.U16LE(0);
    if (outSize)
        *outSize = size - 2;
    return bytes;
}

bool EqwReadNoteView(const std::uint8_t *record, std::size_t size, std::uint16_t *view1, std::uint16_t *view2)
{
    // A whole header is required, though only its first 12 bytes are read.
    if (!record || size < 16)
        return false;
    tamsk::TByteReader r(record, size);
    r.U32LE();
    r.U32LE();
    *view1 = r.U16LE();
    *view2 = r.U16LE();
    return r.Ok();
}

// Outputs are cleared first, so they are defined on failure too. "ab", 0, "c", 0 is 10 bytes or 5
// units: the first terminator is at 2, the second at 4, giving lengths 2 and 4 - 2 - 1 = 1.
bool EqwSplitNoteData(const TNoteData &data, const char16_t **linear, int *linearLength,
                      const char16_t **structured, int *structuredLength)
{
    *linear = *structured = nullptr;
    *linearLength = *structuredLength = 0;
    if (!data.texts || data.size < 2)
        return false;
    const std::size_t units = data.size / 2;
    std::size_t first = 0;
    while (first < units && data.texts[first] != 0)
        ++first;
    if (first >= units)
        return false;  // the first terminator lies past the stored size
    *linear = data.texts;
    *linearLength = static_cast<int>(first);
    // Nothing follows the first terminator: a pair with only the linear text is valid.
    if (data.size <= 2 * first + 2)
        return true;
    std::size_t second = first + 1;
    while (second < units && data.texts[second] != 0)
        ++second;
    if (second >= units)
        return true;  // no terminated second text: the linear text alone
    *structured = data.texts + first + 1;
    *structuredLength = static_cast<int>(second - first - 1);
    return true;
}

bool EqwUpdateNoteData(TNoteData &data, const CEqw5Tree &tree)
{
    char16_t *linear = tree.GetText();
    char16_t *structured = EqwGetStructuredText(tree);
    bool ok = linear && structured;
    if (ok) {
        const int ln = Length(linear), sn = Length(structured);
        const char16_t *oldLinear, *oldStructured;
        int oldLn, oldSn;
        // The old texts point into data.texts, so they must be compared before that buffer is
        // freed.
        const bool had = EqwSplitNoteData(data, &oldLinear, &oldLn, &oldStructured, &oldSn);
        // A damaged pair or one without structured text is rewritten even if the linear text is
        // the same.
        if (!(had && oldStructured && Same(oldLinear, oldLn, linear, ln) && Same(oldStructured, oldSn, structured, sn))) {
            const std::size_t size = 2 * (static_cast<std::size_t>(ln) + 1) + 2 * (static_cast<std::size_t>(sn) + 1);
            auto *texts = static_cast<char16_t *>(std::malloc(size));
            ok = texts != nullptr;
            if (ok) {
                std::memcpy(texts, linear, 2 * (static_cast<std::size_t>(ln) + 1));
                std::memcpy(texts + ln + 1, structured, 2 * (static_cast<std::size_t>(sn) + 1));
                // Freed only once the new pair is complete, so a failed allocation leaves the old
                // one in place.
                std::free(data.texts);
                data.texts = texts;
                data.size = static_cast<std::uint32_t>(size);
                data.changed = 1;
            }
        }
    }
    // Both texts are released on every path, including when just one of them was obtained.
    delete[] linear;
    delete[] structured;
    return ok;
}

CEqw5Tree *EqwTreeFromNoteData(const TNoteData *data, const TEqwEditState &state)
{
    const char16_t *linear = nullptr, *structured = nullptr;
    int ln = 0, sn = 0;
    const bool valid = data && EqwSplitNoteData(*data, &linear, &ln, &structured, &sn);
    // If copying or parsing fails, control falls through to the linear text, so a bad structured
    // text does not lose the note.
    if (valid && structured) {
        char16_t *copy = new (std::nothrow) char16_t[static_cast<std::size_t>(sn) + 1];
        CEqw5Tree *tree = nullptr;
        if (copy) {
            std::memcpy(copy, structured, static_cast<std::size_t>(sn) * 2);
            copy[sn] = 0;
            tree = EqwTreeFromStructuredText(copy);
            delete[] copy;
        }
        if (tree) {
            tree->ApplyEditState(state, 0xff);
            return tree;
        }
    }
    // Damaged or missing data counts as length 0 and yields an empty document, not a failure.
    char16_t *text = new (std::nothrow) char16_t[static_cast<std::size_t>(valid ? ln : 0) + 1];
    if (!text)
        return nullptr;
    if (valid && ln)
        std::memcpy(text, linear, static_cast<std::size_t>(ln) * 2);
    text[valid ? ln : 0] = 0;
    auto *tree = new (std::nothrow) CEqw5Tree(state.settings, nullptr);
    if (tree)
        tree->SetDocumentText(state, text);
    delete[] text;
    return tree;
}
