// Painting the input form: title, free labels, check boxes, choose fields,
// edit fields, the current field's frame and its help line.
#include "Tamsk/ui/forms/input_form.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/drawing/scroll_bar.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/text/wrapped_line.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Draws the current page from its description in page and its live values in state. Paint goes
// from title and background through labels, check boxes, choose fields and edit fields to the
// frame and help line of the current field, so later parts lie on top. Painting also leaves data
// for input: DrawLabel stores where a label begins and DrawFreeLabel how far it can scroll, and
// OnPointer reads both. FormatViewTitle is a separate helper that builds a title around the app's
// name.
constexpr std::uint32_t kStringCheckGlyph = 16;

// Null text counts as width 0.
int WidthOf(const char16_t *text, int sizeIndex)
{
    int width = 0;
    if (text)
        MeasureText(text, &width, nullptr, sizeIndex, 0x7FFF, 127, false, false, false);
    return width;
}

// The check box follows the font: a mark 10 pixels wide gives a square of 14.
int SquareSide()
{
    return WidthOf(UiString(kStringCheckGlyph), 4) + 4;
}

} // namespace

// Fills the last 15 pixels before right. OnPointer uses the same width for the part that opens the
// list, so the two must change together.
void DrawChooseArrow(Cwindow *window, int right, int top, int height)
{
    const int x = right - 15;
    window->Rect(x, top, 15, height, ThemeColour(kThemeUnfocusedSelection), ThemeColour(kThemeUnfocusedSelection));
    if (HasGlyph(u'\u25BE')) {
        window->DrawText(u"\u25BE", right - 12, top + 1, TextOptions(12, 4, ThemeColour(kThemeSelection)));
        window->DrawText(u"\u25BE", right - 13, top, TextOptions(12, 4, ThemeColour(kThemeGrey)));
        return;
    }
    // A small down-pointing triangle, shadow first.
    const int cy = top + height / 2 - 2;
    // Without the glyph, four lines shrink from x + 4..x + 10 to the single point x + 7. The first
    // pass, one pixel right and down, is the shadow that the second partly covers.
    for (int pass = 0; pass < 2; ++pass) {
        const int ox = pass == 0 ? 1 : 0, oy = pass == 0 ? 1 : 0;
        const std::uint16_t colour = ThemeColour(pass == 0 ? kThemeSelection : kThemeGrey);
        for (int i = 0; i < 4; ++i)
            window->HLine(x + 4 + i + ox, x + 10 - i + ox, cy + i + oy, colour, 255);
    }
}

// Sets the label to end 4 pixels before the field. The kinds here are 1, 2 and 3 for check, choose
// and edit, with 0 used for free labels. A hook that returns true takes over the drawing, and the
// stored left edge is then not updated here.
void Cdialog::DrawLabel(const TDialogText *label, int kind, int index, int fx, int fy, int, bool colon)
{
    if (page->labelHook && page->labelHook(this, label, kind, index, fx, fy, 0, colon))
        return;
    const char16_t *text = label ? DialogTextOf(*label, this, index) : nullptr;
    std::uint16_t *store = kind == 1 ? state->checkLabelX : kind == 2 ? state->chooseLabelX : state->editLabelX;
    if (!text || !text[0]) {
        // With no label the tap area still needs a left edge, so one just before the field is
        // stored.
        store[index] = std::uint16_t(std::max(fx - 2, 0));
        return;
    }
    const int colonWidth = colon ? WidthOf(u":", 3) : 0;
    const int right = fx - 4 - colonWidth;
    const int room = std::max(right, 0);
    int width = 0;
    MeasureText(text, &width, nullptr, 3, room, 127, false, false, false);
    // With fx 100, a colon of 3 and a text of 40, right is 93 and left is 53. Text too wide for
    // the room starts at 0 and is cut with an ellipsis.
    const int left = std::max(right - width, 0);
    store[index] = std::uint16_t(left);
    // Centres the smaller label font on the height of the field's text line.
    const int ty = fy + (GetFontHeight(4) - GetFontHeight(3)) / 2;
    const int end = DrawText(text, left, ty, TextOptions(room - left > 0 ? room - left : 1, 3,
                                                          ThemeColour(kThemeText), 0, text_option::kEllipsis));
    // Placed where the drawn text ended, so the colon also follows a shortened label closely.
    if (colon)
        DrawText(u":", end, ty, TextOptions(colonWidth + 1, 3, ThemeColour(kThemeText)));
}

// Draws a label of its own, either as one line or, if lines is set, as a wrapped box that can
// scroll.
void Cdialog::DrawFreeLabel(int index)
{
    const TDialogLabel &label = page->labels[index];
    const char16_t *text = DialogTextOf(label.text, this, index);
    if (page->labelHook && page->labelHook(this, &label.text, 0, index, label.x, label.y, label.width, false))
        return;
    if (!text)
        return;
    const int fh3 = GetFontHeight(3);
    if (label.lines == 0) {
        // One line: a line break in the text shows as a space.
        std::u16string line(text);
        std::replace(line.begin(), line.end(), u'\n', u' ');
        DrawText(line.c_str(), label.x, label.y,
                 TextOptions(label.width, 3, ThemeColour(kThemeText), 0,
                             text_option::kEllipsis | ((label.flags & 1) ? text_option::kCentre : 0)));
        return;
    }
    std::vector<TTextLine> lines;
    // Five pixels at the right are kept for the scroll bar whether or not it is shown, so the
    // wrapping doesn't depend on the number of lines.
    WrapTextLines(text, lines, std::max(label.width - 5, 1), 3, false, false, false, 4096);
    const int n = int(label.lines);
    int maxScroll = 0;
    // The range is the height of the lines that don't fit: 8 lines in a box of 5, each 14 high,
    // give 42.
    if (int(lines.size()) > n)
        maxScroll = (int(lines.size()) - n) * fh3;
    state->labelScroll[index][0] = std::uint16_t(std::min(maxScroll, 0xFFFF));
    // An offset kept from a longer text is pulled back into the new range.
    int scroll = std::min(int(state->labelScroll[index][1]), maxScroll);
    state->labelScroll[index][1] = std::uint16_t(scroll);
    if (maxScroll > 0)
        DrawScrollBar(this, label.x + label.width - 5, label.y, n * 16, int(lines.size()) * fh3, scroll, n * fh3,
                      ThemeColour(kThemeSeparator));
    const int boxBottom = label.y + n * fh3;
    // Until PopGeometry, positions count from the box's corner. The loop must leave by break, not
    // return, or the geometry would stay pushed.
    PushGeometry(label.width, n * fh3, x + label.x, y + label.y);
    const int first = scroll / fh3;
    for (int i = first; i < int(lines.size()); ++i) {
        const int ly = (i - first) * fh3 - scroll % fh3;
        if (label.y + ly >= boxBottom)
            break;
        std::u16string line(text + lines[i].start, std::size_t(DrawnLineLength(text, lines[i])));
        DrawText(line.c_str(), 0, ly, TextOptions(label.width - 5, 3, ThemeColour(kThemeText)));
    }
    PopGeometry();
}

void Cdialog::Paint()
{
    const int fh4 = GetFontHeight(4), fh3 = GetFontHeight(3), fhS = GetFontHeight(SystemTextSize());
    char16_t titleBuffer[64] = {};
    // userData has two roles: an argument for the title callback if there is one, or else the
    // string id of the title. The room of 63 leaves the last element as terminator.
    const char16_t *title = page->title ? page->title(this, page->userData, titleBuffer, 63)
                                        : UiString(page->userData);
    DrawWindowTitle(this, title ? title : u"", nullptr, true);
    Rect(0, 20, width, height - 20, ThemeColour(kThemePopupBackground), ThemeColour(kThemePopupBackground));

    for (std::uint32_t i = 0; i < page->labelCount; ++i)
        if (state->visible[kVisibleLabels] & (1u << i)) {
            drawnLabel = int(i);
            DrawFreeLabel(int(i));
        }
    drawnLabel = -1;

    const int side = SquareSide();
    for (std::uint32_t i = 0; i < page->checkCount; ++i) {
        if (!IsVisible(kDialogCheck, i))
            continue;
        const TDialogCheck &check = page->checks[i];
        // The square is set from the bottom of the text line, so it stays level with the text when
        // the mark's width changes.
        Rect(check.x - 1, check.y + fh4 - side - 1, side, side, ThemeColour(kThemeSeparator),
             ThemeColour(kThemeBackground));
        if ((state->checkBits >> i) & 1)
            DrawText(UiString(kStringCheckGlyph), check.x + 1, check.y, TextOptions(side, 4, ThemeColour(kThemeText)));
        // Bit 0 of radio drops the colon after the label.
        DrawLabel(&check.label, 1, int(i), check.x, check.y, 0, !(check.radio & 1));
    }

    for (std::uint32_t i = 0; i < page->chooseCount; ++i) {
        if (!IsVisible(kDialogChoose, i))
            continue;
        const TDialogChoose &choose = page->chooses[i];
        Rect(choose.x - 1, choose.y - 1, choose.width + 2, fh4 + 2, ThemeColour(kThemeSeparator),
             ThemeColour(kThemeBackground));
        DrawChooseArrow(this, choose.x + choose.width, choose.y, fh4);
        if (choose.list) {
            const int choice = int(state->choices[i]);
            // A choice without an item leaves the field blank. The item gets 15 pixels less than
            // the field, which keeps it clear of the arrow.
            if (const TChooseItem *item = choose.list->ItemAt(choice))
                DrawItem(item, this, choose.x, choose.y, choose.width - 15, fh4,
                         SystemTextSize() | draw_flag::kNoLabel | draw_flag::kOnBackground, choice);
        }
        DrawLabel(&choose.label, 2, int(i), choose.x, choose.y, 0, true);
    }

    for (std::uint32_t i = 0; i < page->editCount; ++i) {
        if (!IsVisible(kDialogEdit, i))
            continue;
        const TDialogEdit &edit = page->edits[i];
        Rect(edit.x - 2, edit.y - 1, edit.width + 4, fh4 + 2, ThemeColour(kThemeSeparator),
             ThemeColour(kThemeBackground));
        // One bit for each edit field; OnKey clears them all at the next key the page doesn't
        // take.
        if ((highlight >> i) & 1)
            Rect(edit.x, edit.y, edit.width, fh4, ThemeColour(kThemeUnfocusedSelection),
                 ThemeColour(kThemeUnfocusedSelection));
        if (const char16_t *text = state->texts[i])
            DrawText(text, edit.x, edit.y + (fh4 - fhS) / 2,
                     TextOptions(edit.width, SystemTextSize(), ThemeColour(kThemeText), 0,
                                 text_option::kEllipsis |
                                     ((edit.flags & dialog_edit::kRightAligned) ? text_option::kRight : 0)));
        DrawLabel(&edit.label, 3, int(i), edit.x, edit.y, 0, !(edit.flags & dialog_edit::kNoColon));
    }

    // There is no frame or help line while the current field is hidden or its index is past the
    // page's count.
    if (HasFields() && state->currentIndex < page->CountOf(state->currentKind) &&
        IsVisible(state->currentKind, state->currentIndex)) {
        const std::uint32_t kind = state->currentKind, index = state->currentIndex;
        int fx, fy, fw, fh;
        FieldBox(kind, index, fx, fy, fw, fh);
        // FieldBox gives check boxes the height of the smaller font, so the height is set anew
        // here, and for a check box all but x is taken from the drawn square.
        fh = fh4;
        if (kind == kDialogCheck) {
            fy = fy + fh4 - side - 1;
            fw = side - 2;
            fh = side - 2;
        }
        const std::uint16_t text = ThemeColour(kThemeText);
        // The line ends are inclusive, hence the - 1. Two outlines, one pixel apart, make a border
        // two pixels thick.
        auto frame = [&](int rx, int ry, int w, int h) {
            HLine(rx, rx + w - 1, ry, text, 255);
            HLine(rx, rx + w - 1, ry + h - 1, text, 255);
            VLine(rx, ry, ry + h - 1, text, 255);
            VLine(rx + w - 1, ry, ry + h - 1, text, 255);
        };
        frame(fx - 1, fy - 1, fw + 2, fh + 2);
        frame(fx - 2, fy - 2, fw + 4, fh + 4);

        int lowest = 0;
        for (std::uint32_t k = kDialogCheck; k <= kDialogEdit; ++k)
            for (std::uint32_t i = 0; i < page->CountOf(k); ++i)
                if (IsVisible(k, i)) {
                    int bx, by, bw, bh;
                    FieldBox(k, i, bx, by, bw, bh);
                    lowest = std::max(lowest, by + (k == kDialogChoose ? fhS : fh4) + 1);
                }
        // Help is shown if no visible field reaches the last text row. With height 220 and a row
        // of 14 the limit is 206, so a 16-pixel edit field at y 190, ending at 207, suppresses it.
        if (lowest < height - fh3) {
            const char16_t *help = nullptr;
            if (kind == kDialogCheck)
                help = page->checks[index].helpText ? page->checks[index].helpText : UiString(page->checks[index].helpId);
            else if (kind == kDialogChoose)
                help = page->chooses[index].helpText ? page->chooses[index].helpText
                                                     : UiString(page->chooses[index].helpId);
            else
                help = page->edits[index].helpText ? page->edits[index].helpText : UiString(page->edits[index].helpId);
            if (help)
                DrawText(help, 0, height - fh3, TextOptions(width, 3, ThemeColour(kThemeText), 0, text_option::kEllipsis));
        }
    }
    // Sent last, so that whatever the page draws in response lies on top of the form.
    SendEvent(kDialogPainted, nullptr, 0);
}

// Replaces the first mark in the string with the app's name. Callers must use the returned
// pointer: without a mark, a buffer or a room of at least 2, it is the string itself and the
// buffer stays untouched.
const char16_t *FormatViewTitle(Cwindow *window, std::uint32_t stringId, char16_t *buffer, int room)
{
    const char16_t *text = UiString(stringId);
    if (!text || !buffer || room < 2)
        return text;
    int mark = -1, length = 0;
    for (; text[length]; ++length)
        if (text[length] == u'\u25C7' && mark < 0)
            mark = length;
    if (mark < 0)
        return text;
    // The title without its mark, measured to find how much width is left for the name.
    const std::u16string rest = std::u16string(text, std::size_t(mark)) + std::u16string(text + mark + 1);
    const char16_t *name = UiServices().currentAppName ? UiServices().currentAppName() : nullptr;
    if (!name)
        name = u"";
    auto *form = dynamic_cast<Cdialog *>(window);
    // Windows that aren't forms, and forms without a page, reserve the status space as well.
    const bool statusRoom = !form || !form->page || (form->page->flags & dialog_page::kStatusRoom);
    // At width 320 the title may take 275 pixels; less 46 for the status and 4 spare, a remaining
    // text of 60 leaves 165 for the name.
    const int available = (window ? window->width : kScreenWidth) * 110 / 128 - (statusRoom ? 46 : 0) -
                          WidthOf(rest.c_str(), 3) - 4;
    std::u16string shown = name;
    if (WidthOf(name, 3) > available) {
        int fitted = 0;
        // The ellipsis is paid for before fitting. If not even that much room is left, the count
        // is fitted to width 0.
        const int count = FitText(name, &fitted, 3, false, false, false,
                                  std::max(available - WidthOf(u"\u2026", 3), 0), 127);
        shown = std::u16string(name, std::size_t(count)) + u"\u2026";
    }
    const std::u16string full = std::u16string(text, std::size_t(mark)) + shown + std::u16string(text + mark + 1);
    // At most room - 1 characters are copied, which leaves a place for the terminator.
    const std::size_t n = std::min(full.size(), std::size_t(room - 1));
    std::copy(full.begin(), full.begin() + std::ptrdiff_t(n), buffer);
    buffer[n] = 0;
    return buffer;
}
