/*
 * Runs the finance form with its Amort and Solve keys, and the switch between form and plot. The
 * state block is the source of the values: edits, resets and successful solves write to it, then
 * the form is reloaded from it and so shows what was stored, not what was typed. InstallViews puts
 * the enter, leave and state hooks into the view table, and these create and delete the form and
 * the plot held in two globals. The soft keys follow the current field through the form's paint
 * event.
 */
#include "Tamsk/apps/finance/finance_views.h"

#include "Tamsk/apps/app_form.h"
#include "Tamsk/apps/finance/finance_amort_view.h"
#include "Tamsk/apps/finance/finance_form_rules.h"
#include "Tamsk/apps/finance/finance_plot.h"
#include "Tamsk/apps/finance/finance_solve.h"
#include "Tamsk/apps/finance/finance_state.h"
#include "Tamsk/home/settings/form_fields.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace financeapp {

namespace {

constexpr std::uint32_t kViewsStringTitle = 238, kStringAmort = 638, kStringSolve = 241;
constexpr std::uint32_t kFormHelp = 437;
// A change of the check box arrives as this bare number, while a change of an edit field arrives
// as 0x200 plus the field's index.
constexpr int kCheckEnd = 0;

// Both objects are owned here: the enter hooks delete a previous one before making the next, and
// the leave hooks delete and set null, so null means that the view is not open.
Cdialog *g_form = nullptr;
CFinancePlot *g_plot = nullptr;


// Null unless Finance is the current app, so callers test the result before they touch the block.
std::uint8_t *StateForWrite()
{
    CApp *app = FinanceApp();
    return app ? static_cast<std::uint8_t *>(app->GetDataForWrite()) : nullptr;
}

std::uint32_t Decimals() { return g_system ? static_cast<std::uint32_t>(g_system->GetDigits()) : 2; }

void ShowError(std::uint32_t id, CMessageBox::TCallback callback)
{
    CMessageBoxNew(UiString(id), nullptr, callback, false);
}

int BackToForm(Cwindow *, int, int)
{
    if (g_system)
        g_system->ShowAppView(2, nullptr);
    return 0;
}

// ---- the form ----

// A numeric field whose default is 0.
TDialogEdit Edit(int x, int y, int width, std::uint32_t labelId, std::uint32_t helpId)
{
    TDialogEdit e = form_fields::EditId(x, y, width, labelId, helpId, true);
    e.defaultValue = RealZero;
    return e;
}

const std::uint8_t *StateForRead()
{
    CApp *app = FinanceApp();
    return app ? static_cast<const std::uint8_t *>(app->GetData()) : nullptr;
}

void Load(Cdialog *form)
{
    const std::uint8_t *state = StateForRead();
    if (!form || !state)
        return;
    for (int i = 0; i < FormGroupSize; ++i)
        form->SetFieldValue(i, StateReal(state, FormFieldOffset(i)));
    form->SetFieldValue(FormGroupSize, StateReal(state, OffsetGroupSize));
    const TBcdReal beg = StateReal(state, OffsetBEG);
    // The check box stands for payments at the end, which a nonzero BEG means; bit 0 follows it
    // and the other check bits are kept.
    const bool end = !IsRealZero(&beg);
    form->state->checkBits = end ? form->state->checkBits | 1u : form->state->checkBits & ~1u;
    form->flags |= kFlagNeedsRepaint;
}

// Gives -1 when the cursor is on the check box too, whose index could otherwise pass for that of
// an edit field.
int CurrentEditField(const Cdialog *form)
{
    return form && form->state && form->state->currentKind == kDialogEdit ? static_cast<int>(form->state->currentIndex)
                                                                          : -1;
}

const TMenuKey kAmortKey{[](const TMenuKey *) { return UiString(kStringAmort); }, 0, {},
                         [](const TMenuKey *, int) { AmortKey(); }, nullptr};
const TMenuKey kSolveKey{[](const TMenuKey *) { return UiString(kStringSolve); }, 0, {},
                         [](const TMenuKey *, int) { SolveKey(); }, nullptr};

// The form menu gets Amort on key 4 and, on fields 0-4, Solve on key 6.
void UpdateFormKeys(Cdialog *form)
{
    Cmenu *menu = SystemMenu();
    // Without the focus test, painting the form beneath another window could put the form's keys
    // into that window's menu.
    if (!menu || !g_desktop || g_desktop->Focus() != form)
        return;
    const int field = CurrentEditField(form);
    const TMenuKey *solve = field >= 0 && field <= FieldFV ? &kSolveKey : &BlankMenuKey();
    // Runs on each paint of the form, so the menu is touched only when a key differs; otherwise
    // every paint would ask for another repaint. Moving from field 4 to field 5, for example,
    // replaces Solve with the blank key once.
    if (menu->current.keys[3] != &kAmortKey || menu->current.keys[5] != solve) {
        menu->current.keys[3] = &kAmortKey;
        menu->current.keys[5] = solve;
        menu->flags |= kFlagNeedsRepaint;
    }
}

int FormEvent(Cdialog *form, int code, void *value, int field)
{
    if (code == kDialogPainted) {
        UpdateFormKeys(form);
        return 0;
    }
    if (code == kDialogInit) {
        Load(form);
        return 0;
    }
    if (code != kDialogChanged && code != kDialogReset)
        return 0;
    // Fetched only after the paint and init events have returned, so merely showing the form does
    // not ask for writable data.
    std::uint8_t *state = StateForWrite();
    if (!state)
        return 0;
    switch (code) {
    case kDialogChanged:
        if (field == kCheckEnd) {
            StoreEndOfPeriod(state, value != nullptr);
            return 1;
        }
        if (field >= 0x200 && field < 0x200 + FormFieldCount) {
            // A change reported as 0x203 gives index 3, the payment. The group size takes its own
            // path through AcceptGroupSize.
            const int index = field - 0x200;
            const TBcdReal entered = form->state->values[index];
            if (index == FormGroupSize)
                AcceptGroupSize(state, entered);
            else
                StoreFormField(state, index, entered);
            Load(form);
            return 1;
        }
        return 0;
    case kDialogReset:
        ResetTvmValues(state);
        Load(form);
        return 0;
    default:
        return 0;
    }
}

// The form's two columns and six rows.
constexpr int left = 44, right = 232, leftWidth = 110, rightWidth = 84;
constexpr int rows[6] = {24, 50, 76, 102, 128, 154};

const TDialogPage &FormPage()
{
    // The position in this array is the field index that Load, FormEvent and SolveKey work with,
    // so the first five must keep the order of TTvmField. The third entry, index 2, is the present
    // value and reports its changes as 0x202.
    static const TDialogEdit edits[FormFieldCount] = {
        Edit(left, rows[0], leftWidth, 225, 222),
        Edit(right, rows[0], rightWidth, 233, 232),
        Edit(left, rows[1], leftWidth, 227, 226),
        Edit(left, rows[2], leftWidth, 229, 228),
        Edit(left, rows[3], leftWidth, 231, 230),
        Edit(right, rows[1], rightWidth, 235, 234),
        Edit(right, rows[2], rightWidth, 237, 236),
        Edit(right, rows[5], rightWidth, 224, 223),
    };
    // Checked by default, in line with the default BEG of 1 in the state block.
    static const TDialogCheck checks[1] = {[] {
        TDialogCheck c;
        c.x = right;
        c.y = rows[3];
        c.width = rightWidth;
        c.defaultState = 1;
        c.helpId = 239;
        c.label.stringId = 240;
        return c;
    }()};
    static const TDialogPage page =
        appframe::ViewFormPage<kViewsStringTitle>(FormEvent, kFormHelp).Edits(edits).Checks(checks);
    return page;
}

void EnterForm(const TAppViewEntry *)
{
    if (!g_desktop || !FinanceApp())
        return;
    delete g_form;
    g_form = OpenDialog(&FormPage(), 0);
    if (g_form) {
        g_desktop->SetFocus(g_form);
        // Relies on the focus set just before, since UpdateFormKeys ignores a form that does not
        // have it.
        UpdateFormKeys(g_form);
    }
}

void LeaveForm(const TAppViewEntry *)
{
    // The table closes back to the form, so it goes first, while the form still exists.
    CloseAmortView();
    delete g_form;
    g_form = nullptr;
}

// ---- the Plot view ----

void EnterPlot(const TAppViewEntry *)
{
    CApp *app = FinanceApp();
    if (!g_desktop || !app)
        return;
    const auto *state = static_cast<const std::uint8_t *>(app->GetData());
    // PlotCheck answers 0 or the id of the message to show. Testing it first means that no plot
    // object is built for values it refuses.
    if (const std::uint32_t message = PlotCheck(state)) {
        // Nothing to draw: the form comes back at once and the message
        // shows over it, not over an empty screen.
        if (g_system)
            g_system->ShowAppView(2, nullptr);
        ShowError(message, nullptr);
        return;
    }
    delete g_plot;
    g_plot = new CFinancePlot(state, Decimals());
    g_desktop->SetFocus(g_plot);
    SetSystemMenu(&EmptyMenu());
    // A failed solve leaves the plot empty; its message returns to the form.
    if (!SolverSucceeded(g_plot->status))
        ShowError(StringFirstError + static_cast<std::uint32_t>(g_plot->status), BackToForm);
}

void LeavePlot(const TAppViewEntry *)
{
    delete g_plot;
    g_plot = nullptr;
}

// ---- the Numeric view's record ----

// The table comes back when it was open, unless the values changed meanwhile
// so that it cannot open: then the form shows, without a message.
void ReopenAmortView()
{
    std::uint8_t *state = StateForWrite();
    if (state && g_form && AmortizationCheck(state) == 0)
        OpenAmortView(state, Decimals());
}

// The table's cursor and an open edit when the table is open, else the
// form's field and half-typed value.
void NumericGetState(const TAppViewEntry *entry, std::uint32_t *length, void **data)
{
    CaptureViewState(entry, length, data, true, false);
}

void NumericSetState(const TAppViewEntry *entry, std::uint32_t length, const void *data)
{
    RestoreViewState(entry, length, data, ReopenAmortView, nullptr);
    // The restored cursor belongs to the table as it was when the view was left; if the values
    // changed since then, its row may no longer exist. This has to follow the restore, which is
    // what reopens the table and places the cursor.
    if (CAmortView *table = CurrentAmortView())
        table->KeepCursorInRows();
}

} // namespace

CApp *FinanceApp()
{
    return CurrentAppNumbered(AppFinance);
}

Cdialog *CurrentForm() { return g_form; }
CFinancePlot *CurrentPlot() { return g_plot; }

// Tests the field again, although the key is blank outside fields 0-4; a missing form counts as
// field -1 and ends here too. An inexact result is a success and is loaded into the form. Any
// other status leaves the form as it is and picks its message by adding the code to
// StringFirstError.
void SolveKey()
{
    const int field = CurrentEditField(g_form);
    std::uint8_t *state = StateForWrite();
    if (!state || field < 0 || field > FieldFV)
        return;
    const TErrorCode code = SolveFormField(state, field);
    if (SolverSucceeded(code))
        Load(g_form);
    else
        ShowError(StringFirstError + static_cast<std::uint32_t>(code), nullptr);
}

// AmortizationCheck answers 0 when the table can open, otherwise the id of the string that says
// why not. ReopenAmortView makes the same test but stays silent.
void AmortKey()
{
    std::uint8_t *state = StateForWrite();
    if (!state || !g_form)
        return;
    if (const std::uint32_t message = AmortizationCheck(state)) {
        ShowError(message, nullptr);
        return;
    }
    OpenAmortView(state, Decimals());
}

// The indexes are the view numbers, so the ShowAppView(2) calls above reach EnterForm through this
// table. Other entries are left alone, and so are the plot's state hooks.
void InstallViews(TAppViewEntry *views)
{
    views[1].enter = EnterPlot;
    views[1].leave = LeavePlot;
    views[2].enter = EnterForm;
    views[2].leave = LeaveForm;
    views[2].getState = NumericGetState;
    views[2].setState = NumericSetState;
}

} // namespace financeapp
