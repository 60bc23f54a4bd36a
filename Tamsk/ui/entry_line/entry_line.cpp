/*
 * Keeps the entry line's content in one of two forms and hides the difference from callers. While
 * tree is set, edits go through EntryTreeHooks() and text is only a cache that Text() refills;
 * without a tree, text, cursor, firstShown and capacity are the content itself. The setters build
 * a new tree or fall back to the plain buffer, then ChangedContent calls the change hook and lays
 * out. Code that needs the characters must go through Text() or Length(), since the cached text
 * can be stale.
 */
#include "Tamsk/ui/entry_line/entry_line.h"

#include "Tamsk/ui/entry_line/entry_line_tree.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

int UnitCount(const char16_t *text)
{
    int n = 0;
    while (text && text[n])
        ++n;
    return n;
}

// The result is owned by the caller and is null when malloc fails. count excludes the terminator,
// and text is not read when count is 0.
char16_t *CopyOf(const char16_t *text, int count)
{
    auto *copy = static_cast<char16_t *>(std::malloc((std::size_t(count) + 1) * 2));
    if (!copy)
        return nullptr;
    if (count > 0)
        std::memcpy(copy, text, std::size_t(count) * 2);
    copy[count] = 0;
    return copy;
}

} // namespace

CCommandLine *SystemCommandLine()
{
    return UiServices().systemCommandLine ? UiServices().systemCommandLine() : nullptr;
}

CCommandLine::CCommandLine(Cbitmap *parentNode, int px, int py, int w, int h) : Cwindow(parentNode, px, py, w, h)
{
    flags &= ~kFlagNoText;
}

CCommandLine::~CCommandLine()
{
    // Each context owns its saved text, so these go before the array that holds them.
    while (contextDepth > 0)
        std::free(contexts[--contextDepth].saved);
    std::free(contexts);
    DropCommandLineState(stateSlot);
    FreeContent();
}

// Leaves cursor and firstShown as they are. Capacity 0 with a null text makes the next Reserve
// allocate afresh.
void CCommandLine::FreeContent()
{
    if (tree)
        EntryTreeHooks().destroy(tree);
    tree = nullptr;
    std::free(text);
    text = nullptr;
    capacity = 0;
}

// ---- plain text buffer -------------------------------------------------------------

bool CCommandLine::Reserve(int units)
{
    // units must include the terminator. Asking for 6 with no buffer allocates 6 + 16 = 22 units,
    // 44 bytes.
    if (units <= capacity && text)
        return true;
    const int grown = units + kGrowth;
    void *bigger = std::realloc(text, std::size_t(grown) * 2);
    if (!bigger)
        return false;
    const bool wasNull = !text;
    text = static_cast<char16_t *>(bigger);
    // realloc of a null pointer gives uninitialised memory, and UnitCount needs a terminator to
    // stop at.
    if (wasNull)
        text[0] = 0;
    capacity = grown;
    return true;
}

void CCommandLine::ReplaceText(const char16_t *source)
{
    const int n = UnitCount(source);
    if (tree) {
        EntryTreeHooks().destroy(tree);
        tree = nullptr;
    }
    // When memory runs out the line ends up empty rather than keeping its former text.
    if (!Reserve(n + 1)) {
        if (text)
            text[0] = 0;
        cursor = firstShown = 0;
        return;
    }
    if (n > 0)
        std::memmove(text, source, std::size_t(n) * 2);
    text[n] = 0;
    cursor = n;
    firstShown = 0;
}

void CCommandLine::ChangedContent()
{
    // The hook runs before the layout, so whatever it changes in the line is laid out too.
    if (changeHook)
        changeHook(this);
    Relayout();
}

// ---- content -----------------------------------------------------------------------

namespace {

// A tree of the settings holding text, or null when the tree form is not available.
TEntryTree *NewTree(TEntryTreeSettings settings, const char16_t *text)
{
    return EntryTreeAvailable() ? EntryTreeHooks().create(settings, text ? text : u"") : nullptr;
}

} // namespace

void CCommandLine::SetText(const char16_t *source)
{
    // The new tree is created before the old content is freed, so source may point into the line's
    // own text. A null result falls back to the plain buffer.
    if (TEntryTree *fresh = NewTree(kEntryTreeStructured, source)) {
        FreeContent();
        tree = fresh;
    } else {
        ReplaceText(source);
    }
    ChangedContent();
}

void CCommandLine::SetTextPlainInput(const char16_t *source)
{
    if (TEntryTree *fresh = NewTree(kEntryTreePlain, source)) {
        FreeContent();
        tree = fresh;
    } else {
        ReplaceText(source);
    }
    ChangedContent();
}

void CCommandLine::SetTextParsed(const char16_t *saved)
{
    if (EntryTreeAvailable()) {
        TEntryTree *fresh = saved && saved[0] ? EntryTreeHooks().loadFromText(saved) : nullptr;
        // An empty or unloadable saved text gives an empty plain-input tree. The saved text is
        // taken literally only when no tree can be made.
        if (!fresh)
            fresh = EntryTreeHooks().create(kEntryTreePlain, u"");
        if (fresh) {
            FreeContent();
            tree = fresh;
            ChangedContent();
            return;
        }
    }
    ReplaceText(saved);
    ChangedContent();
}

char16_t *CCommandLine::SaveContentText()
{
    if (tree)
        return EntryTreeHooks().saveToText(tree);
    return CopyOf(Text(), Length());
}

void CCommandLine::SetMode(bool firstFlag, bool secondFlag)
{
    // Bits 7 and 8 hold the entry setting: flags of 0x100 give 2, which turns secondFlag into mode
    // 4. firstFlag wins over both.
    const int entrySetting = int((HomeSettingsFlags() >> 7) & 3);
    const int mode = firstFlag ? 1 : (secondFlag && entrySetting == 2) ? 4 : 3;
    if (!tree)
        tree = NewTree(kEntryTreeStructured, u"");
    if (tree)
        EntryTreeHooks().setEntryMode(tree, mode);
    Relayout();
}

void CCommandLine::Clear()
{
    if (tree) {
        std::free(text);
        text = nullptr;
        capacity = 0;
        EntryTreeHooks().clear(tree);
    } else if (text) {
        text[0] = 0;
    }
    cursor = firstShown = 0;
    ChangedContent();
}

const char16_t *CCommandLine::Text()
{
    // In the tree form every call frees the former copy and fetches a new one, so a pointer from
    // an earlier Text() dies at the next Text() or Length(), even without an edit.
    if (tree) {
        std::free(text);
        text = EntryTreeHooks().text(tree);
        capacity = text ? UnitCount(text) + 1 : 0;
    }
    return text ? text : u"";
}

int CCommandLine::Length() { return UnitCount(Text()); }

char16_t *CCommandLine::GetText(bool take)
{
    const char16_t *current = Text();
    char16_t *out = CopyOf(current, UnitCount(current));
    // If the copy fails, a lone terminator is tried, so the caller gets an empty string.
    if (!out)
        out = static_cast<char16_t *>(std::calloc(1, 2));
    if (!take)
        return out;
    // Clearing comes after the copy is made, because the text belongs to the tree's content.
    if (tree) {
        EntryTreeHooks().clear(tree);
        Relayout();
    }
    std::free(text);
    text = static_cast<char16_t *>(std::calloc(kFreshCapacity, 2));
    capacity = text ? kFreshCapacity : 0;
    cursor = firstShown = 0;
    flags &= ~kEntryCursorShown;
    SetKeyboardModifiers({});
    return out;
}

bool CCommandLine::IsEmpty()
{
    if (tree)
        return EntryTreeHooks().isEmpty(tree);
    return !text || !text[0];
}

char16_t CCommandLine::CharBeforeCursor()
{
    const char16_t *current = Text();
    const int at = GetCursor();
    // Also guards against a tree cursor offset beyond the end of the text.
    if (at <= 0 || at > UnitCount(current))
        return 0;
    return current[at - 1];
}

int CCommandLine::GetCursor()
{
    if (tree)
        return std::max(EntryTreeHooks().cursorOffset(tree), 0);
    return std::clamp(cursor, 0, Length());
}

void CCommandLine::SetCursor(int index)
{
    if (tree) {
        EntryTreeHooks().setCursorOffset(tree, std::clamp(index, 0, Length()));
        Relayout();
    } else {
        cursor = std::clamp(index, 0, Length());
        flags |= kFlagNeedsRepaint;
    }
    flags |= kEntryCursorShown;
}

bool CCommandLine::InsertText(bool prefixAns, const char16_t *insert, int cursorAdvance)
{
    const int prefix = prefixAns ? 3 : 0;
    const int n = UnitCount(insert);
    if (tree) {
        char16_t *joined = static_cast<char16_t *>(std::malloc((std::size_t(prefix + n) + 1) * 2));
        if (!joined)
            return false;
        std::memcpy(joined, u"Ans", std::size_t(prefix) * 2);
        std::memcpy(joined + prefix, insert, std::size_t(n) * 2);
        joined[prefix + n] = 0;
        TEvent event;
        event.type = kEventText;
        // joined is freed right after the call, so the event's text is valid only during it.
        event.text = joined;
        event.cursor = std::int16_t(cursorAdvance);
        EntryTreeHooks().textEvent(tree, event, this);
        std::free(joined);
        flags |= kEntryCursorShown;
        Relayout();
        return true;
    }
    const int length = Length();
    const int at = std::clamp(cursor, 0, length);
    // Reserve may move the buffer, so text is addressed only afterwards; nothing has been changed
    // yet if it fails.
    if (!Reserve(length + prefix + n + 1))
        return false;
    // The + 1 carries the terminator along. Inserting "+" into "12" at 1 moves "2" and the
    // terminator up by one, giving "1+2" with the cursor at 2.
    std::memmove(text + at + prefix + n, text + at, std::size_t(length - at + 1) * 2);
    std::memcpy(text + at, u"Ans", std::size_t(prefix) * 2);
    // Units up to 13, tabs and line feeds included, become blanks; higher ones are stored
    // unchanged.
    for (int i = 0; i < n; ++i)
        text[at + prefix + i] = insert[i] <= u'\r' ? u' ' : insert[i];
    cursor = std::clamp(at + prefix + n + cursorAdvance, 0, length + prefix + n);
    flags |= kEntryCursorShown | kFlagNeedsRepaint;
    Relayout();
    return true;
}

bool CCommandLine::Backspace()
{
    if (tree) {
        TEvent event;
        event.type = kEventKey;
        event.key = kKeyBackspace;
        EntryTreeHooks().keyEvent(tree, event, this);
        Relayout();
        return !IsEmpty();
    }
    const int length = Length();
    const int at = std::clamp(cursor, 0, length);
    if (at > 0) {
        std::memmove(text + at - 1, text + at, std::size_t(length - at + 1) * 2);
        cursor = at - 1;
        // Keeps the first shown character from lying to the right of the cursor.
        firstShown = std::min(firstShown, cursor);
        if (changeHook)
            changeHook(this);
        Relayout();
    }
    // Subtracts the deleted character, if there was one: "5" with the cursor at 1 gives 1 - 1 = 0,
    // so false; with the cursor at 0 nothing is deleted and the result is true.
    return length - (at > 0) > 0;
}
