/*
 * Builds the note form's three choosers from static records, marks current values in them, and
 * turns a chosen row into an edit of the tree. An opener stores the target callback and shows a
 * list; MenuEvent then receives the box's events, marks the current entry on opening and on a
 * choice closes the boxes and calls Act. Act goes through the public setters, which read the
 * tree's edit state, change one attribute and apply it with the mask for that attribute. Rows are
 * plain indexes shared by the tables, the drawing code and the setters, so the table orders must
 * agree.
 */
#include "Tamsk/eqw/notes/eqw_note_menus.h"

#include "Tamsk/eqw/layout/eqw_note_layout.h"
#include "Tamsk/eqw/notes/eqw_style.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/eqw/tree/eqw_window.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>

// Listed in grid order: the chosen cell's index is used directly as the index here, both when
// filling the grids and in Act.
const std::uint16_t EqwNoteSwatches[EqwNoteSwatchCount] = {
    0x0000, 0x7fff, 0x6318, 0x4210, 0x294a, 0x7c00, 0x7e80, 0x7fe0, 0x7f40, 0x03e0,
    0x03ff, 0x001f, 0x7c1f, 0x4000, 0x4200, 0x0200, 0x0210, 0x0010, 0x4010, 0x027a,
};

namespace {

constexpr std::uint32_t kStringFormat = 555, kStringFontSize = 575, kStringStyle = 579, kStringInsert = 591;
constexpr std::uint32_t kStringAlign = 574, kStringBackground = 1092, kStringForeground = 1093, kStringFormula = 1736;
// Three bits at 15 to 17 of the style word hold the size index, which is why the index has to stay
// within 0 to 7.
constexpr std::uint32_t kSizeBits = 7u << 15;
// Columns times rows must cover EqwNoteSwatchCount: 5 * 4 = 20.
constexpr int kSwatchColumns = 5, kSwatchRows = 4, kSwatchCell = 30;

// Which list a box shows (the userWord of its list; a sub-box copies it).
enum TMenuList : std::uint32_t {
    // Starts at 1 because MenuEvent uses 0 for a box without items.
    kListFormat = 1,
    kListFontSize,
    kListBackground,
    kListForeground,
    kListAlign,
    kListStyle,
    kListInsert,
};

// The toggles: label, the style bit and mask bit they change, or the
// script they set.
struct TToggle {
    const char16_t *label;
    // Zero in the script rows, which change the format's script value and no style bit.
    std::uint32_t bit;
    std::uint32_t mask;
    // Nonzero selects the script path in EqwNoteStyleOn and EqwToggleNoteStyle; 0 means the row
    // works on bit.
    int script;
    // Text options for drawing the label, so that the row previews its own effect.
    std::uint64_t drawn;
};
// The order must be that of TEqwNoteStyle, since a toggle number indexes this table. The two
// script rows share one mask because they set one field: choosing one replaces the other.
constexpr TToggle kToggles[EqwNoteStyleCount] = {
    {u"B", 1u << 10, EqwStateBold, 0, text_option::kBold},
    {u"I", 1u << 11, EqwStateItalic, 0, text_option::kItalic},
    {u"U", 1u << 12, EqwStateUnderline, 0, text_option::kUnderline},
    {u"ABC", 1u << 14, EqwStateStrike, 0, text_option::kStrikeThrough},
    {u"A\u00B2", 0, EqwStateScript, 1, 0},
    {u"A\u2082", 0, EqwStateScript, 2, 0},
};

// Index i stands for 8 + 2 * i pixels, so index 3 is 14 px.
constexpr const char16_t *kSizeTexts[EqwNoteFontSizes] = {u"8 px",  u"10 px", u"12 px", u"14 px",
                                                         u"16 px", u"18 px", u"20 px", u"22 px"};
// "Left", "Center", "Right".
constexpr std::uint32_t kAlignTexts[EqwNoteAlignments] = {558, 557, 559};

// One callback for all choosers, replaced by each Open and kept after the box closes.
TEqwNoteTargetFn g_target = nullptr;

// The editable tree of the note form the open chooser acts on.
CEqw5 *Target()
{
    // The form is asked for anew on each call and no pointer to it is kept, so a form that has
    // gone or turned read-only while a box is open gives null here.
    CEqw5 *window = g_target ? g_target() : nullptr;
    return window && window->tree && window->tree->settings.editable ? window : nullptr;
}

const char16_t *Pick(const char16_t *const *texts, int count, int index)
{
    // An index outside the table gives an empty string, so callers never receive null.
    return index >= 0 && index < count ? texts[index] : u"";
}

const char16_t *SizeText(CChoose2 *, int i) { return Pick(kSizeTexts, EqwNoteFontSizes, i); }
const char16_t *AlignText(CChoose2 *, int i) { return i >= 0 && i < EqwNoteAlignments ? UiString(kAlignTexts[i]) : u""; }
const char16_t *ToggleText(CChoose2 *, int i) { return i >= 0 && i < EqwNoteStyleCount ? kToggles[i].label : u""; }
const char16_t *FormulaText(CChoose2 *, int) { return UiString(kStringFormula); }
const char16_t *FontSizeTitle(CChoose2 *, int) { return UiString(kStringFontSize); }
const char16_t *BackgroundTitle(CChoose2 *, int) { return UiString(kStringBackground); }
const char16_t *ForegroundTitle(CChoose2 *, int) { return UiString(kStringForeground); }
const char16_t *AlignTitle(CChoose2 *, int) { return UiString(kStringAlign); }

// A toggle row: the check mark when it is on, then its label drawn in the
// style it stands for.
bool DrawToggle(const TChooseItem *, Cwindow *window, int x, int y, int w, int h, int drawFlags, int row)
{
    if (!window || row < 0 || row >= EqwNoteStyleCount)
        return false;
    // The font size travels in the low part of the draw flags and has to be masked out before use.
    const int size = drawFlags & draw_flag::kSizeMask;
    std::uint16_t fill = ThemeColour(kThemePopupBackground);
    if (drawFlags & draw_flag::kSelected)
        fill = ThemeColour((drawFlags & draw_flag::kFocused) ? kThemeSelection : kThemeUnfocusedSelection);
    // The row is filled first because all text below is drawn with kNoColour as its background.
    if (w > 0 && h > 0)
        window->Rect(x, y, w, h, fill, fill);
    const std::uint16_t ink = ThemeColour(kThemeText);
    const int top = y + (h - GetFontHeight(size)) / 2;
    const char16_t *check = UiString(kStringCheckMark);
    // The label starts behind the width of a check mark even when the toggle is off, so labels
    // line up in all rows.
    int textX = x + TextWidth(check, size) + 1;
    CEqw5 *target = Target();
    // The state is read from the tree at each paint, not cached in the record. The field width is
    // clamped so that a very narrow row cannot give a negative one.
    if (target && EqwNoteStyleOn(target->tree->GetEditState(), row))
        window->DrawText(check, x + 2, top, TextOptions(std::clamp(w - 2, 0, 0x1FE), size, ink, kNoColour));
    if (!(drawFlags & draw_flag::kNoLabel)) {
        char16_t label[2];
        ShortcutLabel(row, false, 1, label);
        window->DrawText(label, textX, top, TextOptions(kShortcutColumn + 2, 0, ink, kNoColour));
        textX += kShortcutColumn;
    }
    // What is left of the row after check mark and shortcut, less a margin of 2: with x 0, w 100
    // and textX 30 it is 68.
    const int field = std::clamp(x + w - textX - 2, 0, 0x1FE);
    window->DrawText(kToggles[row].label, textX + 2, top, TextOptions(field, size, ink, kNoColour, kToggles[row].drawn));
    // The line sits on the row's top edge, so the first row has none.
    if (row > 0)
        window->HLine(x, x + w - 1, y, ThemeColour(kThemeSeparator), 255);
    return true;
}

const TChooseHandlers kToggleHandlers = {nullptr, DrawToggle, nullptr, nullptr};

// One chooser's records: up to eight entries (or 20 swatches) under a list.
template <int N>
struct TEntries {
    // The pointers refer to items in the same object, so a linked TEntries must not be copied or
    // moved: a copy would still point into the old one.
    TChooseItem items[N];
    const TChooseItem *pointers[N];

    // Makes list the parent of these entries. The userWord set here is what MenuEvent later reads
    // to learn which list was used.
    void Link(TChooseItem &list, std::uint32_t which)
    {
        for (int i = 0; i < N; ++i)
            pointers[i] = &items[i];
        list.sub.items = pointers;
        list.count = N;
        list.userWord = which;
    }
    // Gives all entries one text callback, which tells them apart by the row number it is passed.
    void Texts(TChooseTextFn text, const TChooseHandlers *handlers = nullptr)
    {
        for (TChooseItem &item : items) {
            item.word = ChooseWord(kChooseTextEntry, 0);
            item.sub.text = text;
            item.handlers = handlers;
        }
    }
};

// The records of all choosers as one structure whose parts point at each other: formatList leads
// to format, whose four entries are themselves the lists of sizes, swatches and alignments. It has
// to stay at one address while a box uses it.
struct TMenus {
    TEntries<EqwNoteFontSizes> sizes;
    TEntries<EqwNoteSwatchCount> background, foreground;
    TEntries<EqwNoteAlignments> aligns;
    TEntries<4> format;
    TEntries<EqwNoteStyleCount> toggles;
    TEntries<1> inserts;
    TChooseItem formatList, styleList, insertList;

    TMenus()
    {
        sizes.Texts(SizeText);
        aligns.Texts(AlignText);
        toggles.Texts(ToggleText, &kToggleHandlers);
        inserts.Texts(FormulaText);
        // Both grids get the same colours; they differ only in the list id linked below, which
        // decides between background and text colour.
        for (auto *swatches : {&background, &foreground})
            for (int i = 0; i < EqwNoteSwatchCount; ++i) {
                TChooseItem &cell = swatches->items[i];
                cell.word = ChooseWord(kChooseGridCell, 0);
                cell.handlers = &ColourSwatchHandlers;
                cell.getter.colour = EqwNoteSwatches[i];
            }
        // Format: four sub-lists (two of them swatch grids).
        TChooseItem *subs = format.items;
        subs[0].word = ChooseWord(kChooseList, 0);
        // Sub-list titles come from a callback, while the three top lists name their string id in
        // the word itself.
        subs[0].ownText = FontSizeTitle;
        sizes.Link(subs[0], kListFontSize);
        subs[1].word = ChooseWord(kChooseGrid, 0);
        subs[1].ownText = BackgroundTitle;
        background.Link(subs[1], kListBackground);
        subs[2].word = ChooseWord(kChooseGrid, 0);
        subs[2].ownText = ForegroundTitle;
        foreground.Link(subs[2], kListForeground);
        for (TChooseItem *grid : {&subs[1], &subs[2]}) {
            grid->columns = kSwatchColumns;
            grid->rows = kSwatchRows;
            grid->cellWidth = grid->cellHeight = kSwatchCell;
        }
        subs[3].word = ChooseWord(kChooseList, 0);
        subs[3].ownText = AlignTitle;
        aligns.Link(subs[3], kListAlign);

        formatList.word = ChooseWord(kChooseList, kStringFormat, choose_word::kTitle);
        format.Link(formatList, kListFormat);
        styleList.word = ChooseWord(kChooseList, kStringStyle, choose_word::kTitle);
        toggles.Link(styleList, kListStyle);
        insertList.word = ChooseWord(kChooseList, kStringInsert, choose_word::kTitle);
        inserts.Link(insertList, kListInsert);
    }
};

// Built on first use and then kept until the program ends, so the pointers handed to the boxes
// stay valid. It is const because the boxes share it.
const TMenus &Menus()
{
    static const TMenus menus;
    return menus;
}

// The entry of a sub-box that stands for the current value.
void MarkCurrent(CChoose2 *box, std::uint32_t which)
{
    CEqw5 *target = Target();
    if (!target)
        return;
    const TEqwEditState state = target->tree->GetEditState();
    switch (which) {
    case kListFontSize: box->SetSelectionAndMark(EqwNoteFontSizeOf(state)); break;
    // A run may have a colour that is not in the table, in which case the closest swatch is
    // marked.
    case kListBackground: box->SetSelectionAndMark(EqwNearestNoteSwatch(EqwNoteColourOf(state, true))); break;
    case kListForeground: box->SetSelectionAndMark(EqwNearestNoteSwatch(EqwNoteColourOf(state, false))); break;
    case kListAlign: box->SetSelectionAndMark(std::clamp(state.paragraphAlignment, 0, EqwNoteAlignments - 1)); break;
    // Format, Style and Insert have no single current value; they leave before the scrolling
    // below.
    default: return;
    }
    if (which == kListBackground || which == kListForeground)
        box->ScrollGridToSelection();
    else
        box->ScrollToSelection();
}

// The row must already be within the list, as MenuEvent checks: the swatch table is indexed here
// without a test.
void Act(CEqw5 &window, std::uint32_t which, int row)
{
    CEqw5Tree &tree = *window.tree;
    switch (which) {
    case kListFontSize: EqwSetNoteFontSize(tree, row); break;
    case kListBackground: EqwSetNoteColour(tree, true, EqwNoteSwatches[row]); break;
    case kListForeground: EqwSetNoteColour(tree, false, EqwNoteSwatches[row]); break;
    case kListAlign: EqwSetNoteAlignment(tree, row); break;
    case kListStyle: EqwToggleNoteStyle(tree, row); break;
    case kListInsert: {
        // Typed like the keys would: the form's own limits apply.
        TEvent typed;
        typed.type = kEventText;
        typed.text = u"``";
        window.OnText(&typed);
        break;
    }
    default: return;
    }
    // Reached for every handled list, the typed formula included; an unknown list has returned
    // above.
    MarkTreeDirty(&window);
    window.flags |= kFlagNeedsRepaint;
}

// Serves the top lists and their sub-boxes alike, told apart by userWord. A choice gives 0,
// whether applied or refused; opening, other events and choices in the Format list give 1.
int MenuEvent(CChoose2 *box, int code, std::intptr_t)
{
    const std::uint32_t which = box->Items() ? box->Items()->userWord : 0;
    if (code == kChooseEventOpened) {
        MarkCurrent(box, which);
        return 1;
    }
    if (code != kChooseEventChoose || which == kListFormat)
        return 1;  // the Format list opens its sub-lists
    // Row and count are taken before the boxes close, and box is not touched after that.
    const int row = box->Selection();
    const int count = box->Count();
    box->CloseWithParents();
    // The target is looked up only after closing, because the form may have changed since the box
    // was opened. A missing form or a row outside the list is refused before Act can index a table
    // with it.
    CEqw5 *target = Target();
    if (!target || row < 0 || row >= count) {
        FlashForbidden();
        return 0;
    }
    Act(*target, which, row);
    return 0;
}

CChoose2 *Open(TEqwNoteTargetFn target, const TChooseItem &list, int softKey, std::uint32_t flags)
{
    // Must be set before the test, since Target() calls through it.
    g_target = target;
    if (!Target() || !g_desktop) {
        FlashForbidden();
        return nullptr;
    }
    return NewChooseBox<CChoose2MenuSelection>(g_desktop, &list, MenuEvent, softKey, 0, nullptr, flags);
}

// The setters start from the whole current format and change one field; the mask passed to
// ApplyStyle names the attribute meant.
TEqwFormat CurrentFormat(const CEqw5Tree &tree) { return tree.GetEditState().format; }

} // namespace

CChoose2 *EqwOpenNoteFormatMenu(TEqwNoteTargetFn target, int softKey)
{
    return Open(target, Menus().formatList, softKey, 0);
}

CChoose2 *EqwOpenNoteStyleMenu(TEqwNoteTargetFn target, int softKey)
{
    // Asks for a check column, which suits the check marks DrawToggle paints; the other two menus
    // pass no flags.
    return Open(target, Menus().styleList, softKey, choose_flag::kCheckColumn);
}

CChoose2 *EqwOpenNoteInsertMenu(TEqwNoteTargetFn target, int softKey)
{
    return Open(target, Menus().insertList, softKey, 0);
}

// Bit 15 is ignored. A distance of -1 means nothing compared yet, so the first swatch is always
// taken. For 0x0008 swatch 0 (0x0000) and swatch 17 (0x0010) are both 8 * 8 = 64 away, and the <=
// makes 17 win.
int EqwNearestNoteSwatch(std::uint16_t colour)
{
    const auto channel = [](std::uint16_t c, int shift) { return int((c >> shift) & 0x1F); };
    int best = 0, bestDistance = -1;
    for (int i = 0; i < EqwNoteSwatchCount; ++i) {
        int distance = 0;
        for (int shift : {10, 5, 0}) {
            const int d = channel(colour, shift) - channel(EqwNoteSwatches[i], shift);
            distance += d * d;
        }
        if (bestDistance < 0 || distance <= bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

bool EqwNoteStyleOn(const TEqwEditState &state, int toggle)
{
    if (toggle < 0 || toggle >= EqwNoteStyleCount)
        return false;
    const TToggle &t = kToggles[toggle];
    // Script rows compare the whole value, since superscript and subscript exclude each other; the
    // others test their own bit.
    return t.script ? state.format.script == t.script : (state.format.style & t.bit) != 0;
}

int EqwNoteFontSizeOf(const TEqwEditState &state)
{
    // Clamped so that the result is always a valid row of the size list.
    return std::clamp(EqwRunFontSize(state.format), 0, EqwNoteFontSizes - 1);
}

std::uint16_t EqwNoteColourOf(const TEqwEditState &state, bool background)
{
    return background ? EqwEffectiveBackColour(state.format) : EqwEffectiveTextColour(state.format);
}

void EqwSetNoteFontSize(CEqw5Tree &tree, int sizeIndex)
{
    TEqwFormat format = CurrentFormat(tree);
    // The run must stop following the system size for the chosen one to count. Index 3 becomes 3
    // << 15 = 0x18000 after the old three bits are cleared.
    format.useSystemSize = 0;
    format.style = (format.style & ~kSizeBits) | ((std::uint32_t(std::clamp(sizeIndex, 0, 7)) << 15) & kSizeBits);
    tree.ApplyStyle(format, EqwStateSize);
}

void EqwSetNoteColour(CEqw5Tree &tree, bool background, std::uint16_t colour)
{
    TEqwFormat format = CurrentFormat(tree);
    // One word holds both colours, background in the high 16 bits and text in the low 16, so each
    // branch keeps the other half. The matching system flag is cleared so that the run uses its
    // own colour.
    if (background) {
        format.useSystemBackground = 0;
        format.colours = (format.colours & 0xFFFFu) | (std::uint32_t(colour) << 16);
    } else {
        format.useSystemTextColour = 0;
        format.colours = (format.colours & 0xFFFF0000u) | colour;
    }
    tree.ApplyStyle(format, background ? EqwStateBackColour : EqwStateTextColour);
}

void EqwSetNoteAlignment(CEqw5Tree &tree, int alignment)
{
    // Alignment is part of the edit state and not of the run format, hence ApplyEditState in place
    // of ApplyStyle.
    TEqwEditState state = tree.GetEditState();
    state.paragraphAlignment = std::clamp(alignment, 0, EqwNoteAlignments - 1);
    tree.ApplyEditState(state, EqwStateParagraphAlignment);
}

void EqwToggleNoteStyle(CEqw5Tree &tree, int toggle)
{
    if (toggle < 0 || toggle >= EqwNoteStyleCount)
        return;
    const TToggle &t = kToggles[toggle];
    TEqwFormat format = CurrentFormat(tree);
    // Choosing the active script again returns to 0, plain text; choosing the other one switches
    // straight over, say from 1 to 2.
    if (t.script)
        format.script = format.script == t.script ? 0 : t.script;
    else
        format.style ^= t.bit;
    tree.ApplyStyle(format, t.mask);
}
