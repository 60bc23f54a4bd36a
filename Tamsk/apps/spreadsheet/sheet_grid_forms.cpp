// The choosers and forms that the grid's soft keys open: the format menu
// and its value lists, the name, width and height forms, "Go To", sort and
// the read-only viewer of a cell's value.
#include "Tamsk/apps/app_eqw_viewer.h"
#include "Tamsk/apps/spreadsheet/sheet_commands.h"
#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_geometry.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_menus.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_view.h"
#include "Tamsk/apps/spreadsheet/sheet_references.h"
#include "Tamsk/apps/spreadsheet/sheet_sort.h"
#include "Tamsk/eqw/tree/eqw_window.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/home/settings/form_fields.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/forms/dialog_page_builder.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/key_classes.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace spreadsheet {

namespace {

// ---- A chooser of texts ----

struct TTextChooser {
    std::u16string title;
    std::vector<std::u16string> texts;
    std::vector<TChooseItem> entries;
    TChooseItem list;
    void (*chosen)(int index) = nullptr;
};

// One instance serves all choosers and is never deleted: an open box fetches its title, entries
// and texts from here through callbacks, so they must outlive the call that opened it. Opening
// another chooser overwrites them.
TTextChooser &Chooser()
{
    static auto *chooser = new TTextChooser;
    return *chooser;
}

// The pointer leads into the shared texts and holds only until the next OpenChooser.
const char16_t *ChooserEntryText(CChoose2 *, int i)
{
    const TTextChooser &c = Chooser();
    return i >= 0 && i < static_cast<int>(c.texts.size()) ? c.texts[i].c_str() : u"";
}

const TChooseItem *ChooserEntry(CChoose2 *, int i)
{
    TTextChooser &c = Chooser();
    return i >= 0 && i < static_cast<int>(c.entries.size()) ? &c.entries[i] : nullptr;
}

const char16_t *ChooserTitle(CChoose2 *, int) { return Chooser().title.c_str(); }

// Events other than a choice are passed back unchanged. The index is read before the box closes,
// and the box closes before the handler runs, because the handler may open the next chooser, as
// ValueChosen does for the digits, and so rewrite the shared data.
int ChooserCallback(CChoose2 *box, int code, std::intptr_t)
{
    if (code != kChooseEventChoose)
        return code;
    const int index = box->Selection();
    box->CloseWithParents();
    if (void (*chosen)(int) = Chooser().chosen)
        chosen(index);
    return 0;
}

// Each text gets one entry, and the box is given the address of the shared list. The index passed
// to chosen is the position in texts, so a caller that maps it to values must keep its table in
// the same order. A negative selection becomes 0.
void OpenChooser(const std::u16string &title, std::vector<std::u16string> texts, int selection, int softKey,
                 void (*chosen)(int))
{
    TTextChooser &c = Chooser();
    c.title = title;
    c.texts = std::move(texts);
    c.entries.assign(c.texts.size(), TChooseItem{});
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        c.entries[i].word = ChooseWord(kChooseTextEntry, 0);
        c.entries[i].sub.text = ChooserEntryText;
    }
    c.list = TChooseItem{};
    c.list.word = ChooseWord(kChooseList, 0, choose_word::kTitle);
    c.list.ownText = ChooserTitle;
    c.list.getter.item = ChooserEntry;
    c.list.count = static_cast<std::int32_t>(c.entries.size());
    c.chosen = chosen;
    NewChooseBox<CChoose2MenuSelection>(g_desktop, &c.list, ChooserCallback, softKey, std::max(selection, 0),
                                        nullptr, 0u);
}

// Looked up anew on each use, since the view may be gone by the time a box or form answers; the
// result is then null and callers give up.
TSheetAppData *ViewSheet()
{
    CSpreadsheet *view = CurrentGridView();
    return view ? view->Sheet() : nullptr;
}

void Repaint()
{
    if (CSpreadsheet *view = CurrentGridView())
        view->Moved();
}

// ---- Format menu ----

TSheetFormatMenu g_format{};
// ItemText knows twelve kinds, so a menu holding each of them once just fits; a further kind needs
// a larger array.
TFormatItem g_items[12];
int g_itemCount = 0;
// Tells ValueChosen which attribute the entries of g_values belong to, so the two have to be set
// together before a list opens.
TFormatAttribute g_attribute = FormatNumber;
std::vector<int> g_values;   // stored value of each entry of the open value list

// The sign, four hex digits and the terminator take 6 of the 8 bytes; 0x1F gives "#001F".
std::u16string ColourText(std::uint16_t c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%04X", static_cast<unsigned>(c));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

void ValueChosen(int index)
{
    TSheetAppData *sheet = ViewSheet();
    if (!sheet || index < 0 || index >= static_cast<int>(g_values.size()))
        return;
    // The value 100 is the "Digits" entry, which is not applied but opens a second list. That list
    // comes back to this function with g_attribute at FormatDigits, so this test fails the second
    // time and the digit count is applied.
    if (g_attribute == FormatNumber && g_values[index] == 100) {
        // The digits list of the fixed formats.
        std::vector<std::u16string> texts{u"Auto"};
        g_values = {-1};
        // Auto sits at index 0 and digit d at index d, so a merged count of 1 to 11 serves
        // directly as the selection; any other marks Auto.
        for (int d = 1; d <= 11; ++d) {
            const std::string n = std::to_string(d);
            texts.emplace_back(n.begin(), n.end());
            g_values.push_back(d);
        }
        g_attribute = FormatDigits;
        const int merged = g_format.merged[FormatDigits];
        OpenChooser(u"Number Format", std::move(texts), merged >= 1 && merged <= 11 ? merged : 0, 2, ValueChosen);
        return;
    }
    ApplyFormat(*sheet, g_format, g_attribute, g_values[index]);
    Repaint();
}

// A value list: texts with their stored values; the merged value marked.
void OpenValues(const std::u16string &title, TFormatAttribute attribute,
                std::initializer_list<std::pair<const char16_t *, int>> entries, bool dropAutoForSheet)
{
    std::vector<std::u16string> texts;
    g_values.clear();
    const bool sheetWide = g_format.kind == SelectSheet;
    for (const auto &[text, value] : entries) {
        // With the whole sheet selected, the entry stored as 0 is left out on request. The number
        // and font lists do not ask for it, as 0 is a real choice there (Standard, 10). Text and
        // value are skipped together, which keeps the indexes in step.
        if (dropAutoForSheet && sheetWide && value == 0)
            continue;
        texts.emplace_back(text);
        g_values.push_back(value);
    }
    g_attribute = attribute;
    int selection = 0;
    // Stored values are compared as bytes: -1 & 0xFF is 255, so Auto is marked when the merged
    // value is 255. Without a match the first entry is marked.
    for (std::size_t i = 0; i < g_values.size(); ++i)
        if ((g_values[i] & 0xFF) == g_format.merged[attribute])
            selection = static_cast<int>(i);
    OpenChooser(title, std::move(texts), selection, 2, ValueChosen);
}

// Entry 0 is None, stored as the inherit value, and the palette follows in its own order. A merged
// value outside 0..0x7FFF marks None.
void OpenColours(const std::u16string &title, TFormatAttribute attribute)
{
    std::vector<std::u16string> texts{u"None"};
    g_values = {SheetInheritColour};
    for (std::uint16_t c : SheetPalette) {
        texts.push_back(ColourText(c));
        g_values.push_back(c);
    }
    g_attribute = attribute;
    const int merged = g_format.merged[attribute];
    OpenChooser(title, std::move(texts), merged >= 0 && merged <= 0x7FFF ? NearestPaletteEntry(merged) : 0, 2,
                ValueChosen);
}

void OpenNameForm();
void OpenSizeForm(bool rows);

// The index refers to g_items as OpenFormatMenu filled it; the chosen item opens a further list or
// form.
void FormatItemChosen(int index)
{
    if (index < 0 || index >= g_itemCount)
        return;
    switch (g_items[index]) {
    case ItemName: OpenNameForm(); break;
    case ItemNumberFormat: {
        std::initializer_list<std::pair<const char16_t *, int>> base = {
            {u"Auto", -1},      {u"Standard", 0}, {u"Fixed", 1},   {u"Scientific", 2},
            {u"Engineering", 3}, {u"Floating", 4}, {u"Rounded", 5},
        };
        const int merged = g_format.merged[FormatNumber];
        // The "Digits" entry is offered only when the merged format is one of 1 to 5, Fixed to
        // Rounded.
        if (merged >= 1 && merged <= 5) {
            OpenValues(u"Number Format", FormatNumber,
                       {{u"Auto", -1}, {u"Standard", 0}, {u"Fixed", 1}, {u"Scientific", 2}, {u"Engineering", 3},
                        {u"Floating", 4}, {u"Rounded", 5}, {u"Digits", 100}},
                       false);
        } else {
            OpenValues(u"Number Format", FormatNumber, base, false);
        }
        break;
    }
    case ItemFontSize:
        OpenValues(u"Font Size", FormatFont,
                   {{u"Auto", -1}, {u"10", 0}, {u"12", 1}, {u"14", 2}, {u"16", 3}, {u"18", 4}, {u"20", 5}, {u"22", 6}},
                   false);
        break;
    case ItemColour: OpenColours(u"Color", FormatText); break;
    case ItemFill: OpenColours(u"Fill", FormatFill); break;
    case ItemAlignHorizontal:
        OpenValues(u"Align \u2194", FormatHorizontal, {{u"Auto", 0}, {u"Left", 1}, {u"Center", 2}, {u"Right", 3}},
                   true);
        break;
    case ItemAlignVertical:
        OpenValues(u"Align \u2195", FormatVertical, {{u"Auto", 0}, {u"Top", 1}, {u"Center", 2}, {u"Bottom", 3}},
                   true);
        break;
    case ItemColumnWidth: OpenSizeForm(false); break;
    case ItemRowHeight: OpenSizeForm(true); break;
    case ItemQuotes:
        OpenValues(u"Show \" \"", FormatQuotes, {{u"Auto", 0}, {u"Yes", 1}, {u"No", 2}}, true);
        break;
    case ItemTextbook:
        OpenValues(u"Textbook", FormatTextbook, {{u"Auto", 0}, {u"Yes", 1}, {u"No", 2}}, false);
        break;
    case ItemCaching:
        // Caching belongs to the sheet and not to the selection, so this list bypasses g_values
        // and ApplyFormat. A capacity of 0 means "No".
        OpenChooser(u"Caching", {u"Yes", u"No"}, ViewSheet() && ViewSheet()->cacheCapacity == 0 ? 1 : 0, 2,
                    [](int i) {
                        if (TSheetAppData *sheet = ViewSheet())
                            sheet->SetCacheCapacity(i == 0 ? SheetDefaultCacheCapacity : 0);
                    });
        break;
    }
}

const char16_t *ItemText(TFormatItem item)
{
    switch (item) {
    case ItemName: return u"Name";
    case ItemNumberFormat: return u"Number Format";
    case ItemFontSize: return u"Font Size";
    case ItemColour: return u"Color";
    case ItemFill: return u"Fill";
    case ItemAlignHorizontal: return u"Align \u2194";
    case ItemAlignVertical: return u"Align \u2195";
    case ItemColumnWidth: return u"Column \u2194";
    case ItemRowHeight: return u"Row \u2195";
    case ItemQuotes: return u"Show \" \"";
    case ItemTextbook: return u"Textbook";
    case ItemCaching: return u"Caching";
    }
    return u"";
}

// ---- Forms ----

enum TFormKind : int { FormGoTo, FormName, FormWidth, FormHeight };
// The forms share their callbacks, which read from here what to show and what to apply. One
// variable is enough because OpenForm closes an earlier form first.
TFormKind g_formKind = FormGoTo;
// The text last entered in "Go To", kept even when it was refused, so that the form starts with it
// next time.
std::u16string g_goToText;
// The open form, until it closes or the grid view is left.
Cdialog *g_openForm = nullptr;

const char16_t *FormTitle(Cdialog *, std::uint32_t, char16_t *, int)
{
    switch (g_formKind) {
    case FormGoTo: return u"Go To";
    case FormName: return u"Name";
    case FormWidth: return u"Column \u2194";
    case FormHeight: return u"Row \u2195";
    }
    return u"";
}

// The name shown is that of the top left record of the selection. The record is asked for without
// creating it, so opening the form leaves the sheet as it was.
std::u16string FormStart()
{
    TSheetAppData *sheet = ViewSheet();
    if (!sheet)
        return u"";
    switch (g_formKind) {
    case FormGoTo: return g_goToText;
    case FormName: {
        const TSheetCell *cell = sheet->GetRecord(g_format.rect.row1, g_format.rect.column1, false);
        return cell ? std::u16string(cell->name, std::u16string_view(cell->name).size()) : u"";
    }
    case FormWidth:
    case FormHeight: {
        const std::string n = std::to_string(LineSizeShown(*sheet, g_format, g_formKind == FormHeight));
        return std::u16string(n.begin(), n.end());
    }
    }
    return u"";
}

int FormEvent(Cdialog *form, int code, void *, int)
{
    if (code == kDialogInit || code == kDialogReset)
        form->SetFieldText(0, FormStart().c_str());
    return 0;
}

// Cancelling, or having no sheet any more, closes the form without a change. A refused text shows
// a message and returns false, so the form stays open for a correction.
bool FormAccepts(Cdialog *form, bool accepted)
{
    TSheetAppData *sheet = ViewSheet();
    if (!accepted || !sheet)
        return true;
    const char16_t *text = form->GetFieldText(0);
    bool done = false;
    switch (g_formKind) {
    case FormGoTo:
        g_goToText = text ? text : u"";
        done = GoTo(*sheet, text);
        // The new cursor position may lie outside the visible part, so the grid's geometry is
        // rebuilt from the view's size to scroll to it.
        if (done)
            if (CSpreadsheet *view = CurrentGridView())
                TSheetGrid(*sheet, view->width, view->height, view->GridBottom()).ScrollCursorIntoView();
        break;
    case FormName: done = NameRecord(*sheet, g_format.rect.row1, g_format.rect.column1, text, nullptr) != NameInvalid; break;
    case FormWidth: done = SetLineSize(*sheet, g_format, false, text); break;
    case FormHeight: done = SetLineSize(*sheet, g_format, true, text); break;
    }
    if (!done) {
        CMessageBoxNew(g_formKind == FormGoTo ? u"Error: Invalid input" : u"Invalid input", nullptr, nullptr, false);
        return false;
    }
    Repaint();
    return true;
}

// True when the form closes.
bool FormClosed(Cdialog *form, bool accepted)
{
    const bool closes = FormAccepts(form, accepted);
    // A form that closes this way must be forgotten, or CloseGridForm would later delete it
    // through a stale pointer.
    if (closes && form == g_openForm)
        g_openForm = nullptr;
    return closes;
}

const TDialogPage &FormPage(TFormKind kind)
{
    // The order has to follow TFormKind, whose value is the index into both arrays. They are
    // static because each page is given the address of its field and each form that of its page.
    static TDialogEdit edits[4] = {
        form_fields::Edit(80, 46, 200, u"Target", u"Type a cell or selection to go to", false),
        form_fields::Edit(80, 46, 200, u"Name", u"Enter name for cell, row or column", false),
        form_fields::Edit(80, 46, 200, u"Column \u2194", u"Enter column(s) width", false),
        form_fields::Edit(80, 46, 200, u"Row \u2195", u"Enter row(s) height", false),
    };
    static TDialogPage pages[4];
    static bool made = false;
    if (!made) {
        for (int k = 0; k < 4; ++k) {
            pages[k] = DialogPage(dialog_page::kModal, kDialogEdit)
                           .Edits(&edits[k], 1)
                           .Closes(FormClosed)
                           .Event(FormEvent)
                           .Title(FormTitle);
        }
        made = true;
    }
    return pages[kind];
}

// At most one form is open, so an earlier one is deleted first. The kind must be set before
// InitAllPages, whose kDialogInit event makes FormStart read it. If the allocation fails, nothing
// opens.
void OpenForm(TFormKind kind)
{
    CloseGridForm();
    g_formKind = kind;
    if (auto *form = new (std::nothrow) Cdialog(&FormPage(kind), 0)) {
        g_openForm = form;
        form->InitAllPages(kDialogInit);
    }
}

void OpenNameForm() { OpenForm(FormName); }
void OpenSizeForm(bool rows) { OpenForm(rows ? FormHeight : FormWidth); }

// ---- Sort ----

TSheetRect g_sortRect{};

constexpr std::uint32_t kStringSort = 123;

void SortChosen(int index)
{
    TSheetAppData *sheet = ViewSheet();
    if (!sheet || index < 0)
        return;
    // For a range from B to D, index 3 gives column 2 + 3 / 2 = 3, which is C, and the remainder 1
    // means descending.
    SortSheetRange(*sheet, g_sortRect.row1, g_sortRect.column1, g_sortRect.row2, g_sortRect.column2,
                   g_sortRect.column1 + index / 2, index % 2 == 1);
    Repaint();
}

// "↑" or "↓" under a column: the node's code is 2 x the column's offset in
// the range, plus 1 for descending.
void SortNodeChosen(CChoose2 *, const TMenuNode &node)
{
    // The code is copied first, because the node belongs to the menu that is about to close.
    const int code = node.code;
    toolmenu::CloseMenu();
    SortChosen(code);
}

// ---- The value viewer ----

// A cell's value, over the screen down to the grid's bottom; closing it
// puts the focus back on the grid.
void ValueViewerClosed()
{
    if (CSpreadsheet *view = CurrentGridView(); view && g_desktop) {
        g_desktop->SetFocus(view);
        view->Moved();
    }
}

} // namespace

void OpenFormatMenu()
{
    TSheetAppData *sheet = ViewSheet();
    if (!sheet)
        return;
    // The lists and forms opened from this menu work on this snapshot of the selection and its
    // merged formats.
    g_format = BuildFormatMenu(*sheet);
    g_itemCount = FormatMenuItems(g_format, g_items);
    std::vector<std::u16string> texts;
    for (int i = 0; i < g_itemCount; ++i)
        texts.emplace_back(ItemText(g_items[i]));
    OpenChooser(u"Format", std::move(texts), 0, 2, FormatItemChosen);
}

void OpenGoTo() { OpenForm(FormGoTo); }

void CloseGridForm()
{
    Cdialog *form = g_openForm;
    // Cleared before the deletion, so whatever the deletion sets off finds no open form. Deleting
    // null does nothing, which allows a call when no form is open.
    g_openForm = nullptr;
    delete form;
}

void OpenSortMenu()
{
    TSheetAppData *sheet = ViewSheet();
    if (!sheet)
        return;
    // The range is kept until a direction is chosen; the node codes are offsets from its first
    // column, so the two must come from the same selection.
    g_sortRect = SelectionRect(*sheet);
    // One submenu per column of the range, each with its two directions.
    CMenuTree &tree = toolmenu::NewMenuTree();
    const int root = tree.AddList(-1, u"");
    tree.SetTitle(root, kStringSort);
    for (int c = g_sortRect.column1; c <= g_sortRect.column2; ++c) {
        // Row 0 addresses the column's own record, whose name, if it has one, replaces the letters
        // in the submenu's title.
        const TSheetCell *record = sheet->GetRecord(0, c, false);
        char16_t letters[4];
        ColumnLetters(c, letters);
        const std::u16string name = record && record->name[0] ? std::u16string(record->name) : std::u16string(letters);
        const int column = tree.AddList(root, u"Column " + name);
        for (int descending = 0; descending < 2; ++descending) {
            TMenuNode &entry = tree.Node(tree.AddEntry(column, descending ? u"\u2193" : u"\u2191", u""));
            entry.code = 2 * (c - g_sortRect.column1) + descending;
            entry.action = SortNodeChosen;
        }
    }
    tree.Finish();
    toolmenu::OpenMenuTree(root, 5, 0, nullptr);
}

void CSpreadsheet::ShowValue()
{
    TSheetAppData *sheet = Sheet();
    if (!sheet)
        return;
    TVexaObj *value = EvaluateCell(sheet->cursorRow, sheet->cursorColumn);
    // An empty value gets no text and ends like a failed conversion, with a flash and no viewer.
    // The value may be dropped as soon as its text has been made.
    char16_t *text = IsEmptyValue(value) ? nullptr : ObjectToNewText(value, nullptr, 0);
    DropObjectRef(value);
    if (!text) {
        FlashForbidden();
        return;
    }
    if (auto *viewer = new (std::nothrow) CEqwViewer(0, y + height, text, {nullptr, ValueViewerClosed});
        viewer && g_desktop)
        g_desktop->SetFocus(viewer);
    std::free(text);
}

} // namespace spreadsheet
