// The Home history and RPN stack, the four entry texts, the clipboard
// record and the chat messages of the system object.
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Bits 3-18 of an entry's flags are the history's own.
constexpr std::uint32_t kEntryFlagsKept = 0xFFF80007;

bool IsEmptyText(const char16_t *text) { return !text || !text[0]; }

} // namespace

// HoldObject gives the slot its own hold on obj, apart from the caller's reference. Slot 0 is the
// newest entry, and the flag words move in step with the objects so that one index names the same
// entry in both arrays.
bool CSystem::AddHistoryEntry(TVexaObj *obj, std::uint32_t flags, bool toRpn)
{
    TVexaObj **slots = toRpn ? rpnStack : history;
    std::uint32_t *flagWords = toRpn ? settings.rpnFlags : settings.historyFlags;
    std::uint32_t &count = toRpn ? settings.rpnCount : settings.historyCount;
    // The oldest place is freed whatever the count says.
    DropObjectRef(slots[HistoryCapacity - 1]);
    slots[HistoryCapacity - 1] = nullptr;
    // Capping before the increment keeps a full store at HistoryCapacity, while a count of 0
    // becomes 1.
    count = std::min<std::uint32_t>(count, HistoryCapacity - 1) + 1;
    // Only pointers move, so slot 0 is overwritten afterwards without a drop: its reference now
    // belongs to slot 1.
    std::memmove(&slots[1], &slots[0], (HistoryCapacity - 1) * sizeof(TVexaObj *));
    std::memmove(&flagWords[1], &flagWords[0], (HistoryCapacity - 1) * sizeof(std::uint32_t));
    HoldObject(obj);
    slots[0] = obj;
    // For example, flags of 0x0000000F are stored as 0x00000007.
    flagWords[0] = flags & kEntryFlagsKept;
    return true;
}

void CSystem::ClearHistory(bool toRpn)
{
    TVexaObj **slots = toRpn ? rpnStack : history;
    for (int i = 0; i < HistoryCapacity; ++i) {
        DropObjectRef(slots[i]);
        slots[i] = nullptr;
    }
    (toRpn ? settings.rpnCount : settings.historyCount) = 0;
}

void CSystem::PushEntryText(char16_t *text)
{
    std::free(entryHistory[EntryHistoryCount - 1]);
    std::memmove(&entryHistory[1], &entryHistory[0], (EntryHistoryCount - 1) * sizeof(char16_t *));
    entryHistory[0] = text;
}

void CSystem::AddChatMessage(char16_t *text, bool flag)
{
    // Null counts as empty here, and an empty text is still freed because the caller has already
    // given it away.
    if (IsEmptyText(text)) {
        std::free(text);
        unreadMessage = 0;
        return;
    }
    std::free(chatMessages[ChatCapacity - 1]);
    std::memmove(&chatMessages[1], &chatMessages[0], (ChatCapacity - 1) * sizeof(char16_t *));
    chatMessages[0] = text;
    if (chatCount < ChatCapacity)
        ++chatCount;
    // Bit n belongs to chatMessages[n]; with 32 bits and 32 places, the oldest flag falls off just
    // as the oldest text is freed.
    chatFlags = (chatFlags << 1) | (flag ? 1u : 0u);
    if (ViewHooks().openChat)
        ViewHooks().openChat();
}
