/*
 * Shows printed text in a window that appears when something is printed. The text is one flat,
 * zero-terminated buffer; display lines are not stored but found by wrapping from the start. Print
 * and PrintChar drop whole lines from the top when the buffer is full, then append. Keys and drags
 * change firstShown, the number of the top display line, and Paint draws from there and records in
 * atEnd whether the text's end was reached, which key scrolling relies on.
 */
#include "Tamsk/ui/text/terminal.h"

#include "Tamsk/ui/drawing/scroll_bar.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/global_key.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

enum TTerminalKey : int {
    kKeyShiftedUp = 53,
    kKeyShiftedDown = 63,
    kKeyShiftedBackspace = 70,
};

// Null counts as empty, so Print can be given null to put out just a newline.
int TextLength(const char16_t *text) { return text ? int(std::char_traits<char16_t>::length(text)) : 0; }

// The display line at `start` of any text wrapped to the terminal's width.
int NextLineOf(const char16_t *text, int start, int width, int &length)
{
    // The text must be zero-terminated: the terminator is what marks the end here, reported as -1.
    if (!text[start]) {
        length = 0;
        return -1;
    }
    TTextLine line;
    int next = WrapNextLine(text, start, width, SystemTextSize(), false, false, false, line);
    length = line.length;
    return next;
}

// The first display line start from which at most `limit` units remain,
// and the number of lines before it.
int FirstLineWithin(const char16_t *text, int length, int limit, int width, int &dropped)
{
    int start = 0;
    dropped = 0;
    // Lines go whole, so less than the limit may remain: three lines of 10 units with limit 15
    // drop two and return 20. A negative next drops everything, which also ends the loop.
    while (length - start > limit) {
        int lineLength = 0;
        int next = NextLineOf(text, start, width, lineLength);
        start = next < 0 ? length : next;
        ++dropped;
    }
    return start;
}

} // namespace

CTerminal::CTerminal(Cbitmap *parentNode, int px, int py, int w, int h)
    : Cwindow(parentNode, px, py, w, h)
{
    flags |= kFlagHidden;
}

int CTerminal::LineHeight() const { return GetFontHeight(SystemTextSize()); }

int CTerminal::NextLine(int position, int &length) const
{
    if (position < 0 || position >= m_length) {
        length = 0;
        return -1;
    }
    return NextLineOf(m_text, position, WrapWidth(), length);
}

int CTerminal::CountLines() const
{
    int count = 0, length = 0;
    // Wraps the whole text on each call. Empty text has 0 lines, and a position equal to m_length
    // does not start another one.
    for (int pos = 0; pos >= 0 && pos < m_length; pos = NextLine(pos, length))
        ++count;
    return count;
}

// ---- output ------------------------------------------------------------------------

void CTerminal::MakeRoom(int room)
{
    // Needs room to be at most kMaxLength, or the limit would be negative; Print handles longer
    // text apart.
    int dropped = 0;
    int start = FirstLineWithin(m_text, m_length, kMaxLength - room, WrapWidth(), dropped);
    if (start == 0)
        return;
    m_length -= start;
    // The ranges may overlap, hence memmove; the extra unit carries the terminator along.
    std::memmove(m_text, m_text + start, sizeof(char16_t) * std::size_t(m_length + 1));
    // Moves the view with the text so the same lines stay on top: firstShown 5 with 2 lines
    // dropped becomes 3. If the top line itself was dropped, the view starts at 0.
    firstShown = std::max(0, firstShown - dropped);
}

void CTerminal::Print(const char16_t *text, bool newline, bool repaint)
{
    Show();
    // The newline's place is reserved together with the text, so the PrintChar call below has no
    // need to drop another line.
    int added = TextLength(text), room = added + (newline ? 1 : 0);
    if (room <= kMaxLength) {
        MakeRoom(room);
        if (added > 0)
            std::memcpy(m_text + m_length, text, sizeof(char16_t) * std::size_t(added));
        m_length += added;
        m_text[m_length] = 0;
    } else {
        // More than the terminal holds: keep the last display lines of the
        // old and new text together that fit, the newline's room included.
        std::u16string all(m_text, std::size_t(m_length));
        all.append(text, std::size_t(added));
        int dropped = 0;
        int length = int(all.size());
        int start = FirstLineWithin(all.c_str(), length, kMaxLength - (newline ? 1 : 0),
                                    WrapWidth(), dropped);
        m_length = length - start;
        std::memcpy(m_text, all.c_str() + start, sizeof(char16_t) * std::size_t(m_length));
        m_text[m_length] = 0;
        firstShown = std::max(0, firstShown - dropped);
    }
    // PrintChar repaints after a newline, so this paints even when repaint is false.
    if (newline)
        PrintChar(u'\n');
    if (repaint)
        Repaint();
}

void CTerminal::PrintChar(char16_t character)
{
    Show();
    // A stored zero would end the text early for the wrapping while m_length still counted it.
    if (!character)
        return;
    MakeRoom(1);
    m_text[m_length++] = character;
    m_text[m_length] = 0;
    // Other characters wait for the next paint; only a newline brings the line to the screen at
    // once.
    if (character == u'\n')
        Repaint();
}

void CTerminal::Clear()
{
    // Does not paint; the key actions call Repaint after it.
    m_length = 0;
    m_text[0] = 0;
    firstShown = 0;
}

// ---- showing and hiding --------------------------------------------------------------

void CTerminal::Show()
{
    // When flashSuppressed says so the window stays hidden, yet the printing calls still store
    // their text.
    if (!IsHidden() || (UiServices().flashSuppressed && UiServices().flashSuppressed()))
        return;
    flags &= ~kFlagHidden;
    // A key queued before the terminal appeared could otherwise reach OnKey, which hides the
    // window on keys it does not list.
    if (g_eventQueue)
        g_eventQueue->Clear();
    if (g_desktop) {
        // Has to be read before the focus moves, since Hide gives the focus back to this window.
        previousFocus = g_desktop->Focus();
        g_desktop->MoveFocus(this);
    }
    if (Cwindow *up = parent ? parent->AsWindow() : nullptr)
        up->MoveChild(this, 0);
}

void CTerminal::Hide()
{
    if (IsHidden())
        return;
    // If another window has taken the focus meanwhile, it keeps it.
    if (g_desktop && g_desktop->Focus() == this)
        g_desktop->SetFocus(previousFocus);
    Cwindow::Hide();
}

// ---- painting and scrolling ------------------------------------------------------------

void CTerminal::Repaint()
{
    if (!IsHidden())
        Paint();
}

void CTerminal::Paint()
{
    // The hook runs twice: first with true, where a true result replaces the painting below, and
    // at the end with false, where its result is ignored.
    if (paintHook && paintHook(this, true))
        return;
    int size = SystemTextSize(), lineHeight = LineHeight();
    std::uint16_t ink = ThemeColour(kThemeText), paper = ThemeColour(kThemeBackground);
    // Line starts are not kept, so the top line is reached by wrapping past the firstShown lines
    // before it.
    int pos = 0, length = 0;
    for (int i = 0; i < firstShown && pos >= 0; ++i)
        pos = NextLine(pos, length);
    int y = 0, drawn = 0;
    char16_t line[kCapacity];
    while (pos >= 0 && pos < m_length && y < height) {
        int next = NextLine(pos, length);
        // The line's own characters; its ending newline is not drawn.
        int shown = length > 0 && m_text[pos + length - 1] == u'\n' ? length - 1 : length;
        // DrawText gets a zero-terminated string, so each line is copied out instead of cutting
        // m_text.
        std::memcpy(line, m_text + pos, sizeof(char16_t) * std::size_t(shown));
        line[shown] = 0;
        Rect(0, y, width, lineHeight, paper, paper);
        DrawText(line, 0, y, TextOptions(WrapWidth(), size, ink, paper));
        y += lineHeight;
        ++drawn;
        pos = next;
    }
    atEnd = pos < 0 || pos >= m_length;
    if (y < height)
        Rect(0, y, width, height - y, paper, paper);
    // Drawn after the text, and only when lines lie above or below the view.
    if (firstShown > 0 || !atEnd)
        DrawScrollBar(this, width - kScrollBarWidth, 0, height, CountLines(), firstShown, drawn,
                      paper);
    if (paintHook)
        paintHook(this, false);
}

void CTerminal::ScrollDown(int n)
{
    int total = CountLines();
    // Counts from dragMark, not from the current position. With 20 lines and mark 15, n = 3 gives
    // 18; n = 6 would pass the end, so the view stops at the last two lines, again 18.
    firstShown = dragMark + n < total ? dragMark + n : std::max(0, total - 2);
}

void CTerminal::ScrollByPixels(int dy)
{
    int lineHeight = LineHeight();
    // Rounds to the nearest line, the same in both directions, as integer division cuts toward
    // zero: at line height 16, 7 pixels give 0, 8 give 1 and -8 give -1. A positive dy leads to
    // earlier lines.
    int n = dy >= 0 ? (dy + lineHeight / 2) / lineHeight : -((-dy + lineHeight / 2) / lineHeight);
    if (n < 0)
        ScrollDown(-n);
    else
        firstShown = std::max(0, dragMark - n);
}

bool CTerminal::OnPointer(TEvent *event, bool)
{
    if (pointerHook && pointerHook(this, event, true))
        return true;
    if (event->type == kEventFingerDown) {
        // The start of the drag; each drag event is applied to this mark, so its rounding does not
        // add up.
        dragMark = firstShown;
        return true;
    }
    if (event->type == kEventDrag) {
        ScrollByPixels(event->b);
        Repaint();
        return true;
    }
    return false;
}

// One step of a held arrow key: 1 when the view moved and may move again, 0 when there is nothing
// more to do or the focus is not a terminal.
int CTerminal::RepeatScroll(Cwindow *focus, int direction, int)
{
    auto *terminal = dynamic_cast<CTerminal *>(focus);
    if (!terminal)
        return 0;
    if (direction < 0) {
        if (terminal->firstShown == 0)
            return 0;
        int was = terminal->firstShown--;
        terminal->Repaint();
        return was > 1 ? 1 : 0;
    }
    // Set by the last Paint, so the Repaint below is what lets the next step stop at the end.
    if (terminal->atEnd)
        return 0;
    ++terminal->firstShown;
    terminal->Repaint();
    return 1;
}

// The hook comes first, then the global keys, then the table. Each path returns true, so no key is
// passed on.
bool CTerminal::OnKey(TEvent *event)
{
    if (keyHook && keyHook(this, event, true))
        return true;
    if (HandleGlobalKey(event))
        return true;
    using TAction = void (*)(CTerminal *terminal, TEvent *event);
    struct TKeyAction {
        int code;
        TAction run;
    };
    static const TKeyAction kKeys[] = {
        {kKeyUp,               [](CTerminal *t, TEvent *e) { FocusWithKeyRepeat(*e, t, RepeatScroll, -1); }},
        {kKeyDown,             [](CTerminal *t, TEvent *e) { FocusWithKeyRepeat(*e, t, RepeatScroll, 1); }},
        {kKeyBackspace,        [](CTerminal *t, TEvent *) { t->Clear(); t->Repaint(); }},
        {kKeyShiftedBackspace, [](CTerminal *t, TEvent *) { t->Clear(); t->Repaint(); }},
        {kKeyShiftedUp,        [](CTerminal *t, TEvent *) { t->firstShown = 0; t->Repaint(); }},
        {kKeyShiftedDown,      [](CTerminal *t, TEvent *) { t->ShowEnd(); }},
    };
    for (const TKeyAction &row : kKeys)
        if (row.code == event->KeyCode()) {
            row.run(this, event);
            return true;
        }
    // A key that nothing above took closes the terminal; its text stays for the next showing.
    Hide();
    return true;
}

// With 20 lines, height 100 and line height 16, six whole lines fit and the view starts at 14;
// text shorter than the window starts at 0.
void CTerminal::ShowEnd()
{
    // The first line from which the rest fits the window.
    firstShown = std::max(0, CountLines() - height / LineHeight());
    Repaint();
}
