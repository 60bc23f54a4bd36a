/*
 * Runs the solver's form: a grid of coefficient fields with the solution text below. The stored
 * system is the one source of truth; each edit, reset or switch loads it, changes it and stores
 * it, and only then rebuilds the text, because RebuildText reads the store and not the fields.
 * g_form and g_text are shared by the callbacks, which are plain functions. Changing the number of
 * unknowns replaces the whole form, as each size has a page of its own.
 */
#include "Tamsk/apps/linsolve/linsolve_view.h"

#include "Tamsk/apps/app_form.h"
#include "Tamsk/apps/linsolve/linsolve_functions.h"
#include "Tamsk/apps/linsolve/linsolve_reduce.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace linsolveapp {

namespace {

constexpr std::uint32_t kStringTitle = 412, kStringMany = 491, kStringNone = 515, kStringFirstError = 653;
constexpr std::uint32_t kStringTwo = 521, kStringTwoOn = 519, kStringThree = 520, kStringThreeOn = 522;
constexpr std::uint32_t kFormHelp = 400;
constexpr int kKeyAbc = 18;
constexpr int kKeyCopy = 60;   // shifted View
constexpr std::size_t kTextRoom = 1000;
// Home variables X, Y and Z (A is 0).
constexpr int kHomeX = 23;
constexpr char16_t kUnknowns[3] = {u'X', u'Y', u'Z'};

// Owned here: deleted before another form is opened and when the view is left, and null in
// between.
Cdialog *g_form = nullptr;
std::u16string g_text;

CApp *App()
{
    return CurrentAppNumbered(AppLinearSolver);
}

std::u16string Formatted(const TBcdReal &value, bool fractions)
{
    CCalcPrintData pd(false);
    if (fractions)
        pd.format |= PrintFraction;
    char16_t buffer[FormatRealBufferSize] = {};
    FormatReal(&value, buffer, &pd);
    return buffer;
}

void StoreHomeValues(const std::vector<TBcdReal> &values)
{
    if (!g_system)
        return;
    // X, Y and Z take places 23 to 25. A system of two unknowns has two values and leaves Z alone.
    for (std::size_t i = 0; i < values.size() && i < 3; ++i) {
        TVexaObj *value = NewRealObject(&values[i], 0, false);
        // A value that could not be made is skipped, and its variable keeps the old one.
        if (!value || IsErrorObject(value))
            continue;
        TVexaObj *&slot = g_system->realVars[kHomeX + static_cast<int>(i)];
        // The slot's own reference is taken before the old object's is given up; the slot is a
        // reference into realVars, so the assignment changes the variable itself.
        RetainObject(value);
        ReleaseObjectRef(slot);
        slot = value;
    }
    g_system->SaveRealVars();
}

// "a*X+ b*Y= c": the terms with a non-zero coefficient, the constant always;
// empty for an equation that is all zero.
std::u16string EquationText(const std::vector<TBcdReal> &row, bool fractions)
{
    bool allZero = true;
    for (const TBcdReal &v : row)
        allZero = allZero && IsRealZero(&v);
    if (allZero)
        return {};
    std::u16string text;
    bool first = true;
    // The letter comes from the column, so skipped terms do not shift it: 1 0 2 | 5 reads "1*X+
    // 2*Z= 5". A negative coefficient keeps its sign after the plus, as in "+ -2*Y".
    for (std::size_t c = 0; c + 1 < row.size(); ++c) {
        if (IsRealZero(&row[c]))
            continue;
        if (!first)
            text += u"+ ";
        text += Formatted(row[c], fractions) + u'*' + kUnknowns[c];
        first = false;
    }
    text += u"= " + Formatted(row.back(), fractions);
    return text;
}

// Solves the state's system, keeps the text and, for one solution, sets X,
// Y (and Z) of Home.
void RebuildText()
{
    const TLinSystem s = LoadSystem(App());
    TVexaMatrice *m = SystemMatrix(s);
    if (!m) {
        // Error texts are numbered from kStringFirstError by error code, here and for a failed
        // reduction below.
        g_text = UiString(kStringFirstError + ErrInsufficientMemory);
        return;
    }
    // The rows are wanted here, unlike in the language functions, because a system with many
    // solutions is shown as its remaining equations.
    const TReduction r = ReduceSystem(m, true);
    std::free(m);
    g_text.clear();
    if (r.result == ReduceUnique) {
        StoreHomeValues(r.values);
        for (std::size_t i = 0; i < r.values.size(); ++i) {
            if (i)
                g_text += u"  ";
            g_text += kUnknowns[i];
            g_text += i ? u":\u00A0" : u": ";
            g_text += Formatted(r.values[i], s.fractions);
        }
    } else if (r.result == ReduceMany) {
        g_text = UiString(kStringMany);
        // The last row is left out, and the list ends at the first all-zero row. For three
        // equations that all say the same, one line is shown.
        for (std::size_t i = 0; i + 1 < r.rows.size(); ++i) {
            const std::u16string equation = EquationText(r.rows[i], s.fractions);
            if (equation.empty())
                break;
            g_text += u'\n' + equation;
        }
    } else if (r.result == ReduceNone) {
        g_text = UiString(kStringNone);
    } else {
        g_text = UiString(kStringFirstError + static_cast<std::uint32_t>(-r.result));
    }
    if (g_text.size() > kTextRoom)
        g_text.resize(kTextRoom);
    // OpenForm clears g_form before it creates a form, so there may be none to repaint yet.
    if (g_form)
        g_form->flags |= kFlagNeedsRepaint;
}

void Load(Cdialog *form)
{
    const TLinSystem s = LoadSystem(App());
    // Field numbers equal slot numbers, because FormPage lays out its fields row by row in the
    // same order as SlotOf.
    for (int r = 0; r < s.size; ++r)
        for (int c = 0; c < s.Columns(); ++c)
            form->SetFieldValue(s.SlotOf(r, c), s.Element(r, c));
}

bool IsThreeByThree() { return LoadSystem(App()).size == 3; }

const char16_t *TwoLabel(const TMenuKey *) { return UiString(IsThreeByThree() ? kStringTwo : kStringTwoOn); }
const char16_t *ThreeLabel(const TMenuKey *) { return UiString(IsThreeByThree() ? kStringThreeOn : kStringThree); }

// The form copies its message area: the solution text.
bool CopySolution(Cwindow *, TTextBuffer &buffer) { return !g_text.empty() && AppendToTextBuffer(g_text.c_str(), buffer); }

const TMenuKey kTwoKey{TwoLabel, 0, {}, [](const TMenuKey *, int) { SwitchTo(2); }, nullptr};
const TMenuKey kThreeKey{ThreeLabel, 0, {}, [](const TMenuKey *, int) { SwitchTo(3); }, nullptr};

void UpdateFormKeys(Cdialog *form)
{
    Cmenu *menu = SystemMenu();
    // The keys are replaced only while this form has the focus, so that another window's menu is
    // left alone.
    if (!menu || !g_desktop || g_desktop->Focus() != form)
        return;
    if (menu->current.keys[1] != &kTwoKey || menu->current.keys[2] != &kThreeKey) {
        menu->current.keys[1] = &kTwoKey;
        menu->current.keys[2] = &kThreeKey;
    }
    // Asked for even when the keys are already in place, since their labels depend on the stored
    // size.
    menu->flags |= kFlagNeedsRepaint;
}

int FormEvent(Cdialog *form, int code, void *value, int field)
{
    CApp *app = App();
    switch (code) {
    case kDialogPainted:
        UpdateFormKeys(form);
        return 0;
    case kDialogInit:
        Load(form);
        RebuildText();
        return 0;
    case kDialogChanged: {
        // Field codes start at 0x200. In the 2 x 3 system 0x205 is slot 5, so row 5 / 3 = 1 and
        // column 5 % 3 = 2: the constant of the second equation.
        if (!app || field < 0x200 || !value)
            return 0;
        TLinSystem s = LoadSystem(app);
        const int slot = field - 0x200;
        if (slot >= s.size * s.Columns())
            return 0;
        const TBcdReal entered = *static_cast<const TBcdReal *>(value);
        // The same limits as for assigning an element of LSystem, so the stored block can be read
        // back.
        if (!IsFiniteReal(&entered) || entered.kind == KindDate)
            return 0;
        s.SetElement(slot / s.Columns(), slot % s.Columns(), entered);
        StoreSystem(app, s);
        RebuildText();
        return 1;
    }
    case kDialogReset: {
        if (!app)
            return 0;
        TLinSystem s = LoadSystem(app);
        // Clears the slots of the current shape only; with two unknowns, slots 6-11 keep what they
        // held. The store has to come before Load, which fills the fields from it.
        for (int i = 0; i < s.size * s.Columns(); ++i)
            s.slots[i] = 0;
        StoreSystem(app, s);
        Load(form);
        RebuildText();
        return 0;
    }
    case kDialogKey: {
        const auto *event = static_cast<const TEvent *>(value);
        // Handled before the test for the app, since copying needs only the text.
        if (event && event->KeyCode() == kKeyCopy) {
            TTextBuffer buffer;
            if (CopySolution(form, buffer) && buffer.text && UiServices().setClipboardText)
                UiServices().setClipboardText(buffer.text);
            return 1;
        }
        if (!app || !event || event->KeyCode() != kKeyAbc)
            return 0;
        TLinSystem s = LoadSystem(app);
        // Changes how numbers are shown, not the elements; the text is rebuilt to pick up the
        // flag.
        SetFractions(s, !s.fractions);
        StoreSystem(app, s);
        RebuildText();
        return 1;
    }
    default:
        return 0;
    }
}

// The pointer goes into g_text itself, so it is good only until the next RebuildText.
const char16_t *SolutionLabel(const TDialogText *, Cdialog *, int) { return g_text.c_str(); }

constexpr int kFieldGap = 30, kLeft = 8, kTop = 30, kRowHeight = 30, kScreenWidth = 320;
// The n + 1 fields of a row and their gaps fit the screen's width.
constexpr int FieldWidth(int n) { return std::min(70, (kScreenWidth - 2 * kLeft - n * kFieldGap) / (n + 1)); }

// One page per system: n rows of n + 1 fields, the unknowns' letters between
// them, and the solution below.
template <int N>
const TDialogPage &FormPage()
{
    // Static, like the labels, because the page is given pointers to these arrays and is itself
    // kept for later calls. Each N has its own set.
    static const auto edits = [] {
        std::array<TDialogEdit, N *(N + 1)> e{};
        for (int r = 0; r < N; ++r)
            for (int c = 0; c <= N; ++c) {
                TDialogEdit &d = e[static_cast<std::size_t>(r * (N + 1) + c)];
                d.x = kLeft + c * (FieldWidth(N) + kFieldGap);
                d.y = kTop + r * kRowHeight;
                d.width = FieldWidth(N);
                d.flags = dialog_edit::kNumeric | dialog_edit::kNoColon;
                d.defaultValue = RealZero;
            }
        return e;
    }();
    static const auto labels = [] {
        // Indexed by N - 2, so this template serves N = 2 and N = 3 only.
        static const char16_t *const kTexts[2][3] = {{u"X+", u"Y=", u""}, {u"X+", u"Y+", u"Z="}};
        std::array<TDialogLabel, N * N + 1> l{};
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c) {
                TDialogLabel &d = l[static_cast<std::size_t>(r * N + c)];
                // Starts 3 pixels after its field and is 26 wide, which keeps it inside the
                // 30-pixel gap.
                d.x = kLeft + c * (FieldWidth(N) + kFieldGap) + FieldWidth(N) + 3;
                d.y = kTop + r * kRowHeight;
                d.width = kFieldGap - 4;
                d.text.text = kTexts[N - 2][c];
            }
        // The one label after the N x N letters. It gets its text through a callback, so the
        // static page can show a solution that changes.
        TDialogLabel &message = l[N * N];
        message.x = kLeft;
        message.y = kTop + N * kRowHeight + 8;
        message.width = 320 - 2 * kLeft;
        message.lines = 4;
        message.text.callback = SolutionLabel;
        return l;
    }();
    static const TDialogPage page = appframe::ViewFormPage<kStringTitle>(FormEvent, kFormHelp)
                                        .Labels(labels.data(), static_cast<std::uint32_t>(labels.size()))
                                        .Edits(edits.data(), static_cast<std::uint32_t>(edits.size()));
    return page;
}

void OpenForm()
{
    delete g_form;
    g_form = nullptr;
    // The page follows the stored size, so a new shape must be stored before this is called.
    g_form = OpenDialog(IsThreeByThree() ? &FormPage<3>() : &FormPage<2>(), 0);
    if (g_form) {
        g_form->copyHook = CopySolution;
        g_desktop->SetFocus(g_form);
        UpdateFormKeys(g_form);
    }
}

void EnterForm(const TAppViewEntry *)
{
    if (g_desktop && App())
        OpenForm();
}

void LeaveForm(const TAppViewEntry *)
{
    delete g_form;
    g_form = nullptr;
}

} // namespace

Cdialog *CurrentForm() { return g_form; }
const std::u16string &SolutionText() { return g_text; }

bool SwitchTo(int unknowns)
{
    CApp *app = App();
    if (!app || !g_desktop)
        return false;
    TLinSystem s = LoadSystem(app);
    // Asking for the size already in use is refused with a flash, and neither the state nor the
    // form is touched.
    if (s.size == unknowns) {
        FlashForbidden();
        return false;
    }
    Reshape(s, unknowns);
    // Stored before the form is opened, because OpenForm and the new form's Load both read the
    // size from the store.
    StoreSystem(app, s);
    OpenForm();
    return true;
}

void InstallViews(TAppViewEntry *views)
{
    // The caller's table must have at least three entries; the others are left as they are.
    views[2].enter = EnterForm;
    views[2].leave = LeaveForm;
}

} // namespace linsolveapp
