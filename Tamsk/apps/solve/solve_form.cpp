/*
 * Runs the Numeric form from entry to exit. EnterNumeric gathers the variables of the checked
 * equations into a TFormState, builds the dialog pages from it and opens the form; FormEvent then
 * carries values between the fields and the calculator's variables. The soft keys solve from those
 * values and leave the outcome in g_state, which InfoText reads. LeaveNumeric writes the cursor
 * position back into the app's block before CloseForm destroys everything. The dialog works on
 * pages that live inside g_state, so g_state has to be set before the form opens and must outlive
 * it.
 */
#include "Tamsk/apps/solve/solve_form.h"

#include "Tamsk/apps/app_eqw_viewer.h"
#include "Tamsk/apps/app_form.h"
#include "Tamsk/apps/solve/solve_curves.h"
#include "Tamsk/apps/solve/solve_state.h"
#include "Tamsk/apps/solve/solve_system.h"
#include "Tamsk/apps/solve/solve_values.h"
#include "Tamsk/builtins/functions/calculus_builtins.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/transforms/identifiers.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/plot/curves/curve_eval.h"
#include "Tamsk/plot/curves/object_refs.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/entry_evaluation.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/dialog_page_builder.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace solveapp {

namespace {

constexpr std::uint32_t kTitle = 1350;
constexpr std::uint32_t kHelp = 396;
constexpr int kRowHeight = 26;
constexpr int kTop = 24;
constexpr int kCheckSide = 14;
// With more names than this the form has two columns: 6 names make one column, 7 make two.
constexpr int kManyColumns = 6;
constexpr int kLabelGap = 3;
// The popup covers y 120 up to 219, so the upper fields of the form stay visible above it.
constexpr int kPopupY = 120;
constexpr int kPopupHeight = 99;

// The pages hold raw pointers into edits, checks and the strings of names. Once BuildPages has
// run, none of these vectors may grow, shrink or be reassigned while the form is open.
struct TFormState : TSolveFormInfo {
    std::vector<TObjRef> equations;
    std::vector<TDialogPage> pages;
    std::vector<std::vector<TDialogEdit>> edits;
    std::vector<std::vector<TDialogCheck>> checks;
    // Set by SolveKey after a solve with one equation; decides whether the Info key is shown and
    // whether InfoKey answers.
    bool infoKey = false;
};

std::unique_ptr<TFormState> g_state;
Cdialog *g_form = nullptr;
Cwindow *g_popup = nullptr;
// Exists only when the checked equations have no variable; g_form and g_state are null then.
Cwindow *g_backdrop = nullptr;

// The view as it shows behind its message when there is nothing to solve:
// the Numeric view's title over the background of its form, down to the
// soft-key row.
class CEmptyNumericView : public Cwindow {
public:
    CEmptyNumericView()
        : Cwindow(g_desktop, 0, 0, g_desktop->width, g_desktop->height - Cmenu::kRowHeight)
    {
        flags |= kFlagNeedsRepaint;
    }
    void Paint() override
    {
        if (!(flags & kFlagNeedsRepaint))
            return;
        // Cleared before drawing, so one repaint request leads to one paint.
        flags &= ~kFlagNeedsRepaint;
        const std::uint16_t background = ThemeColour(kThemePopupBackground);
        Rect(0, 0, width, height, background, background);
        char16_t title[40] = {};
        const char16_t *text = FormatViewTitle(this, kTitle, title, 40);
        DrawWindowTitle(this, text ? text : u"", nullptr, true);
    }
};

// Chooses between the two ways of working: one equation goes to the root finder, more than one
// gets check boxes and goes to SolveSystem.
bool Several() { return g_state && g_state->equations.size() > 1; }

// Turns a field number of the current page into an index into names: field 3 on page 1 is 1 * 12 +
// 3 = 15.
int VariableIndex(Cdialog *form, int field) { return form->PageIndex() * FieldsPerPage + field; }

// The index in names of the variable under the cursor, or -1 without a form or when the index
// falls outside names. Callers must test for -1 before indexing.
int CurrentVariable()
{
    if (!g_form || !g_form->state)
        return -1;
    const int index = VariableIndex(g_form, static_cast<int>(g_form->state->currentIndex));
    return g_state && index >= 0 && index < static_cast<int>(g_state->names.size()) ? index : -1;
}

// The vector lies beside the app's block, not in it. Writing through this pointer does not mark
// the app's data as changed; FormEvent calls SolveStateForWrite for that.
std::vector<std::uint8_t> *Selection()
{
    const std::uint8_t *state = SolveState();
    return state ? &SelectionOf(state) : nullptr;
}

// Wraps the number in a temporary object so that the language's printer formats it. The printed
// text belongs to this function and is freed here; a null text gives an empty string.
std::u16string RealText(const TBcdReal &value)
{
    TObjRef object;
    object.Init(NewRealObject(&value, 0, false));
    char16_t *text = ObjectToNewText(object.Get(), nullptr, 0);
    std::u16string out = text ? text : u"";
    std::free(text);
    return out;
}

// ---- the break key ---------------------------------------------------------------------

// Whether the break key was down at the last look: a key already down when
// a search starts stops it only once it has been let go and pressed again.
bool g_breakHeld = false;

// Called by the root finder while it searches; true asks it to stop. Only the change from up to
// down counts: if the key is held at the start, the looks held, held, up, held give false, false,
// false, true. The numbers passed in are not used.
bool BreakPressed(const TBcdReal *, const TBcdReal *, const TBcdReal *, const TBcdReal *, void *, int)
{
    const bool held = IsPlotBreakKeyHeld();
    const bool pressed = held && !g_breakHeld;
    g_breakHeld = held;
    return pressed;
}

// ---- the keys --------------------------------------------------------------------------

const TMenuKey kSolveKey{nullptr, 0, u"Solve", [](const TMenuKey *, int) { SolveKey(); }, nullptr};
const TMenuKey kDefnKey{nullptr, 0, u"Defn", [](const TMenuKey *, int) { DefinitionKey(); }, nullptr};
const TMenuKey kInfoKey{nullptr, 0, u"Info", [](const TMenuKey *, int) { InfoKey(); }, nullptr};

// The menu belongs to the whole system, so it is touched only while the form has the focus;
// otherwise the keys of a popup lying over the form would be replaced. The kDialogPainted event
// calls this again, which brings the form's keys back after the popup has gone.
void UpdateFormKeys(Cdialog *form)
{
    Cmenu *menu = SystemMenu();
    if (!menu || !g_desktop || g_desktop->Focus() != form)
        return;
    // Keys are counted from 0, so Info is the second key, Defn the fifth and Solve the sixth.
    // Without a result to tell about, the Info place is blanked.
    menu->current.keys[1] = g_state && g_state->infoKey ? &kInfoKey : &BlankMenuKey();
    menu->current.keys[4] = &kDefnKey;
    menu->current.keys[5] = &kSolveKey;
    menu->flags |= kFlagNeedsRepaint;
}

// ---- the form ---------------------------------------------------------------------------

void LoadPage(Cdialog *form)
{
    if (!g_state)
        return;
    // Fields and check bits are numbered within the page, names and selection over all pages;
    // first is the distance between the two.
    const int first = form->PageIndex() * FieldsPerPage;
    const std::vector<std::uint8_t> *selection = Selection();
    for (int i = 0; i < static_cast<int>(form->page->editCount); ++i) {
        const std::u16string &name = g_state->names[first + i];
        form->SetFieldValue(i, ValueOrZero(name));
        // With a single equation the page has no checks and this step is skipped. The size test
        // keeps a selection shorter than names from being read past its end.
        if (i < static_cast<int>(form->page->checkCount) && selection && first + i < int(selection->size())) {
            const std::uint32_t bit = 1u << i;
            // Only the bit of this field is set or cleared; the other bits of the word keep their
            // value.
            form->state->checkBits = (*selection)[first + i] ? (form->state->checkBits | bit)
                                                              : (form->state->checkBits & ~bit);
        }
    }
    form->flags |= kFlagNeedsRepaint;
}

// The page is kept in one byte, hence the clamp. The leave events pass the page being moved to,
// one less or one more than the current one.
void SavePage(int page)
{
    if (std::uint8_t *state = SolveStateForWrite())
        state[OffsetPage] = static_cast<std::uint8_t>(std::clamp(page, 0, 255));
}

// The pages' event handler. Without g_state it does nothing, so events that arrive before the
// state is installed are lost. It returns 1 for a change it has dealt with and 0 otherwise.
int FormEvent(Cdialog *form, int code, void *value, int field)
{
    if (!g_state)
        return 0;
    switch (code) {
    case kDialogInit:
        LoadPage(form);
        return 0;
    case kDialogPainted:
        UpdateFormKeys(form);
        return 0;
    case kDialogLeavePrevious:
        SavePage(form->PageIndex() - 1);
        return 0;
    case kDialogLeaveNext:
        SavePage(form->PageIndex() + 1);
        return 0;
    case kDialogChanged: {
        // Field numbers from 0x200 are edit fields and those below 0x100 are check boxes. On page
        // 1, 0x203 is edit field 3 and so variable 15, while 3 is the check box of that same
        // variable.
        if (field >= 0x200) {
            const int index = VariableIndex(form, field - 0x200);
            if (!value || index >= static_cast<int>(g_state->names.size()))
                return 0;
            // The value is read as a real, which holds only for fields with the numeric flag.
            if (form->page->edits[field - 0x200].flags & dialog_edit::kNumeric)
                StoreReal(g_state->names[index], *static_cast<const TBcdReal *>(value));
            return 1;
        }
        if (field >= 0 && field < 0x100) {
            const int index = VariableIndex(form, field);
            std::vector<std::uint8_t> *selection = Selection();
            if (selection && index < static_cast<int>(selection->size())) {
                (*selection)[index] = value ? 1 : 0;
                // Called only for its effect of marking the app's data as changed; the flag itself
                // was written through the vector above.
                SolveStateForWrite();
            }
            return 1;
        }
        return 0;
    }
    case kDialogReset: {
        // Every variable of the form becomes zero, not just those of the current page; the
        // selection stays as it is.
        for (auto name = g_state->names.rbegin(); name != g_state->names.rend(); ++name)
            StoreReal(*name, RealZero);
        // Sends the init event again, so that LoadPage shows the zeros just stored.
        form->InitAllPages(kDialogInit);
        return 0;
    }
    default:
        return 0;
    }
}

// The side of a check box as the form draws it: its glyph's width and a
// margin of two pixels each side.
int CheckBoxSide()
{
    constexpr std::uint32_t kCheckGlyph = 16;
    int width = 0;
    MeasureText(UiString(kCheckGlyph), &width, nullptr, 4, 0x7FFF, 127, false, false, false);
    return width + 4;
}

// The label of an edit field: right-aligned before it, starting no further
// left than its column's left edge (after the check box when there is one).
// A label too wide for that room starts there and is cut at the colon: with
// an ellipsis when one fits, else in the middle of its last glyph, so that
// it never vanishes.
bool DrawFieldLabel(Cdialog *form, const TDialogText *label, int kind, int index, int x, int y, int, bool colon)
{
    // Only labels of edit fields are drawn here; false means that nothing was drawn.
    if (kind != 3 || !g_state)
        return false;
    // Must agree with BuildPages, which places fields 40 pixels into their column when there are
    // two columns and 60 when there is one. Changing the offset in one place only would shift the
    // labels against the fields.
    const bool two = g_state->names.size() > kManyColumns;
    const int columnLeft = x - (two ? 40 : 60);
    // The box is drawn from one pixel before its check field's x.
    const int left = Several() ? columnLeft + kLabelGap + 1 + CheckBoxSide() : columnLeft + 2;
    const char16_t *text = label ? DialogTextOf(*label, form, index) : nullptr;
    // The form is told where the label area begins even when the label turns out to be empty.
    form->state->editLabelX[index] = static_cast<std::uint16_t>(std::max(left, 0));
    if (!text || !text[0])
        return true;
    int colonWidth = 0;
    if (colon)
        MeasureText(u":", &colonWidth, nullptr, 3, 320, 127, false, false, false);
    // Four pixels stay free between colon and field. With x = 60, a colon 3 wide and left = 2,
    // right is 53 and room is 51: a text 30 wide starts at 23, one 70 wide starts at 2 and is cut.
    const int right = x - 4 - colonWidth;
    // At least one pixel, so the width passed on for drawing is never zero or negative.
    const int room = std::max(right - left, 1);
    int width = 0, ellipsis = 0;
    MeasureText(text, &width, nullptr, 3, 0x7FFF, 127, false, false, false);
    MeasureText(u"\u2026", &ellipsis, nullptr, 3, 0x7FFF, 127, false, false, false);
    const int start = width <= room ? right - width : right - room;
    const std::uint64_t cut = width <= room || ellipsis <= room ? text_option::kEllipsis : text_option::kClipLast;
    // Labels use font 3 beside values in font 4; half the difference in height centres them on the
    // row.
    const int ty = y + (GetFontHeight(4) - GetFontHeight(3)) / 2;
    const int end = form->DrawText(text, start, ty, TextOptions(right - start, 3, ThemeColour(kThemeText), 0, cut));
    // Starts where the text really ended, so the colon stays attached to a label that was cut.
    if (colon)
        form->DrawText(u":", end, ty, TextOptions(colonWidth + 1, 3, ThemeColour(kThemeText)));
    return true;
}

// Lays out the fields and links the pages. Expects names and equations to be complete, and at
// least one name, since EnterNumeric opens page 0.
void BuildPages(TFormState &s)
{
    const int n = static_cast<int>(s.names.size());
    const int w = g_desktop ? g_desktop->width : 320;
    const bool two = n > kManyColumns;
    // Rounds up: 12 names need (12 + 11) / 12 = 1 page, 13 need 2.
    const int pageCount = (n + FieldsPerPage - 1) / FieldsPerPage;
    // All pages are created at once, because the links set below are addresses of elements of this
    // vector.
    s.pages.assign(pageCount, appframe::ViewFormPage<kTitle>(FormEvent, kHelp));
    s.edits.assign(pageCount, {});
    s.checks.assign(pageCount, {});
    for (int i = 0; i < n; ++i) {
        TDialogEdit e;
        // Two columns fill from left to right, then down. With a width of 320, variable 7 gets x =
        // 160 + 40 = 200 and y = 3 * 26 + 24 = 102; variable 13 is again in the right column, on
        // the first row of page 1.
        e.x = two ? (i % 2 == 0 ? 40 : w / 2 + 40) : 60;
        e.y = two ? ((i / 2) % 6) * kRowHeight + kTop : (i % FieldsPerPage) * kRowHeight + kTop;
        e.width = two ? w / 2 - 55 : w - 85;
        e.flags = dialog_edit::kNumeric;
        e.helpId = StringEnterValue;
        // Borrows the characters of the name; the string has to stay unchanged as long as the page
        // is in use.
        e.label.text = s.names[i].c_str();
        s.edits[i / FieldsPerPage].push_back(e);
        if (s.equations.size() > 1) {
            TDialogCheck c;
            // Takes the field's offset off again to find the column's left edge: 40 - 40 + 3 + 2 =
            // 5 in the left of two columns.
            c.x = e.x - (two ? 40 : 60) + kLabelGap + 2;
            c.y = e.y;
            c.width = kCheckSide;
            c.helpId = StringSelectVariables;
            c.radio = 1;
            s.checks[i / FieldsPerPage].push_back(c);
        }
    }
    // A second pass, because push_back may move the arrays; their addresses are final only after
    // all fields have been added.
    for (int p = 0; p < pageCount; ++p)
        s.pages[p] = TDialogPageBuilder{s.pages[p]}
                         .Edits(s.edits[p].data(), static_cast<std::uint32_t>(s.edits[p].size()))
                         .Checks(s.checks[p].empty() ? nullptr : s.checks[p].data(),
                                 static_cast<std::uint32_t>(s.checks[p].size()))
                         .LabelHook(DrawFieldLabel)
                         .Previous(p > 0 ? &s.pages[p - 1] : nullptr)
                         .Next(p + 1 < pageCount ? &s.pages[p + 1] : nullptr);
}

// Runs when the message about missing variables is answered and opens the app's view 0.
int BackToSymbolic(Cwindow *, int, int)
{
    if (g_system)
        g_system->ShowAppView(0, nullptr);
    return 0;
}

// Can be called with nothing open, since deleting null does nothing. The popup goes while g_form
// is still valid, because its hooks may give the form the focus, and g_state goes last because the
// form uses its pages.
void CloseForm()
{
    delete g_backdrop;
    g_backdrop = nullptr;
    delete g_popup;
    g_popup = nullptr;
    delete g_form;
    g_form = nullptr;
    g_state.reset();
}

// The definition popup: the checked equations in a read-only viewer across
// the screen; closing it goes back to the form.
const TEqwViewerHooks kDefinitionHooks = {[] { g_popup = nullptr; },
                                          [] {
                                              if (g_form && g_desktop) {
                                                  g_desktop->SetFocus(g_form);
                                                  g_form->flags |= kFlagNeedsRepaint;
                                              }
                                          }};

} // namespace

const TSolveFormInfo *SolveFormInfo() { return g_state.get(); }
Cdialog *SolveForm() { return g_form; }

// Any earlier form is closed first, so entering twice leaves one form. Each later step may end the
// entry: no desktop or block, no variable, or a dialog that does not open.
void EnterNumeric(const TAppViewEntry *)
{
    CloseForm();
    std::uint8_t *state = SolveStateForWrite();
    if (!g_desktop || !state)
        return;
    auto s = std::make_unique<TFormState>();
    // The checked equations, in row order, and their names.
    const std::uint32_t rows = CheckedRows();
    // A row that is checked but has no object is passed over, so there can be fewer equations than
    // checked bits.
    for (int row = 0; row < EquationCount; ++row)
        if ((rows >> row) & 1)
            if (TVexaObj *object = RowObject(row))
                s->equations.emplace_back(object);
    for (const TObjRef &equation : s->equations) {
        char16_t *names = nullptr;
        const int count = ListIdentifiers(equation.Get(), &names, 0);
        for (int i = 0, at = 0; names && i < count; ++i) {
            const std::u16string name(names + at);
            // The names lie one after another, each ended by a zero: for A and X1 the offset goes
            // from 0 to 2 and then to 5.
            at += static_cast<int>(name.size()) + 1;
            // A name already seen is not added again, so equations with the names A, X and X, B
            // give the fields A, X, B.
            if (std::find(s->names.begin(), s->names.end(), name) == s->names.end())
                s->names.push_back(name);
        }
        std::free(names);
    }
    if (s->names.empty()) {
        // Neither g_state nor g_form is set on this path, so the soft-key actions find nothing to
        // work on.
        g_backdrop = new CEmptyNumericView();
        ShowMessage(StringNoVariable, nullptr, BackToSymbolic, false);
        return;
    }
    s->equations.shrink_to_fit();
    s->equationCount = static_cast<int>(s->equations.size());
    // A new number of variables selects them all.
    if (SelectionOf(state).size() != s->names.size())
        SetSelection(state, std::vector<std::uint8_t>(s->names.size(), 1));
    // Builds on the object before it is handed over; moving the unique_ptr leaves the object at
    // its address, so the pointers in the pages stay valid.
    BuildPages(*s);
    // Installed before OpenDialog, because FormEvent ignores events without g_state and the fields
    // would not be filled on opening.
    g_state = std::move(s);
    g_form = OpenDialog(&g_state->pages[0], 0);
    if (!g_form) {
        // Keeps both accessors in step: after a failed opening SolveFormInfo is null just as
        // SolveForm is.
        g_state.reset();
        return;
    }
    // Needed before UpdateFormKeys below, which leaves the menu alone when the form lacks the
    // focus.
    g_desktop->SetFocus(g_form);
    const int pages = static_cast<int>(g_state->pages.size());
    // The stored page may come from a form with more variables: a stored 3 with two pages becomes
    // 1.
    const int page = std::min<int>(state[OffsetPage], pages - 1);
    if (page > 0)
        g_form->GoToPage(page);
    const int field = state[OffsetField];
    // A stored field that this page does not have is ignored and the cursor stays where the dialog
    // put it.
    if (field < static_cast<int>(g_form->page->editCount))
        g_form->SetCurrentField(kDialogEdit, static_cast<std::uint32_t>(field));
    UpdateFormKeys(g_form);
}

// Remembers field and page for the next EnterNumeric and makes the variable under the cursor the
// Solve variable. All of it is read from the open form, so it has to happen before CloseForm.
void LeaveNumeric(const TAppViewEntry *)
{
    if (g_form && g_state) {
        if (std::uint8_t *state = SolveStateForWrite()) {
            state[OffsetField] = static_cast<std::uint8_t>(g_form->state->currentIndex);
            state[OffsetPage] = static_cast<std::uint8_t>(g_form->PageIndex());
            const int index = CurrentVariable();
            if (index >= 0)
                SetStateVariable(state, g_state->names[index]);
        }
    }
    CloseForm();
}

// One equation is solved for the variable under the cursor, several for the selected variables.
// Only the first way records code, root and second and decides about the Info key.
void SolveKey()
{
    if (!g_form || !g_state)
        return;
    if (!Several()) {
        const int index = CurrentVariable();
        if (index < 0 || g_state->equations.empty()) {
            FlashForbidden();
            return;
        }
        const std::u16string &name = g_state->names[index];
        // The variable's present value serves as both ends of the guess.
        TBcdReal guess = ValueOrZero(name);
        TObjRef variable;
        variable.FromText(name.c_str());
        TBcdReal root{}, second{};
        // Records the key's state before the search, so a key still held from earlier does not
        // stop it at once.
        g_breakHeld = IsPlotBreakKeyHeld();
        const int code = SolveExpression(g_state->equations[0].Get(), variable.Get(), &guess, &guess, &root,
                                         &second, BreakPressed);
        g_state->code = code;
        g_state->root = root;
        g_state->second = second;
        // Only these outcomes carry a point worth keeping. After any other code the field and the
        // variable keep the guess.
        if (code == ErrNone || code == ErrExtremumFound || code == ErrPoleFound || code == ErrGapFound) {
            g_form->SetFieldValue(static_cast<int>(g_form->state->currentIndex), root);
            StoreReal(name, root);
        }
        g_state->infoKey = code != ErrBadGuesses && code != ErrConstantFunction;
        UpdateFormKeys(g_form);
        g_form->flags |= kFlagNeedsRepaint;
        // A user abort is the interpreter's: its flag is raised as well.
        if (code == ErrUserAbort && EvalServices().setAbortFlag)
            EvalServices().setAbortFlag();
        // Two outcomes have messages of their own, success shows none, and the rest use the
        // system's error texts, whose ids are ErrorStringBase plus the code.
        if (code == ErrBadGuesses)
            ShowMessage(StringBadGuesses, nullptr, nullptr, false);
        else if (code == ErrConstantFunction)
            ShowMessage(StringConstant, nullptr, nullptr, false);
        else if (code != ErrNone)
            ShowMessage(static_cast<std::uint32_t>(ErrorStringBase + code), nullptr, nullptr, false);
        return;
    }
    const std::vector<std::uint8_t> *selection = Selection();
    std::vector<std::u16string> chosen;
    // Names are collected in field order; entries past the end of the shorter list are left out.
    for (std::size_t i = 0; selection && i < g_state->names.size() && i < selection->size(); ++i)
        if ((*selection)[i])
            chosen.push_back(g_state->names[i]);
    const std::size_t equations = g_state->equations.size();
    // The system is solved only for as many unknowns as there are equations.
    if (chosen.size() != equations) {
        std::u16string text = UiString(StringSelectAsMany);
        if (equations <= 99) {
            text += u"(";
            // The tens digit is left out below ten: 3 equations give "(3)", 10 give "(10)".
            if (equations >= 10)
                text += static_cast<char16_t>(u'0' + equations / 10);
            text += static_cast<char16_t>(u'0' + equations % 10);
            text += u")";
        }
        CMessageBoxNew(text.c_str(), nullptr, nullptr, false);
        return;
    }
    std::vector<TVexaObj *> objects;
    // Borrowed pointers; the references in g_state keep the objects alive during the call.
    for (const TObjRef &equation : g_state->equations)
        objects.push_back(equation.Get());
    // The result is zero on success and otherwise the id of the message to show.
    if (const std::uint32_t message = SolveSystem(objects, chosen)) {
        ShowMessage(message, nullptr, nullptr, false);
        return;
    }
    // Reads the variables back into the fields of all pages.
    g_form->InitAllPages(kDialogInit);
}

// Two lines: the variable with its value, then the kind of result. A root of 2 for X gives "X : 2"
// above the text for a zero; a gap shows its two ends as [a,b].
std::u16string InfoText()
{
    if (!g_state || g_state->code < 0)
        return u"";
    const int index = CurrentVariable();
    std::u16string text = index >= 0 ? g_state->names[index] : u"";
    text += u" : ";
    if (g_state->code == ErrGapFound)
        text += u"[" + RealText(g_state->root) + u"," + RealText(g_state->second) + u"]";
    else
        text += RealText(g_state->root);
    text += u"\n";
    if (g_state->code == ErrNone) {
        text += UiString(StringZero);
    } else {
        const std::u16string reason = UiString(static_cast<std::uint32_t>(ErrorStringBase + g_state->code));
        // Drops everything up to the first colon and space, so a text such as "Kind: detail"
        // leaves "detail"; a text without them is used whole.
        const std::size_t colon = reason.find(u": ");
        text += colon == std::u16string::npos ? reason : reason.substr(colon + 2);
    }
    return text;
}

void InfoKey()
{
    if (!g_state || !g_state->infoKey) {
        FlashForbidden();
        return;
    }
    CMessageBoxNew(InfoText().c_str(), nullptr, nullptr, false);
}

void DefinitionKey()
{
    if (!g_state || !g_desktop || g_state->equations.empty())
        return;
    std::u16string text;
    // A single equation shows the row's cached text; several are printed afresh and joined in
    // braces, as {A=1,B=2}.
    if (g_state->equations.size() == 1) {
        text = DefinitionText(LowestCheckedRow());
    } else {
        text = u"{";
        for (std::size_t i = 0; i < g_state->equations.size(); ++i) {
            char16_t *printed = ObjectToNewText(g_state->equations[i].Get(), nullptr, 0);
            if (i)
                text += u",";
            text += printed ? printed : u"";
            // Each printed text is owned here and freed within its turn; freeing null is harmless.
            std::free(printed);
        }
        text += u"}";
    }
    // An earlier popup goes first, so at most one exists and g_popup names it.
    delete g_popup;
    g_popup = new CEqwViewer(kPopupY, kPopupHeight, text.c_str(), kDefinitionHooks);
    g_desktop->SetFocus(g_popup);
}

} // namespace solveapp
