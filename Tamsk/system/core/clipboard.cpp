/*
 * Reads the system clipboard as text, lists it together with the entry history, and replaces what
 * it holds. The two list functions count alike: the clipboard's text comes first when there is
 * one, then the non-empty texts of entryHistory. Reading and storing both judge a record by
 * ClipboardRecordText, so a record without text is never kept. SetClipboardText wraps its text in
 * a record and hands that to SetClipboardObject.
 */
#include "Tamsk/system/core/clipboard.h"

#include "Tamsk/native/host_files.h"
#include "Tamsk/system/core/system_object.h"

#include <cstdlib>
#include <cstring>

namespace {

TListBraceTextHook g_listBraceText = nullptr;

bool HasText(const char16_t *text) { return text && text[0]; }

} // namespace

void SetListBraceTextHook(TListBraceTextHook hook) { g_listBraceText = hook; }

const char16_t *ClipboardRecordText(const TClipboardRecord *record, bool *owned)
{
    *owned = false;
    if (!record || !record->data)
        return nullptr;
    // Such a list has its text built by the hook, so the caller owns it; without a hook the answer
    // is null with owned set, which std::free accepts.
    if (record->kind == ClipboardCells && record->subKind == ClipboardCellsList) {
        *owned = true;
        return g_listBraceText ? g_listBraceText(record) : nullptr;
    }
    // The length is in bytes and an odd last byte is dropped: 7 bytes give 3 units to search for
    // the end.
    const std::uint32_t units = record->length / 2;
    const auto *text = reinterpret_cast<const char16_t *>(record->data);
    for (std::uint32_t i = 0; i < units; ++i)
        if (text[i] == 0)
            return text;
    // No end within the data: a copy of what is there.
    *owned = true;
    return DupWideText(record->data, static_cast<int>(units * 2));
}

namespace {

char16_t *CopyText(const char16_t *text)
{
    return DupWideText(text, static_cast<int>(2 * std::char_traits<char16_t>::length(text)));
}

// The clipboard's own text, a new copy; null when it has none.
char16_t *ClipboardTextCopy()
{
    bool owned = false;
    const char16_t *text = ClipboardRecordText(g_system->clipboard, &owned);
    if (!HasText(text)) {
        if (owned)
            std::free(const_cast<char16_t *>(text));
        return nullptr;
    }
    return owned ? const_cast<char16_t *>(text) : CopyText(text);
}

} // namespace

int ClipboardEntryCount()
{
    if (!g_system)
        return 0;
    char16_t *clip = ClipboardTextCopy();
    int count = clip ? 1 : 0;
    std::free(clip);
    for (const char16_t *text : g_system->entryHistory)
        count += HasText(text);
    return count;
}

char16_t *ClipboardEntryText(int i)
{
    if (!g_system || i < 0)
        return nullptr;
    char16_t *clip = ClipboardTextCopy();
    // The index goes down only at texts that exist: i = 2 is the second non-empty history text
    // when the clipboard has one, else the third.
    if (clip && i-- == 0)
        return clip;
    std::free(clip);
    for (const char16_t *text : g_system->entryHistory)
        if (HasText(text) && i-- == 0)
            return CopyText(text);
    return nullptr;
}

void CSystem::SetClipboardObject(TClipboardRecord *record, bool take, bool quiet)
{
    (void)quiet;   // the confirmation flash belongs to the desktop's view
    auto clear = [this] {
        if (clipboard)
            std::free(clipboard->data);
        std::free(clipboard);
        clipboard = nullptr;
    };
    if (!record) {
        clear();
        return;
    }
    bool owned = false;
    const char16_t *text = ClipboardRecordText(record, &owned);
    const bool empty = !HasText(text);
    if (owned)
        std::free(const_cast<char16_t *>(text));
    if (empty) {
        clear();
        if (take) {
            std::free(record->data);
            std::free(record);
        }
        return;
    }
    // Storing the held record again must stop here, since clear() would free the very record about
    // to be kept.
    if (record == clipboard)
        return;
    TClipboardRecord *kept = record;
    if (!take) {
        kept = static_cast<TClipboardRecord *>(std::malloc(sizeof(TClipboardRecord)));
        // The copy is complete before clear() runs, so running out of memory leaves the old
        // clipboard in place. At least one byte is asked for because malloc(0) may return null,
        // which would look like a failure.
        std::uint8_t *data = static_cast<std::uint8_t *>(std::malloc(record->length ? record->length : 1));
        if (!kept || !data) {
            std::free(kept);
            std::free(data);
            return;
        }
        *kept = *record;
        std::memcpy(data, record->data, record->length);
        kept->data = data;
    }
    clear();
    clipboard = kept;
}

void CSystem::SetClipboardText(char16_t *text, bool take, bool quiet)
{
    if (!HasText(text)) {
        SetClipboardObject(nullptr, false, quiet);
        if (take)
            std::free(text);
        return;
    }
    // The end mark is counted in: "AB" takes 2 * (2 + 1) = 6 bytes, so ClipboardRecordText finds
    // the end inside the data and needs no copy.
    const std::size_t bytes = 2 * (std::char_traits<char16_t>::length(text) + 1);
    auto *record = static_cast<TClipboardRecord *>(std::malloc(sizeof(TClipboardRecord)));
    auto *data = static_cast<std::uint8_t *>(std::malloc(bytes));
    if (record && data) {
        std::memcpy(data, text, bytes);
        *record = TClipboardRecord{ClipboardText, 0, static_cast<std::uint32_t>(bytes), data};
        SetClipboardObject(record, true, quiet);
    } else {
        std::free(record);
        std::free(data);
    }
    if (take)
        std::free(text);
}
