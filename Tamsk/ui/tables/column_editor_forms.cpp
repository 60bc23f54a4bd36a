// The column editor's two forms: Column Sort Setup (an independent column
// sorted with an optional dependent and frequency column) and Make Column
// Data (a column filled from a MAKELIST expression). Only one of them is
// open at a time; the editor that opened it is remembered here and
// forgotten when that editor goes.
#include "Tamsk/ui/tables/column_editor.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_time_limit.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/view_input_state.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace {

// These are ids for UiString or for the page and field tables, not texts, so the strings are
// looked up when they are shown.
constexpr std::uint32_t kStringSortTitle = 478, kStringSortOrder = 479, kStringAscending = 481,
                        kStringDescending = 482, kStringIndependent = 483, kStringDependent = 485,
                        kStringFrequency = 487, kStringNone = 489;
constexpr std::uint32_t kStringMakeTitle = 829, kStringExpression = 830, kStringVar = 832, kStringStart = 834,
                        kStringStop = 836, kStringStep = 838, kStringCol = 840;
constexpr std::uint32_t kStringSyntaxError = 675, kStringInvalidInput = 677, kFormStringSizeLimit = 1405;
// The error messages' strings: this base plus the error's code.
constexpr std::uint32_t kStringErrorBase = 653;
// Sizes the fixed arrays of names and list entries below. Loops over the editor's columns stop at
// this bound as well as at columnCount, so a larger count cannot write past the arrays.
constexpr int kMaxColumns = 10;

// Set before OpenDialog and cleared when the form closes or fails to open. While it is set,
// OpenSortForm and OpenMakeForm refuse a second form; when it is null, the event and close hooks
// leave the editor alone.
CStatEditor *g_formEditor = nullptr;
// Serves as an identity to compare with and is not dereferenced, so it may briefly outlive the
// form it points to.
const Cdialog *g_form = nullptr;

// A form deleted without closing (a view change) leaves no editor behind:
// the open form is still linked under the desktop, or is gone.
void ForgetDeletedForm()
{
    if (!g_form)
        return;
    // Compares addresses while walking the windows that are still linked, so a deleted form is not
    // read. Without a desktop the loop does not run and the form counts as gone.
    for (Cbitmap *c = g_desktop ? g_desktop->firstChild : nullptr; c; c = c->nextSibling)
        if (c == g_form)
            return;
    if (g_formEditor)
        g_formEditor->openForm = 0;
    g_formEditor = nullptr;
    g_form = nullptr;
}

// A modal page of the editor's forms, focus first on field 0 of initialKind;
// the caller adds the fields.
TDialogPage ModalFormPage(TDialogKind initialKind, TDialogPage::TCloseHook closeHook, TDialogPage::TEventFn event,
                          std::uint32_t titleId)
{
    // The title's string id travels in userData. The page is returned by value, and the callers
    // add their field tables before it becomes a constant.
    TDialogPage page;
    page.flags = dialog_page::kModal;
    page.initialKind = initialKind;
    page.initialIndex = 0;
    page.closeHook = closeHook;
    page.event = event;
    page.userData = titleId;
    return page;
}

// ---- the Sort form's candidate lists -------------------------------------------------

struct TColumnList {
    // Maps a position in the list to a column index. If columns 0, 2 and 3 qualify, this holds 0,
    // 2, 3 and count is 3, so position 1 means column 2.
    std::int16_t columns[kMaxColumns] = {};
    int count = 0;
    // When set, "None" takes entry 0 and the candidates move down by one. CandidateText, LinkList
    // and ColumnOfChoice must agree on this shift.
    bool withNone = false;
    TChooseItem entries[kMaxColumns + 1];
    // Points into entries of the same object, so a linked list must stay where it is: a copy would
    // still refer to the old entries.
    const TChooseItem *pointers[kMaxColumns + 1] = {};
    TChooseItem list;
};

// Working data of the Sort form. The names are indexed by column, not by list position, and are
// shared by the three lists.
struct TSortScratch {
    char16_t names[kMaxColumns][16] = {};
    TColumnList independent, dependent, frequency;
};

TSortScratch &Scratch()
{
    // Static because kSortChooses keeps the addresses of these lists. Being local to the function,
    // it is constructed on first use, which happens while that table is initialized.
    static TSortScratch scratch;
    return scratch;
}

// The callback receives a row number but not which list it belongs to, so the list is fixed at
// compile time: 0 independent, 1 dependent, 2 frequency. With "None" and candidate columns 2 and
// 4, row 0 gives "None" and row 2 gives the name of column 4.
template <int Which>
const char16_t *CandidateText(CChoose2 *, int i)
{
    TSortScratch &s = Scratch();
    const TColumnList &list = Which == 0 ? s.independent : Which == 1 ? s.dependent : s.frequency;
    if (list.withNone) {
        if (i == 0)
            return UiString(kStringNone);
        --i;
    }
    return i >= 0 && i < list.count ? s.names[list.columns[i]] : u"";
}

// Must run after count and withNone are final, since the number of linked entries is taken from
// them: three candidates plus "None" make four. Which has to match the list passed in, or the rows
// would show another list's names.
template <int Which>
void LinkList(TColumnList &list)
{
    const int total = list.count + (list.withNone ? 1 : 0);
    for (int i = 0; i < total; ++i) {
        list.entries[i].InitCallbackTextItem();
        list.entries[i].sub.text = CandidateText<Which>;
        list.pointers[i] = &list.entries[i];
    }
    list.list.InitStaticList();
    list.list.sub.items = list.pointers;
    list.list.count = total;
}

// Column index of a choice in a list (-1: "None" or out of range).
int ColumnOfChoice(const TColumnList &list, std::uint32_t choice)
{
    // With "None" present, choice 0 becomes -1 and choice 3 becomes candidate 2. The upper bound
    // also catches a choice left over from a longer list.
    int i = int(choice) - (list.withNone ? 1 : 0);
    return i >= 0 && i < list.count ? list.columns[i] : -1;
}

// Has to run before the other two builders, because it loads the names they show. Names are read
// for columns of any length, but only columns with at least two elements become candidates, as
// shorter ones have nothing to sort.
void BuildIndependent(CStatEditor *editor)
{
    TSortScratch &s = Scratch();
    for (int c = 0; c < editor->columnCount && c < kMaxColumns; ++c)
        editor->ColumnName(c, s.names[c], 16);
    s.independent.count = 0;
    s.independent.withNone = false;
    for (int c = 0; c < editor->columnCount && c < kMaxColumns; ++c)
        if (editor->ColumnCountOf(c) > 1)
            s.independent.columns[s.independent.count++] = std::int16_t(c);
    LinkList<0>(s.independent);
}

// A dependent column must be as long as the independent one, so that its elements can move row by
// row with the keys. With lengths 5, 5, 3, 5 and column 0 as independent, the candidates are
// columns 1 and 3.
void BuildDependent(CStatEditor *editor, int independent)
{
    TColumnList &list = Scratch().dependent;
    list.count = 0;
    list.withNone = true;
    // Without an independent column the length sought is -1, which no real length equals, so
    // "None" is left as the sole entry.
    const int n = independent >= 0 ? editor->ColumnCountOf(independent) : -1;
    for (int c = 0; c < editor->columnCount && c < kMaxColumns; ++c)
        if (c != independent && editor->ColumnCountOf(c) == n)
            list.columns[list.count++] = std::int16_t(c);
    LinkList<1>(list);
}

// Applies the same length rule as BuildDependent and also leaves out the chosen dependent column,
// so one column cannot fill two roles. A dependent of -1 excludes nothing further.
void BuildFrequency(CStatEditor *editor, int independent, int dependent)
{
    TColumnList &list = Scratch().frequency;
    list.count = 0;
    list.withNone = true;
    const int n = independent >= 0 ? editor->ColumnCountOf(independent) : -1;
    for (int c = 0; c < editor->columnCount && c < kMaxColumns; ++c)
        if (c != independent && c != dependent && editor->ColumnCountOf(c) == n)
            list.columns[list.count++] = std::int16_t(c);
    LinkList<2>(list);
}

const TChooseItem kAscendingEntry{ChooseWord(kChooseFixedEntry, kStringAscending)};
const TChooseItem kDescendingEntry{ChooseWord(kChooseFixedEntry, kStringDescending)};
// The order matters: SortClose reads choice 0 as ascending.
const TChooseItem *const kOrderEntries[2] = {&kAscendingEntry, &kDescendingEntry};

TChooseItem MakeOrderList()
{
    TChooseItem list;
    list.InitStaticList();
    list.sub.items = kOrderEntries;
    list.count = 2;
    return list;
}
const TChooseItem kOrderList = MakeOrderList();

// Keeps the three column lists consistent with each other. The choices it stores are list
// positions, so the current column is first looked up among the candidates: with candidates 0, 2,
// 3 and current column 3 the choice is 2. A current column that is not a candidate falls back to
// the first entry.
int SortEvent(Cdialog *form, int code, void *, int field)
{
    CStatEditor *editor = g_formEditor;
    if (!editor)
        return 0;
    TSortScratch &s = Scratch();
    if (code == kDialogInit) {
        BuildIndependent(editor);
        int first = 0;
        for (int i = 0; i < s.independent.count; ++i)
            if (s.independent.columns[i] == editor->record->currentColumn)
                first = i;
        form->state->choices[1] = std::uint32_t(first);
        BuildDependent(editor, ColumnOfChoice(s.independent, std::uint32_t(first)));
        BuildFrequency(editor, ColumnOfChoice(s.independent, std::uint32_t(first)), -1);
        form->state->choices[2] = form->state->choices[3] = 0;
        return 0;
    }
    if (code != kDialogChanged)
        return 0;
    const int independent = ColumnOfChoice(s.independent, form->state->choices[1]);
    // Choose fields are reported as 0x100 plus their index in kSortChooses. A new independent
    // column may have another length, so both lists that depend on it are rebuilt and their
    // choices return to "None".
    if (field == 0x100 + 1) {
        BuildDependent(editor, independent);
        BuildFrequency(editor, independent, -1);
        form->state->choices[2] = form->state->choices[3] = 0;
    } else if (field == 0x100 + 2) {
        // The frequency list leaves out the dependent column, so its positions may shift. Keeping
        // the old choice could silently select a different column, hence the reset to "None".
        BuildFrequency(editor, independent, ColumnOfChoice(s.dependent, form->state->choices[2]));
        form->state->choices[3] = 0;
    }
    form->flags |= kFlagNeedsRepaint;
    return 0;
}

// Sorts when the form is accepted and lets it close in either case. Choices are turned into
// columns through the lists as SortEvent last built them, and "None" is passed on as -1. With no
// independent column the sort is skipped.
bool SortClose(Cdialog *form, bool accepted)
{
    CStatEditor *editor = g_formEditor;
    if (editor && accepted) {
        TSortScratch &s = Scratch();
        const int independent = ColumnOfChoice(s.independent, form->state->choices[1]);
        if (independent >= 0)
            editor->SortColumns(independent, ColumnOfChoice(s.dependent, form->state->choices[2]),
                                ColumnOfChoice(s.frequency, form->state->choices[3]), form->state->choices[0] == 0);
    }
    if (editor) {
        editor->openForm = kReopenNone;
        editor->flags |= kFlagNeedsRepaint;
    }
    // Cleared last, since the steps above still need the editor. Until this happens, neither form
    // can be opened again.
    g_formEditor = nullptr;
    g_form = nullptr;
    return true;
}

// The position in this table is the index into state->choices: 0 order, 1 independent, 2
// dependent, 3 frequency. SortEvent and SortClose rely on it. The lists are still empty when their
// addresses are taken here and are filled at kDialogInit.
const TDialogChoose kSortChooses[4] = {
    {.x = 125, .y = 24, .width = 188, .list = &kOrderList, .label = {.stringId = kStringSortOrder}},
    {.x = 125, .y = 46, .width = 188, .list = &Scratch().independent.list, .label = {.stringId = kStringIndependent}},
    {.x = 125, .y = 68, .width = 188, .list = &Scratch().dependent.list, .label = {.stringId = kStringDependent}},
    {.x = 125, .y = 90, .width = 188, .list = &Scratch().frequency.list, .label = {.stringId = kStringFrequency}},
};

TDialogPage MakeSortPage()
{
    TDialogPage page = ModalFormPage(kDialogChoose, SortClose, SortEvent, kStringSortTitle);
    page.chooseCount = 4;
    page.chooses = kSortChooses;
    return page;
}
// Must remain a single object, because StatEditorOfForm recognizes the form by this page's
// address.
const TDialogPage kSortPage = MakeSortPage();

// ---- the Make form -----------------------------------------------------------------------

// 1 and 10, written out so that the static table needs no other table first.
constexpr TBcdReal kRealOne{0, 0, KindPositive, 0, MantissaOne};
constexpr TBcdReal kRealTen{0, 0, KindPositive, 1, MantissaOne};

// MakeClose reads the fields by position: expression, variable, start, stop, step. Accepted
// unchanged, with a comma as separator, they give MAKELIST(X,X,1,10,1), which fills the column
// with 1 to 10.
const TDialogEdit kMakeEdits[5] = {
    {.x = 94, .y = 24, .width = 219, .initialText = u"X", .label = {.stringId = kStringExpression}},
    {.x = 94, .y = 46, .width = 62, .initialText = u"X", .label = {.stringId = kStringVar}},
    {.x = 94, .y = 68, .width = 62, .defaultValue = kRealOne, .flags = dialog_edit::kNumeric,
     .label = {.stringId = kStringStart}},
    {.x = 94, .y = 90, .width = 62, .defaultValue = kRealTen, .flags = dialog_edit::kNumeric,
     .label = {.stringId = kStringStop}},
    {.x = 94, .y = 112, .width = 62, .defaultValue = kRealOne, .flags = dialog_edit::kNumeric,
     .label = {.stringId = kStringStep}},
};

// Holds the column list of the Make form. Unlike the Sort lists it is not filtered, so a position
// in it is the column index itself.
struct TColumnNames {
    char16_t names[kMaxColumns][16] = {};
    TChooseItem entries[kMaxColumns];
    const TChooseItem *pointers[kMaxColumns] = {};
    TChooseItem list;
};
TColumnNames &MakeNames()
{
    static TColumnNames names;
    return names;
}
const char16_t *MakeColumnText(CChoose2 *, int i) { return i >= 0 && i < kMaxColumns ? MakeNames().names[i] : u""; }

const TDialogChoose kMakeChooses[1] = {
    {.x = 94, .y = 134, .width = 62, .list = &MakeNames().list, .label = {.stringId = kStringCol}},
};

void TypeXKey(const TMenuKey *, int)
{
    // Types into whatever window has the focus, so the key works in whichever field is being
    // edited.
    if (Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr)
        focus->TypeText(u"X");
}
const TMenuKey kXKey{nullptr, 0, {u'X'}, TypeXKey, nullptr};

// Preselects the current column when the form opens and puts an X key in the third place of the
// soft menu. Setting the key again after each change restores it if the menu was replaced in
// between.
int MakeEvent(Cdialog *form, int code, void *, int)
{
    CStatEditor *editor = g_formEditor;
    if (!editor)
        return 0;
    if (code == kDialogInit)
        form->state->choices[0] = std::uint32_t(std::max(editor->record->currentColumn, 0));
    if (code == kDialogInit || code == kDialogChanged)
        if (Cmenu *menu = SystemMenu()) {
            menu->current.keys[2] = &kXKey;
            menu->flags |= kFlagNeedsRepaint;
        }
    return 0;
}

// The text of an edit field as the parser reads it: numbers in full, without grouping.
std::u16string FieldText(Cdialog *form, int index)
{
    // A numeric field is formatted from its stored value; the other fields are passed on as typed.
    // The result is copied into a string, so it does not depend on the local buffer or the field.
    if (kMakeEdits[index].flags & dialog_edit::kNumeric) {
        const TBcdReal value = form->state->values[index];
        char16_t text[FormatRealBufferSize] = {};
        FormatRealFitText(text, &value, 255, true, true);
        return text;
    }
    const char16_t *text = form->GetFieldText(index);
    return text ? text : u"";
}

// Returning false keeps the form open, so the globals must stay set on that path for the next
// attempt. They are cleared on cancel, on success, or when the editor has already gone.
bool MakeClose(Cdialog *form, bool accepted)
{
    CStatEditor *editor = g_formEditor;
    if (editor && accepted) {
        const std::u16string e = FieldText(form, 0), v = FieldText(form, 1), a = FieldText(form, 2),
                             b = FieldText(form, 3), s = FieldText(form, 4);
        const int column = int(form->state->choices[0]);
        // The form stays open after a message.
        if (!editor->MakeColumn(e.c_str(), v.c_str(), a.c_str(), b.c_str(), s.c_str(), column))
            return false;
    }
    if (editor) {
        editor->openForm = kReopenNone;
        editor->flags |= kFlagNeedsRepaint;
    }
    g_formEditor = nullptr;
    g_form = nullptr;
    return true;
}

TDialogPage MakeMakePage()
{
    TDialogPage page = ModalFormPage(kDialogEdit, MakeClose, MakeEvent, kStringMakeTitle);
    page.chooseCount = 1;
    page.chooses = kMakeChooses;
    page.editCount = 5;
    page.edits = kMakeEdits;
    return page;
}
const TDialogPage kMakePage = MakeMakePage();

} // namespace

// The null check and the comparison with g_form come before firstPage is read, so an unknown
// pointer is not dereferenced. The result is also null once the editor has been forgotten.
CStatEditor *StatEditorOfForm(const Cdialog *form)
{
    return form && form == g_form && (form->firstPage == &kSortPage || form->firstPage == &kMakePage) ? g_formEditor
                                                                                                        : nullptr;
}

// Keeps the form's address and drops just the editor. A form that is still open can then close
// through its hook without touching an editor that is gone. A form belonging to another editor is
// unaffected.
void ForgetStatEditorForms(CStatEditor *editor)
{
    if (g_formEditor == editor)
        g_formEditor = nullptr;
}

Cdialog *CStatEditor::OpenSortForm()
{
    // Runs first so that a form deleted without closing does not block this one.
    ForgetDeletedForm();
    if (g_formEditor || !CanSort())
        return nullptr;
    // Set before OpenDialog so that the page's event hook finds its editor even if it is called
    // while the dialog opens. If opening fails, this and openForm are undone below.
    g_formEditor = this;
    openForm = kReopenSort;
    Cdialog *form = OpenDialog(&kSortPage, 0);
    g_form = form;
    if (!form) {
        g_formEditor = nullptr;
        openForm = kReopenNone;
    }
    return form;
}

Cdialog *CStatEditor::OpenMakeForm()
{
    ForgetDeletedForm();
    if (g_formEditor || !record || record->currentColumn < 0)
        return nullptr;
    // Names are read again at each opening, as columns may have changed since. Slots past
    // columnCount get an empty name, and the list's count keeps them from being offered.
    TColumnNames &names = MakeNames();
    for (int c = 0; c < kMaxColumns; ++c) {
        names.names[c][0] = 0;
        if (c < columnCount)
            ColumnName(c, names.names[c], 16);
        names.entries[c].InitCallbackTextItem();
        names.entries[c].sub.text = MakeColumnText;
        names.pointers[c] = &names.entries[c];
    }
    names.list.InitStaticList();
    names.list.sub.items = names.pointers;
    names.list.count = std::min(columnCount, kMaxColumns);
    g_formEditor = this;
    openForm = kReopenMake;
    Cdialog *form = OpenDialog(&kMakePage, 0);
    g_form = form;
    if (!form) {
        g_formEditor = nullptr;
        openForm = kReopenNone;
    }
    return form;
}

// Sorts row numbers by the key column and then applies that one order to the key and its
// companions, so rows stay together. Keys 3, 1, 2 ascending give the order 1, 2, 0, and a
// dependent column 30, 10, 20 becomes 10, 20, 30.
void CStatEditor::SortColumns(int independent, int dependent, int frequency, bool ascending)
{
    TStatColumn *key = Column(independent);
    if (!key || key->count < 2)
        return;
    const std::uint32_t n = key->count;
    // A companion equal to another chosen column is dropped, because the order would otherwise be
    // applied to the same data twice and scramble it.
    TStatColumn *companions[2] = {dependent >= 0 && dependent != independent ? Column(dependent) : nullptr,
                                  frequency >= 0 && frequency != independent && frequency != dependent ? Column(frequency)
                                                                                                        : nullptr};
    std::vector<std::uint32_t> order;
    std::vector<TBcdReal> values;
    std::vector<TCompactReal> moved;
    try {
        // The working arrays are allocated before any column is changed, so running out of memory
        // here leaves the data as it was.
        order.resize(n);
        values.resize(n);
        moved.resize(n);
    } catch (const std::bad_alloc &) {
        return;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        order[i] = i;
        UnpackCompactReal(key->elements[i], &values[i]);
    }
    // Equal keys keep their relative order in both directions, because descending swaps the
    // operands instead of reversing the sorted result. The keys were unpacked beforehand, so a
    // comparison needs no conversion.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return ascending ? LessReal(&values[a], &values[b]) : LessReal(&values[b], &values[a]);
    });
    TStatColumn *all[3] = {key, companions[0], companions[1]};
    for (TStatColumn *column : all) {
        // A companion of another length is left alone.
        if (!column || column->count != n)
            continue;
        // Gathered in a separate array, since writing in place would overwrite elements that later
        // rows still have to read.
        for (std::uint32_t i = 0; i < n; ++i)
            moved[i] = column->elements[order[i]];
        std::copy(moved.begin(), moved.end(), column->elements);
    }
    flags |= kFlagNeedsRepaint;
}

// Builds a MAKELIST call as text, parses and evaluates it, and stores the result if it is a list
// of 1 to kMaxElements reals. X*2 with X from 1 to 3 in steps of 1 gives 2, 4, 6. False means
// nothing was stored; a missing column is the one case without a message.
bool CStatEditor::MakeColumn(const char16_t *expression, const char16_t *variable, const char16_t *start,
                             const char16_t *stop, const char16_t *step, int shown)
{
    TStatColumn *column = Column(shown);
    if (!column)
        return false;
    // The parts are joined with the separator that belongs to the current decimal mark, so that
    // the parser does not confuse the two.
    const char16_t separator = ListSeparatorOfSetting(CurrentLanguageSettings().decimalMarkSetting);
    std::u16string text = u"MAKELIST(";
    for (const char16_t *part : {expression, variable, start, stop}) {
        text += part ? part : u"";
        text += separator;
    }
    text += step ? step : u"";
    text += u')';
    TVexaObj *parsed = ParseText(text.c_str(), nullptr);
    if (!parsed || IsErrorObject(parsed)) {
        ReleaseObject(parsed);
        ShowMessage(kStringSyntaxError, nullptr, nullptr, false);
        return false;
    }
    // Held during evaluation. The result is retained before this reference is released, because it
    // may share objects with the parsed expression.
    RetainObject(parsed);
    TVexaObj *result = EvalObjectFor(parsed, EvalFlagNoInteraction, SystemEvalTimeLimit());
    RetainObject(result);
    ReleaseObjectRef(parsed);
    // A stop at the time limit says so; any other failure is invalid input.
    const bool stopped = IsErrorObject(result) && ErrorObjectCode(result) == ErrProgramInterrupted;
    std::uint32_t message = stopped ? kStringErrorBase + ErrProgramInterrupted : kStringInvalidInput;
    bool stored = false;
    if (IsObjectOfType(result, ObjList)) {
        const int n = ListCount(result);
        // An oversized list gets its own message. An empty list or a result of another type keeps
        // the message chosen above.
        if (n > kMaxElements) {
            message = kFormStringSizeLimit;
        } else if (n >= 1) {
            std::vector<TCompactReal> packed(std::size_t(n), 0);
            bool reals = true;
            // Elements are packed into a temporary array and the loop ends at the first one that
            // is not a real. The column is assigned only after the whole list has passed, so a bad
            // element does not leave it half filled.
            for (int i = 0; i < n && reals; ++i) {
                TBcdReal value{};
                reals = ListItems(result)[i] && ObjectType(ListItems(result)[i]) == ObjReal &&
                        GetRealValue(ListItems(result)[i], &value);
                packed[std::size_t(i)] = PackCompactReal(&value);
            }
            stored = reals && StatColumnAssign(*column, packed.data(), std::uint32_t(n));
        }
    }
    ReleaseObjectRef(result);
    if (!stored) {
        ShowMessage(message, nullptr, nullptr, false);
        return false;
    }
    // The column's length may have changed, so rows are counted first, then the cursor is pulled
    // back, and scrolling comes last because it depends on the cursor.
    CountRows();
    PullRowBack();
    ScrollToCurrent();
    return true;
}
