// The expression list's life, layout, cursor movement and soft menus.
#include "Tamsk/ui/lists/expression_list.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

namespace {

constexpr std::uint32_t kStringEdit = 13;
constexpr std::uint32_t kStringChoose = 14;
constexpr std::uint32_t kStringCheckKey = 15;
constexpr std::uint32_t kStringCheckGlyph = 16;
constexpr std::uint32_t kStringShow = 87;
constexpr std::uint32_t kStringEval = 445;
constexpr std::uint32_t kTextbookFlag = 0x4;

// A null text counts as width 0, so callers can pass on whatever a string source gives them.
int WidthOf(const char16_t *text, int sizeIndex)
{
    int width = 0;
    if (text)
        MeasureText(text, &width, nullptr, sizeIndex, 0x7FFF, 127, false, false, false);
    return width;
}

bool Textbook()
{
    // Both services are tested along with the setting, because Relayout calls them without a
    // further check once this is true.
    return (HomeSettingsFlags() & kTextbookFlag) && UiServices().equationTree && UiServices().equationHeight;
}

const TEQListCell *Current(CEQList *list)
{
    return list ? list->CellOf(list->cell) : nullptr;
}

// The list whose menu is on screen: the focused one, or the one under a
// drop-down opened from its current cell (the drop-down keeps the list's menu).
CEQList *MenuList()
{
    if (CEQList *list = FocusedList())
        return list;
    // A drop-down takes the focus away from the list, so the way back goes through its root
    // chooser to the window that owns it.
    auto *box = g_desktop ? dynamic_cast<CChoose2 *>(g_desktop->Focus()) : nullptr;
    CChoose2 *root = box ? box->GetRootChooser() : nullptr;
    return root ? dynamic_cast<CEQList *>(root->GetOwnerWindow()) : nullptr;
}

const char16_t *EditLabel(const TMenuKey *)
{
    const TEQListCell *c = Current(MenuList());
    // A missing list or cell falls back to the edit label.
    return UiString(c && c->kind == kCellChoice ? kStringChoose : kStringEdit);
}

const char16_t *CheckLabel(const TMenuKey *)
{
    CEQList *list = MenuList();
    // The label is blank when mayCheck refuses the current cell. A description without mayCheck
    // allows every cell.
    if (list && list->description->mayCheck && !list->description->mayCheck(list->row, list->cell))
        return u"";
    return UiString(kStringCheckKey);
}

const char16_t *ShowLabel(const TMenuKey *)
{
    CEQList *list = MenuList();
    const TEQListCell *c = Current(list);
    // A description with a finish callback turns this key into Cancel and the next one into OK, on
    // choice cells too, so it is tested before the cell kind. ShowKey and EvalKey make the same
    // choice and must stay in step.
    if (list && list->description->finish)
        return UiString(kStringCancel);
    return c && c->kind == kCellChoice ? u"" : UiString(kStringShow);
}

const char16_t *EvalLabel(const TMenuKey *)
{
    CEQList *list = MenuList();
    const TEQListCell *c = Current(list);
    if (list && list->description->finish)
        return UiString(kStringOk);
    return c && c->kind == kCellChoice ? u"" : UiString(kStringEval);
}

void EditKey(const TMenuKey *, int)
{
    // The key actions ask FocusedList and not MenuList: while a drop-down has the focus, the
    // labels still show but these actions do nothing.
    if (CEQList *list = FocusedList())
        list->EditCurrent();
}
void CheckKey(const TMenuKey *, int)
{
    if (CEQList *list = FocusedList())
        list->ToggleCheck();
}
void ShowKey(const TMenuKey *, int)
{
    if (CEQList *list = FocusedList()) {
        if (list->description->finish)
            list->Finish(false);
        else
            list->ShowCurrent();
    }
}
void EvalKey(const TMenuKey *, int)
{
    if (CEQList *list = FocusedList()) {
        if (list->description->finish)
            list->Finish(true);
        else
            list->EvaluateCurrent();
    }
}
void EditCancelKey(const TMenuKey *, int)
{
    if (CEQList *list = FocusedList())
        list->EndEdit();
}
void EditOkKey(const TMenuKey *, int)
{
    if (CEQList *list = FocusedList())
        list->CommitEdit();
}

const TMenuKey kEditKey{EditLabel, 0, {}, EditKey, nullptr};
const TMenuKey kCheckKey{CheckLabel, 0, {}, CheckKey, nullptr};
const TMenuKey kShowKey{ShowLabel, 0, {}, ShowKey, nullptr};
const TMenuKey kEvalKey{EvalLabel, 0, {}, EvalKey, nullptr};
const TMenuKey kEditCancel{nullptr, kStringCancel, {}, EditCancelKey, nullptr};
const TMenuKey kEditOk{nullptr, kStringOk, {}, EditOkKey, nullptr};

} // namespace

// During an edit the entry line holds the focus and remembers the list as its previous focus.
// Following that link keeps the list's edit keys working.
CEQList *FocusedList()
{
    Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
    if (auto *list = dynamic_cast<CEQList *>(focus))
        return list;
    if (auto *line = dynamic_cast<CCommandLine *>(focus))
        return dynamic_cast<CEQList *>(line->previousFocus);
    return nullptr;
}

// The three counts and the cell table must be present, and one row may hold at most 256 cells: 64
// cells on 4 lines fit, 65 on 4 do not.
bool EQListDescriptionFits(const TEQListDesc &d)
{
    return d.rows > 0 && d.cellsPerLine > 0 && d.linesPerRow > 0 && d.cells &&
           int(d.cellsPerLine) * int(d.linesPerRow) <= 256;
}

CEQList *TEQListDesc::CreateList(bool takeFocus) const
{
    if (!EQListDescriptionFits(*this))
        return nullptr;
    // The layout stores the address of this pointer, so it is static to outlive the call, and it
    // is set anew each time to follow the current desktop.
    static Cbitmap *s_parent = nullptr;
    s_parent = g_desktop;
    const TLayout layout{&s_parent, 0, 0, kScreenWidth, 219};
    auto *list = new (std::nothrow) CEQList(layout, this, takeFocus);
    // The constructor cannot return an error; null lineHeights is its sign that memory ran out.
    if (list && !list->lineHeights) {
        delete list;
        return nullptr;
    }
    return list;
}

// Keeps the description by pointer, so it must outlive the list. The arrays come first, then the
// pushed menu, then the layout, and last the soft keys, which replace the menu just saved.
CEQList::CEQList(const TLayout &layout, const TEQListDesc *desc, bool takeFocus)
    : Cwindow(layout, 0), description(desc)
{
    background = ThemeColour(kThemePopupBackground);
    if (takeFocus && g_desktop) {
        // The old focus is noted before the list joins the front of the desktop, so that the
        // destructor can give it back.
        previousFocus = g_desktop->Focus();
        g_desktop->MoveChild(this, 0);
    }
    const int lines = Lines();
    const int cells = lines * description->cellsPerLine;
    lineHeights = new (std::nothrow) std::uint16_t[std::size_t(lines)]();
    enabled = new (std::nothrow) std::uint8_t[std::size_t(cells)];
    geometry = new (std::nothrow) TGeometry[std::size_t(cells)]();
    // If any array is missing, only lineHeights is cleared, as the mark of failure; the destructor
    // frees the rest. Returning before PushMenu means there is no menu to pop.
    if (!lineHeights || !enabled || !geometry) {
        delete[] lineHeights;
        lineHeights = nullptr;
        return;
    }
    // Every cell starts enabled. This array is the only one not zeroed when allocated, so it has
    // to be filled here.
    std::fill(enabled, enabled + cells, std::uint8_t(1));
    if (Cmenu *menu = SystemMenu()) {
        menu->PushMenu();
        m_menuPushed = true;
    }
    Relayout();
    UpdateSoftKeys();
}

CEQList::~CEQList()
{
    // An edit still borrowing the entry line ends with the list.
    if (CCommandLine *line = SystemCommandLine())
        if (line->previousFocus == this) {
            // A visible edit is closed while the list still exists. The link is then cleared in
            // either case, so the entry line does not keep a pointer to a destroyed list.
            if (!line->IsHidden())
                CloseCommandLineEdit(this);
            line->previousFocus = nullptr;
        }
    delete[] lineHeights;
    delete[] enabled;
    delete[] geometry;
    if (previousFocus && g_desktop) {
        g_desktop->HideCursor();
        // The focus goes back only if the list still holds it; a window that has taken it since
        // then keeps it.
        if (g_desktop->Focus() == this)
            g_desktop->SetFocus(previousFocus);
    }
    // Popped only if the constructor pushed, which keeps the menu stack balanced.
    if (m_menuPushed)
        if (Cmenu *menu = SystemMenu())
            menu->PopMenu(true);
}

// The index runs over the cells of one row, and all rows share the same records. The answer is
// null out of range and may also be null for an empty place in the table, so callers test it.
const TEQListCell *CEQList::CellOf(int c) const
{
    if (c < 0 || c >= CellCount())
        return nullptr;
    return description->cells[c];
}

bool CEQList::Eligible(int r, int c) const
{
    // The cell and row ranges are checked before enabled is indexed; the order of these tests
    // matters.
    const TEQListCell *cellRecord = CellOf(c);
    return cellRecord && cellRecord->selectable && r >= 0 && r < description->rows &&
           enabled[CellIndexInList(r, c)];
}

// The buffer needs limit + 1 characters, as the terminator comes on top. Each diamond becomes the
// last digit of the row number counted from 1: row 0 gives 1, row 9 gives 0 and row 10 gives 1
// again.
void CEQList::LabelText(int r, int c, char16_t *out, int limit) const
{
    out[0] = 0;
    const TEQListCell *cellRecord = CellOf(c);
    if (!cellRecord)
        return;
    const char16_t *text = cellRecord->text ? cellRecord->text(r, c) : UiString(cellRecord->textId);
    int n = 0;
    for (; text && text[n] && n < limit; ++n)
        out[n] = text[n] == u'\u25C7' ? char16_t(u'0' + (r + 1) % 10) : text[n];
    out[n] = 0;
}

int CEQList::MaxScroll() const
{
    // With a window height of 219, content of 400 and a font height of 10 this gives 10 + 400 -
    // 219 + 20 = 211. Content that fits gives 0.
    return std::max(GetFontHeight(3) + contentHeight - height + 20, 0);
}

// Works in two passes. The first finds line heights and fixed widths, the second places the cells;
// they cannot be merged, because the total height decides on the scroll bar and the bar narrows
// every line.
void CEQList::Relayout()
{
    if (!lineHeights)
        return;
    const int checkWidth = WidthOf(UiString(kStringCheckGlyph), 4) + 3;
    const int fh4 = GetFontHeight(4);
    const int perLine = description->cellsPerLine;
    const bool textbook = Textbook();
    contentHeight = 0;
    // Widths (0: share) of the current line's cells, kept per cell in geometry.
    for (int r = 0; r < description->rows; ++r)
        for (int j = 0; j < description->linesPerRow; ++j) {
            const int line = r * description->linesPerRow + j;
            int lineHeight = fh4 + 6;
            for (int k = 0; k < perLine; ++k) {
                const int c = j * perLine + k;
                TGeometry &g = geometry[CellIndexInList(r, c)];
                // Width 0 marks a cell that takes a share of the line, so old values must go
                // before each new layout.
                g = {0, 0};
                const TEQListCell *cellRecord = CellOf(c);
                if (!cellRecord)
                    continue;
                if (cellRecord->kind == kCellLabel) {
                    char16_t text[20];
                    // Nineteen characters and the terminator fill the buffer exactly.
                    LabelText(r, c, text, 19);
                    g.width = std::uint16_t(WidthOf(text, 3) + 2);
                } else if (cellRecord->kind == kCellExpression && textbook && cellRecord->getText) {
                    const char16_t *text = cellRecord->getText(r, c, 1);
                    if (text && text[0])
                        if (void *tree = UiServices().equationTree(text)) {
                            const int h = UiServices().equationHeight(tree);
                            // The tallest expression sets the line height, with 6 pixels added.
                            // The value is capped because heights are stored in 16 bits.
                            if (h + 6 >= lineHeight)
                                lineHeight = std::min(h + 6, 0xFFFF);
                        }
                } else if (cellRecord->kind == kCellCheck && cellRecord->widthShare == 0) {
                    g.width = std::uint16_t(checkWidth);
                }
            }
            lineHeights[line] = std::uint16_t(lineHeight);
            contentHeight += lineHeight;
        }
    // Content may have become shorter, so an old scroll position is pulled back to the new
    // maximum.
    scroll = std::min(scroll, MaxScroll());
    scrollBar = height - GetFontHeight(SystemTextSize()) - 20 < contentHeight;

    const int full = width - (scrollBar ? 5 : 0);
    for (int r = 0; r < description->rows; ++r)
        for (int j = 0; j < description->linesPerRow; ++j) {
            const int base = j * perLine;
            int free = full, shares = 0;
            for (int k = 0; k < perLine; ++k) {
                const TEQListCell *cellRecord = CellOf(base + k);
                if (!cellRecord)
                    continue;
                // Fixed widths come off the free space, and the remaining cells add up their
                // shares. With 280 pixels free and shares 1 and 3 the cells get 70 and 210.
                const TGeometry &g = geometry[CellIndexInList(r, base + k)];
                if (g.width)
                    free -= g.width;
                else
                    shares += cellRecord->widthShare;
            }
            // The walk by order: smallest first (lowest column on ties), then
            // each next order searched from the next column with wrap-around.
            int at = -1;
            for (int k = 0; k < perLine; ++k) {
                const TEQListCell *cellRecord = CellOf(base + k);
                if (cellRecord && (at < 0 || cellRecord->order < CellOf(base + at)->order))
                    at = k;
            }
            int x = 0, rightmost = -1, rightmostX = -1;
            for (int steps = 0; at >= 0 && steps < perLine; ++steps) {
                TGeometry &g = geometry[CellIndexInList(r, base + at)];
                const TEQListCell *cellRecord = CellOf(base + at);
                g.x = std::uint16_t(std::max(x, 0));
                if (g.width) {
                    x += g.width;
                } else {
                    g.width = std::uint16_t(shares > 0 ? std::max(cellRecord->widthShare * std::max(free, 0) / shares, 0) : 0);
                    // The 3 pixel gap after a sharing cell is not taken from the free space; the
                    // last adjustment of the rightmost cell makes up for it.
                    x += g.width + 3;
                }
                // On equal positions the cell placed later wins.
                if (g.x >= rightmostX) {
                    rightmostX = g.x;
                    rightmost = at;
                }
                // Orders have to follow each other without a gap. With 0, 1 and 3 the walk stops
                // after 1, and the third cell keeps x 0.
                const int wanted = cellRecord->order + 1;
                int found = -1;
                for (int d = 1; d <= perLine; ++d) {
                    const int k = (at + d) % perLine;
                    const TEQListCell *next = CellOf(base + k);
                    if (next && next->order == wanted) {
                        found = k;
                        break;
                    }
                }
                at = found;
            }
            // The rightmost cell is stretched or cut to meet the edge. In a window 320 wide with
            // the cell at x 108, it becomes 210 wide, or 205 beside a scroll bar.
            if (rightmost >= 0) {
                TGeometry &g = geometry[CellIndexInList(r, base + rightmost)];
                g.width = std::uint16_t(std::max(width - g.x - (scrollBar ? 7 : 2), 0));
            }
        }
    flags |= kFlagNeedsRepaint;
}

// Adds the heights of the lines above. Passing the number of lines gives the full content height,
// which ScrollToCurrent uses for the bottom of the last line.
int CEQList::LineTop(int line) const
{
    int top = 0;
    for (int i = 0; i < line && i < Lines(); ++i)
        top += lineHeights[i];
    return top;
}

void CEQList::ScrollToCurrent()
{
    // Turns row and cell into a line number: row 2 with 2 lines per row and cell 5 with 4 cells
    // per line give 4 + 1 = 5.
    const int n = row * description->linesPerRow + cell / description->cellsPerLine;
    // A line above the view, or cut at its top, is aligned with the top; one below is scrolled
    // just far enough to show its lower edge. A line fully in view leaves the scroll alone.
    if (n < firstVisible || (n == firstVisible && firstCut)) {
        scroll = LineTop(n);
    } else if (n > lastVisible || (n == lastVisible && lastCut)) {
        scroll = std::max(LineTop(n + 1) + GetFontHeight(3) - height + 20, 0);
    }
    flags |= kFlagNeedsRepaint;
}

void CEQList::UpdateSoftKeys()
{
    const TEQListCell *c = CellOf(cell);
    if (c && c->kind == kCellExpression)
        flags &= ~kFlagNoText;
    else
        flags |= kFlagNoText;
    // Both menus are rebuilt from their defaults each time, so keys added for the previous cell
    // disappear.
    m_menu = TMenuDef{{&kEditKey, &kCheckKey, &BlankMenuKey(), &BlankMenuKey(), &kShowKey, &kEvalKey}, 0, nullptr};
    m_editMenu = TMenuDef{{&BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &kEditCancel, &kEditOk},
                          0, nullptr};
    // The table must hold four entries, of which null ones keep the default. The first two go to
    // places 2 and 3 of both menus, the last two to places 0 and 1 of the edit menu.
    if (c && c->extraKeys) {
        for (int i = 0; i < 2; ++i)
            if (c->extraKeys[i])
                m_menu.keys[2 + i] = c->extraKeys[i];
        for (int i = 0; i < 2; ++i)
            if (c->extraKeys[2 + i])
                m_editMenu.keys[i] = c->extraKeys[2 + i];
        for (int i = 0; i < 2; ++i)
            if (c->extraKeys[i])
                m_editMenu.keys[2 + i] = c->extraKeys[i];
    }
    CCommandLine *line = SystemCommandLine();
    // While the entry line is open for this list, the menu on screen is left alone; replacing it
    // would take away the keys that end the edit.
    const bool editing = line && line->previousFocus == this && !line->IsHidden();
    if (!editing)
        SetSystemMenu(&m_menu);
    // Labels depend on the current cell, so the menu is repainted even when the menu set is the
    // same one as before.
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

// Directions 2 and 3 go forward and back through the cells of one row; 1 goes down a line and any
// other value goes up. Both ways wrap around and skip cells that are not eligible. If nothing is
// found, the cursor and the menus stay as they are.
void CEQList::Move(int fromRow, int fromCell, int direction)
{
    const int perLine = description->cellsPerLine;
    const int linesPerRow = description->linesPerRow;
    const int n = CellCount();
    const int rows = description->rows;
    int newRow = fromRow, newCell = -1;
    if (direction == 2 || direction == 3) {
        // Adding n - 1 modulo n is a step back without negative numbers: with 6 cells, from cell
        // 2, (2 + 5) % 6 is 1.
        const int step = direction == 2 ? 1 : n - 1;
        for (int i = 1; i <= n; ++i) {
            const int c = (fromCell + step * i) % n;
            if (Eligible(fromRow, c)) {
                newCell = c;
                break;
            }
        }
        if (newCell < 0 || newCell == fromCell)
            return;
    } else {
        const int totalLines = rows * linesPerRow;
        const TEQListCell *fromRecord = CellOf(fromCell);
        int referenceX = fromRecord ? geometry[CellIndexInList(fromRow, fromCell)].x : 0;
        int line = fromRow * linesPerRow + fromCell / perLine;
        // The last try is the starting line itself, so the search ends even when no other line has
        // an eligible cell.
        for (int i = 0; i < totalLines; ++i) {
            line = direction == 1 ? (line + 1) % totalLines : (line + totalLines - 1) % totalLines;
            const int r = line / linesPerRow, base = (line % linesPerRow) * perLine;
            int best = -1, bestDistance = INT_MAX;
            for (int k = 0; k < perLine; ++k)
                if (Eligible(r, base + k)) {
                    const int d = std::abs(geometry[CellIndexInList(r, base + k)].x - referenceX);
                    // Strictly smaller, so of two equally near cells the one with the lower index
                    // is taken.
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = base + k;
                    }
                }
            if (best >= 0) {
                newRow = r;
                newCell = best;
                break;
            }
            // After a line without a target, the search goes on from that line's first cell and no
            // longer from the original column.
            referenceX = CellOf(base) ? geometry[CellIndexInList(r, base)].x : 0;
        }
        if (newCell < 0)
            return;
    }
    // Row and cell change together before the two calls below, since both read them.
    row = newRow;
    cell = newCell;
    ScrollToCurrent();
    UpdateSoftKeys();
}

void CEQList::Refresh()
{
    flags |= kFlagNeedsRepaint;
}

int CEQList::GetHelpTopic()
{
    const TEQListCell *c = CellOf(cell);
    if (c && c->kind == kCellChoice) {
        // A callback for the choices wins over the fixed list. A list that inherits its topic
        // falls through to the topic of the whole description.
        const TChooseItem *list = c->choicesFn ? c->choicesFn(row, cell) : c->choices;
        if (list && list->HelpTopic() != kHelpInherit)
            return list->HelpTopic();
    }
    return int(description->helpTopic);
}

// Answers true even when nothing was added, as for labels or a missing cell. A check cell without
// a checkState callback is copied as FALSE.
bool CEQList::Copy(TTextBuffer &buffer)
{
    const TEQListCell *c = CellOf(cell);
    if (!c)
        return true;
    if (c->kind == kCellExpression && c->getText) {
        const char16_t *text = c->getText(row, cell, 1);
        AppendToTextBuffer(text ? text : u"", buffer);
    } else if (c->kind == kCellCheck) {
        AppendToTextBuffer(c->checkState && c->checkState(row, cell) ? u"TRUE" : u"FALSE", buffer);
    } else if (c->kind == kCellChoice && c->getTextInto) {
        // One more than the 128 characters offered, which leaves room for a terminator. A null
        // answer adds nothing.
        char16_t text[129] = {};
        if (const char16_t *written = c->getTextInto(row, cell, text, 128))
            AppendToTextBuffer(written, buffer);
    }
    return true;
}

std::uint16_t CEQList::GetRowColour(CChoose2 *box)
{
    // With a box the question is about the current cell; without one it is about the cell in
    // paintedRow and paintedCell, which may be a different one.
    const TEQListCell *c = CellOf(box ? cell : paintedCell);
    if (c && c->rowColour)
        return c->rowColour(box ? row : paintedRow, 0);
    return ThemeColour(kThemeText);
}

void CEQList::SetRowColour(std::uint32_t value, Cwindow *window)
{
    auto *list = dynamic_cast<CEQList *>(window);
    if (!list)
        return;
    const TEQListCell *c = list->CellOf(list->cell);
    // The colour travels through the ordinary setChoice callback with the top bit set, so 0x001F
    // arrives as 0x8000001F. The callback must mask that bit off to get the value back.
    if (c && c->kind == kCellChoice && c->setChoice)
        c->setChoice(list->row, list->cell, value | 0x80000000u);
}
