/*
 * Shows a short message in a popup that holds the focus and hands the answer to a callback. The
 * constructor does all the opening work: it joins and wraps the text, sizes and centres the
 * window, pushes a soft menu and takes the focus; the destructor gives menu and focus back. Keys
 * reach Close through OnKey, soft keys through MessageBoxOk and MessageBoxCancel, which find the
 * box by the desktop's focus. Close deletes the object, so a box must be made with new and not
 * touched afterwards.
 */
#include "Tamsk/ui/popups/message_box.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/terminal.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/text/wrapped_line.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

void OkKeyAction(const TMenuKey *, int) { MessageBoxOk(); }
void CancelKeyAction(const TMenuKey *, int) { MessageBoxCancel(); }

const TMenuKey kMessageOkKey = {nullptr, kStringOk, {}, OkKeyAction, nullptr};
const TMenuKey kMessageCancelKey = {nullptr, kStringCancel, {}, CancelKeyAction, nullptr};

// A menu definition holds only pointers to its keys, so the keys and both tables are static and
// outlive any box.
const TMenuDef &BoxMenu(bool confirm)
{
    static const TMenuKey &blank = BlankMenuKey();
    static const TMenuDef plain = {{&blank, &blank, &blank, &blank, &blank, &kMessageOkKey}, 0, nullptr};
    static const TMenuDef confirmation = {
        {&kMessageCancelKey, &blank, &blank, &blank, &blank, &kMessageOkKey}, 0, nullptr};
    return confirm ? confirmation : plain;
}

// Copies as much of `text` as fits before the last unit of `buffer`.
int AppendCapped(char16_t *buffer, int used, int capacity, const char16_t *text)
{
    // A null text adds nothing but the buffer is still terminated. With a capacity of 128 at most
    // 127 units are kept and the rest is cut off.
    for (int i = 0; text && text[i] && used < capacity - 1; ++i)
        buffer[used++] = text[i];
    buffer[used] = 0;
    return used;
}

CMessageBox *FocusedBox()
{
    // Null when another window has the focus; the soft keys then do nothing.
    return g_desktop ? dynamic_cast<CMessageBox *>(g_desktop->Focus()) : nullptr;
}

} // namespace

CMessageBox::CMessageBox(Cwindow *parentWindow, const char16_t *title, const char16_t *body,
                         const TBitmap *icon, TCallback callback, bool confirm, bool iconMargin)
    : Cwindow(parentWindow, 0, 0, 0, 0), m_icon(icon), m_callback(callback)
{
    if (UiServices().systemTerminal)
        if (CTerminal *terminal = UiServices().systemTerminal())
            terminal->Hide();
    int size = SystemTextSize();
    int lineHeight = GetFontHeight(size);
    // An icon no higher than a text line is doubled: with 20-pixel lines a 16-pixel icon is drawn
    // 32 high, while a 38-pixel one keeps its size.
    if (m_icon && lineHeight >= m_icon->height)
        m_iconScale = 2;
    if (confirm)
        flags |= kMessageConfirm;
    if (iconMargin)
        flags |= kMessageIconMargin;

    // A body alone takes the title's place, so that the text does not begin with the joining
    // space.
    if (!title && body) {
        title = body;
        body = nullptr;
    }
    int used = AppendCapped(m_text, 0, kTextCapacity, title);
    if (body) {
        used = AppendCapped(m_text, used, kTextCapacity, u" ");
        AppendCapped(m_text, used, kTextCapacity, body);
    }

    int parentWidth = parentWindow ? parentWindow->width : kScreenWidth;
    int parentHeight = parentWindow ? parentWindow->height : kScreenHeight;
    bool margin = m_icon && (flags & kMessageIconMargin);
    // The division comes first: a parent 320 wide gives 45 * 5 = 225. A 38-pixel icon with margin
    // takes 46 of that and leaves 179 for the text.
    int wrapWidth = parentWidth / 7 * 5;
    if (m_icon)
        wrapWidth -= 4 + IconWidth() + (margin ? 4 : 0);
    std::vector<TTextLine> wrapped;
    int widest = WrapTextLines(m_text, wrapped, wrapWidth, size, false, false, false, kMaxLines);
    m_lineCount = std::min<int>(int(wrapped.size()), kMaxLines);
    // Empty lines at the end would only make the box higher.
    while (m_lineCount > 0 && wrapped[m_lineCount - 1].length == 0)
        --m_lineCount;
    // Lines are kept as offsets into m_text, since the wrapped list ends with the constructor.
    for (int i = 0; i < m_lineCount; ++i)
        m_lines[i] = {wrapped[i].start, std::uint8_t(std::min(DrawnLineLength(m_text, wrapped[i]), 255))};

    // Paint takes the left text edge and 4 more pixels off again: without an icon, a widest line
    // of 100 makes the box 110 wide and the text field 102.
    int w = widest + 10;
    if (m_icon)
        w = widest + IconWidth() + 14 + (margin ? 4 : 0);
    int h = lineHeight * m_lineCount;
    if (m_icon)
        h = std::max(h, IconHeight() + (margin ? 4 : 0));
    h += 7;
    Resize(w, h);
    x = (parentWidth - w) / 2;
    y = (parentHeight - h) / 2;

    PushSystemMenu(&BoxMenu(confirm));
    if (g_desktop) {
        // Read before SetFocus, or the box would become its own previous focus.
        previousFocus = g_desktop->Focus();
        g_desktop->HideCursor();
        g_desktop->SetFocus(this);
    }
    if (parentWindow)
        parentWindow->MoveChild(this, 0);
    SaveBackground();
    // Over a window in the plain theme background the box changes to the popup colour, so that the
    // two stand apart.
    if (previousFocus && previousFocus->background == ThemeColour(kThemeBackground))
        background = ThemeColour(kThemePopupBackground);
}

CMessageBox::~CMessageBox()
{
    if (g_desktop) {
        g_desktop->HideCursor();
        // A window that has taken the focus in the meantime keeps it.
        if (g_desktop->Focus() == this)
            g_desktop->SetFocus(previousFocus);
    }
    // Pops whatever menu is on top, so a menu pushed while the box is open must be popped before
    // the box goes.
    if (Cmenu *menu = SystemMenu())
        menu->PopMenu(true);
}

int CMessageBox::IconWidth() const { return m_icon ? m_icon->width * m_iconScale : 0; }

int CMessageBox::IconHeight() const { return m_icon ? m_icon->height * m_iconScale : 0; }

int CMessageBox::Close(int result)
{
    // Everything needed after the delete is copied first. By the time the callback runs, the focus
    // and the menu are already given back, so it may open another box.
    Cwindow *owner = previousFocus;
    TCallback callback = m_callback;
    int argument = Argument();
    delete this;
    return callback ? callback(owner, result, argument) : 1;
}

bool CMessageBox::Copy(TTextBuffer &buffer)
{
    AppendToTextBuffer(m_text, buffer);
    return true;
}

void CMessageBox::Paint()
{
    int w = width, h = height;
    std::uint16_t text = ThemeColour(kThemeText);
    Rect(0, 0, w - 2, h - 2, text, background);
    std::uint16_t outer = ThemeColour(kThemeSeparator), inner = ThemeColour(kThemeGrey);
    HLine(2, w - 1, h - 1, outer, 255);
    VLine(w - 1, 2, h - 1, outer, 255);
    HLine(1, w - 2, h - 2, inner, 255);
    VLine(w - 2, 1, h - 2, inner, 255);

    bool margin = m_icon && (flags & kMessageIconMargin);
    int textX = 4;
    if (m_icon) {
        int iw = IconWidth(), ih = IconHeight();
        // Centred without the 7 pixels of border and shadow: a 38-pixel icon in a box 45 high
        // starts at (45 - 38 - 7) / 2 + 3 = 3.
        DrawBitmap(margin ? 5 : 3, (h - ih - 7) / 2 + 3, iw, ih, m_icon, 0, 0, m_icon->width,
                   m_icon->height, 0x8000, 1, 255);
        textX = iw + 6 + (margin ? 2 : 0);
    }
    int size = SystemTextSize();
    int lineHeight = GetFontHeight(size);
    int top = (h - m_lineCount * lineHeight - 7) / 2 + 3;
    int field = std::clamp(w - textX - 4, 0, 0x1FE);
    for (int i = 0; i < m_lineCount; ++i) {
        std::uint64_t options = TextOptions(field, size, text, ThemeColour(kThemeBackground));
        int chars = std::min<int>(m_lines[i].length, 127);
        // A wrapped line has no terminator of its own in m_text, so the count in the options ends
        // it. The old count is cleared first, as the new one is only or-ed in.
        options = (options & ~(std::uint64_t(127) << text_option::kMaxCharsShift)) |
                  std::uint64_t(chars) << text_option::kMaxCharsShift;
        DrawText(m_text + m_lines[i].start, textX, top + i * lineHeight, options);
    }
}

bool CMessageBox::OnKey(TEvent *event)
{
    if (keyHook && keyHook(this, event, false))
        return true;
    // Without a question any key confirms, even Esc, which OnEscape would answer with 0.
    if (!(flags & kMessageConfirm)) {
        Close(1);
        return true;
    }
    switch (event->KeyCode()) {
    case kKeyEnter:
        Close(1);
        return true;
    case kKeyOn:
        Close(0);
        return true;
    case kKeyEsc:
        return OnEscape(this);
    default:
        // The key counts as handled even when it is refused, so it goes no further while a
        // question is open.
        if (!Cwindow::OnKey(event))
            FlashForbidden();
        return true;
    }
}

bool CMessageBox::OnEscape(Cwindow *)
{
    Close(0);
    return true;
}

CFFMessageBox::CFFMessageBox(const TBitmap *icon, const char16_t *title, const char16_t *body,
                             TCallback callback, int flagBits)
    : CFFMessageBoxBase(g_desktop, title, body, icon, callback, flagBits & 1, flagBits & 2)
{
    // Marks the box for its first painting; Paint clears the mark, so later repaints need it set
    // again.
    flags |= kFlagNeedsRepaint;
}

void CFFMessageBox::Paint()
{
    if (!(flags & kFlagNeedsRepaint))
        return;
    CMessageBox::Paint();
    flags &= ~kFlagNeedsRepaint;
}

// ---- helpers ------------------------------------------------------------------------

CMessageBox *CMessageBoxNew2(const char16_t *title, const char16_t *body, const TBitmap *icon,
                             CMessageBox::TCallback callback, bool confirm)
{
    if (!g_desktop)
        return nullptr;
    // The pointer is good only until the box closes and deletes itself.
    return new (std::nothrow) CMessageBox(g_desktop, title, body, icon, callback, confirm, true);
}

CMessageBox *CMessageBoxNew(const char16_t *text, const TBitmap *icon,
                            CMessageBox::TCallback callback, bool confirm)
{
    return CMessageBoxNew2(text, nullptr, icon, callback, confirm);
}

CMessageBox *ShowMessageBox(std::uint32_t titleId, std::uint32_t textId, const TBitmap *icon,
                            CMessageBox::TCallback callback, bool confirm)
{
    return CMessageBoxNew2(UiString(titleId), UiString(textId), icon, callback, confirm);
}

CMessageBox *ShowMessage(std::uint32_t textId, const TBitmap *icon,
                         CMessageBox::TCallback callback, bool confirm)
{
    return CMessageBoxNew2(nullptr, UiString(textId), icon, callback, confirm);
}

void MessageBoxOk()
{
    if (CMessageBox *box = FocusedBox())
        box->Close(1);
}

void MessageBoxCancel()
{
    if (CMessageBox *box = FocusedBox())
        box->Close(0);
}
