// The text of a list of cells that the clipboard holds in flat form: a
// name (UTF-16, NUL-ended), then at the next 4-byte boundary the list's
// header (the item count and its slots) and, per item, a flags byte saying
// whether a value and a second object follow. Every read stays within the
// entry's length.
#include "Tamsk/apps/spreadsheet/sheet_entry.h"

#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/ui/popups/message_box.h"

#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

namespace {

constexpr std::uint32_t kUnreadableItemString = 685;
constexpr std::uint8_t kItemHasValue = 0x1;
constexpr std::uint8_t kItemHasSecond = 0x2;

// Skips the NUL-ended name; false when it does not end within the entry.
bool SkipName(tamsk::TByteReader &in)
{
    while (in.Has(2))
        if (in.U16LE() == 0)
            return in.Skip((4 - in.Position() % 4) % 4);
    return false;
}

char16_t *Copy(const std::u16string &text)
{
    auto *out = static_cast<char16_t *>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (out)
        std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return out;
}

// One object of an item; false when it does not read.
bool ReadObject(tamsk::TByteReader &in, std::u16string *text)
{
    // An item said to be there must be there.
    TVexaObj *obj = in.AtEnd() ? nullptr : UnflattenObject(in);
    if (!obj || IsErrorObject(obj))
        return false;
    if (text) {
        char16_t *printed = ObjectToNewText(obj, nullptr, 0);
        if (printed)
            *text += printed;
        std::free(printed);
    }
    ReleaseObject(obj);
    return true;
}

} // namespace

namespace spreadsheet {

char16_t *ListToBraceText(const TClipboardRecord *entry)
{
    if (!entry || !entry->data)
        return nullptr;
    tamsk::TByteReader in(entry->data, entry->length);
    if (!SkipName(in) || !in.Has(8))
        return nullptr;
    const std::size_t header = FlatListHeaderSize(std::span<const std::uint8_t>(entry->data + in.Position(), in.Remaining()));
    const std::uint16_t count = static_cast<std::uint16_t>(entry->data[in.Position() + 4] |
                                                           (entry->data[in.Position() + 5] << 8));
    if (header == 0 || !in.Skip(header))
        return nullptr;
    std::u16string text = u"{ ";
    bool readable = true;
    for (int i = 0; i < count && readable; ++i) {
        if (!in.Has(1)) {
            readable = false;
            break;
        }
        const std::uint8_t flags = in.U8();
        if (flags & kItemHasValue)
            readable = ReadObject(in, &text);
        if (readable && (flags & kItemHasSecond))
            readable = ReadObject(in, nullptr);
        text += i + 1 < count ? u", " : u" }";
        // No text passes the largest object the system holds.
        if (text.size() * sizeof(char16_t) > ObjectByteLimit)
            return nullptr;
    }
    if (!readable) {
        ShowMessage(kUnreadableItemString, nullptr, nullptr, false);
        return nullptr;
    }
    if (count == 0)
        text = u"{  }";
    return Copy(text);
}

} // namespace spreadsheet
