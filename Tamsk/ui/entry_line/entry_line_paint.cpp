// The entry line's size, layout and drawing.
#include "Tamsk/ui/entry_line/entry_line.h"

#include "Tamsk/ui/entry_line/entry_line_tree.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>

namespace {

constexpr char16_t kEllipsis[] = u"\u2026";
// Room the menu row keeps below the line.
constexpr int kMenuRoom = 22;

// Counts char16_t units up to the terminator, not characters; a null text counts as 0, so Paint
// can take whatever Text() hands it.
int PaintUnitCount(const char16_t *text)
{
    int n = 0;
    while (text && text[n])
        ++n;
    return n;
}

} // namespace

// ---- layout ------------------------------------------------------------------------

int CCommandLine::FontSize() const
{
    // The small flag wins if both are set; with neither, the line follows the system text size.
    if (flags & kEntrySmall)
        return 3;
    if (flags & kEntryLarge)
        return 4;
    return SystemTextSize();
}

// Measures the content and reports the wanted size through sizeCallback; it resizes nothing
// itself, and without a callback it only asks for a repaint. The tree has to be laid out before
// its size is read, as that size is the laid-out one.
void CCommandLine::Relayout()
{
    flags |= kFlagNeedsRepaint;
    int w = 0, h = 0;
    if (tree) {
        EntryTreeHooks().layout(tree, this);
        EntryTreeHooks().size(tree, w, h);
    } else {
        MeasureText(Text(), &w, nullptr, FontSize(), 1 << 30, 1 << 30, false, false, false);
        h = GetFontHeight(FontSize());
    }
    if (!sizeCallback)
        return;
    // The 4 extra pixels are the 2-pixel inset Paint leaves on each side of a frame. Text 50 wide
    // and 10 high asks for 54 by 14 framed, and for 50 by 11 unframed.
    if (flags & kEntryFramed)
        sizeCallback(this, w + 4, h + 4);
    else
        sizeCallback(this, w, h + 1);
}

// Derives the height from the font alone, then sets the line's bottom edge kMenuRoom pixels above
// the bottom of the root, keeping x and width. With a font height of 10, a framed line is 15 high,
// so in a root 240 high it lands at y = 203.
void CCommandLine::UpdateHeight()
{
    const int h = GetFontHeight(FontSize()) + 1 + ((flags & kEntryFramed) ? 4 : 0);
    Cbitmap *root = Root();
    const int screenHeight = root && root != this ? root->height : kScreenHeight;
    MoveTo(width, h, x, screenHeight - h - kMenuRoom);
    Relayout();
}

void CCommandLine::SetSizeMode(int mode)
{
    // Both bits are cleared first, so at most one size flag remains; a mode other than small or
    // large falls back to the system text size.
    flags &= ~(kEntrySmall | kEntryLarge);
    if (mode == kEntrySizeSmall)
        flags |= kEntrySmall;
    else if (mode == kEntrySizeLarge)
        flags |= kEntryLarge;
    UpdateHeight();
}

// ---- slots -------------------------------------------------------------------------

bool CCommandLine::Copy(TTextBuffer &buffer)
{
    AppendToTextBuffer(Text(), buffer);
    return true;
}

namespace {

int TextWidth(const char16_t *text, int count, int size)
{
    int w = 0;
    MeasureText(text, &w, nullptr, size, 1 << 30, count, false, false, false);
    return w;
}

} // namespace

void CCommandLine::Paint()
{
    // The hook runs twice: with true before drawing, where returning true replaces all the drawing
    // below and skips the second call, and with false once the line is drawn.
    if (paintHook && paintHook(this, true))
        return;
    const std::uint16_t foreground = ThemeColour(kThemeText), back = ThemeColour(kThemeBackground);
    int left = 0, top = 0, right = width, bottom = height;
    if (flags & kEntryFramed) {
        Rect(0, 0, width, height, foreground, back);
        left = top = 2;
        right = width - 2;
        bottom = height - 2;
    } else if (flags & kEntryTopRule) {
        HLine(0, width - 1, 0, foreground, 255);
        Rect(0, 1, width, height - 1, back, back);
        top = 1;
    } else {
        Rect(0, 0, width, height, back, back);
    }
    const int contentWidth = std::max(right - left, 0);
    const bool focused = IsFocusWindow(this);

    if (tree) {
        EntryTreeHooks().setViewSize(tree, contentWidth, std::max(bottom - top, 0));
        EntryTreeHooks().draw(tree, this, left, top, left, top, right - 1, bottom - 1, foreground);
        // The cursor belongs to the desktop and is shared, so a line without the focus neither
        // shows nor hides it.
        if (focused && g_desktop) {
            if (flags & kEntryCursorShown) {
                int cx = 0, cy = 0, ch = 0;
                EntryTreeHooks().cursorBox(tree, cx, cy, ch);
                g_desktop->ShowCursor(left + cx, top + cy, std::max(ch, 1), true);
            } else {
                g_desktop->HideCursor();
            }
        }
    } else {
        const int size = FontSize();
        const int lineHeight = GetFontHeight(size);
        const char16_t *shown = Text();
        const int length = PaintUnitCount(shown);
        // Both offsets are brought back inside the current text before use, since shown +
        // firstShown and the lengths below rely on them.
        cursor = std::clamp(cursor, 0, length);
        firstShown = std::clamp(firstShown, 0, length);
        if (focused) {
            // Keep the cursor inside the width; a scrolled start shows "…".
            firstShown = std::min(firstShown, cursor);
            const int ellipsis = TextWidth(kEllipsis, 1, size);
            // Scrolls one unit at a time until the text before the cursor, plus the ellipsis once
            // scrolled, is narrower than the content. With 6-pixel units and ellipsis, a width of
            // 60 and the cursor at 12, it stops at firstShown 4, where 6 + 48 = 54. It ends at the
            // cursor at the latest.
            while (firstShown < cursor &&
                   (firstShown > 0 ? ellipsis : 0) + TextWidth(shown + firstShown, cursor - firstShown, size) >=
                       contentWidth)
                ++firstShown;
        }
        const int textLeft = left + (firstShown > 0 ? TextWidth(kEllipsis, 1, size) : 0);
        // Pixel position of a unit's left edge; units scrolled off to the left all map to
        // textLeft.
        auto xOf = [&](int index) {
            return textLeft + TextWidth(shown + firstShown, std::max(index - firstShown, 0), size);
        };
        if (HasMarkedSelection() && length > 0) {
            // The later end is inclusive, hence xOf(b + 1): ends 4 and 2 highlight units 2, 3 and
            // 4. The clamp also takes an end equal to length, which SelectionAll sets. The length
            // test above keeps the upper bound from being -1.
            const int a = std::clamp(std::min(selectionStart, selectionEnd), 0, length - 1);
            const int b = std::clamp(std::max(selectionStart, selectionEnd), 0, length - 1);
            selectionPixelStart = std::clamp(xOf(a), left, right);
            selectionPixelEnd = std::clamp(xOf(b + 1), left, right);
            if (selectionPixelEnd > selectionPixelStart)
                Rect(selectionPixelStart, top, selectionPixelEnd - selectionPixelStart,
                     std::min(lineHeight, bottom - top), ThemeColour(kThemeSelection), ThemeColour(kThemeSelection));
        }
        // Zero when the ellipsis alone fills the content, in which case the text is not drawn.
        const int field = std::clamp(right - textLeft, 0, 0x1FE);
        if (firstShown > 0)
            DrawText(kEllipsis, left, top, TextOptions(0x1FE, size, foreground, back));
        if (field > 0)
            DrawText(shown + firstShown, textLeft, top, TextOptions(field, size, foreground, back));
        if (focused && g_desktop) {
            if (flags & kEntryCursorShown)
                g_desktop->ShowCursor(std::min(xOf(cursor), right - 1), top, lineHeight, true);
            else
                g_desktop->HideCursor();
        }
    }
    if (paintHook)
        paintHook(this, false);
}
