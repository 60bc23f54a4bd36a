/*
 * Runs the form as a window on the triangle kept in the app's state: an entry or a soft key loads
 * the state, changes it, stores it and refills the form from it. The form's event hook and the key
 * actions share the open form, the message and the last solution, which lasts until an entry, a
 * reset, Solve, the right-triangle switch or reopening the form clears it. Clearing has to come
 * before the soft keys are refreshed, because the key for the second triangle depends on it.
 */
#include "Tamsk/apps/trisolve/trisolve_view.h"

#include "Tamsk/apps/app_form.h"
#include "Tamsk/apps/trisolve/trisolve_functions.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <optional>

namespace trisolveapp {

namespace {

constexpr std::uint32_t kStringTitle = 413, kStringEnterSix = 505, kStringInvalid = 497, kStringFound = 499;
constexpr std::uint32_t kStringRadiansSum = 500, kStringDegreesSum = 501, kStringInfinite = 524;
constexpr std::uint32_t kStringNotEnough = 495, kStringNoSide = 496, kStringNoSolution = 498;
constexpr std::uint32_t kStringEnterFive = 506, kStringRect = 455, kStringRectOn = 507, kStringAlt = 508;
constexpr std::uint32_t kStringRadians = 21, kStringDegrees = 22;
constexpr std::uint32_t kFormHelp = 419;
constexpr int kKeyCopy = 60;   // shifted View

// Owned here: EnterForm opens it and LeaveForm deletes it. It is null while the view is closed, so
// the key actions test it before use.
Cdialog *g_form = nullptr;
std::u16string g_message;
TTriangleSolution g_solution;
// Set only after a solve that returned SolveFound. Until then g_solution holds nothing to show,
// and both the second-triangle key and the copying of the message go by this flag.
bool g_solved = false;
bool g_showSecond = false;
// The angle C that the user entered before the right-triangle mode hid it.
std::optional<TBcdReal> g_enteredAngleC;

CApp *App()
{
    return CurrentAppNumbered(AppTriangleSolver);
}

void SetMessage(const char16_t *text)
{
    // A null text becomes an empty message, since assigning a null pointer to the string would be
    // undefined. The text is kept even with no form open, as when RectKey runs then.
    g_message = text ? text : u"";
    if (g_form)
        g_form->flags |= kFlagNeedsRepaint;
}

void ShowPrompt(const TTriangleState &s) { SetMessage(UiString(s.Rect() ? kStringEnterFive : kStringEnterSix)); }

void Load(Cdialog *form, const TTriangleState &s)
{
    for (int f = 0; f < FieldCount; ++f)
        form->SetFieldValue(f, s.fields[f]);
    form->flags |= kFlagNeedsRepaint;
}

void ClearSolution()
{
    g_solved = false;
    g_showSecond = false;
    g_solution = TTriangleSolution{};
    if (g_form)
        g_form->highlight = 0;
}

// Both tests are needed: a failed solve may have touched g_solution, but g_solved stays false.
bool HasAlt() { return g_solved && g_solution.hasSecond; }

const char16_t *RectLabel(const TMenuKey *) { return UiString(LoadTriangle(App()).Rect() ? kStringRectOn : kStringRect); }
const char16_t *AngleLabel(const TMenuKey *) { return UiString(DegreesMode() ? kStringDegrees : kStringRadians); }

const TMenuKey kRectKey{RectLabel, 0, {}, [](const TMenuKey *, int) { RectKey(); }, nullptr};
const TMenuKey kAngleKey{AngleLabel, 0, {}, [](const TMenuKey *, int) { AngleKey(); }, nullptr};
const TMenuKey kSolveKey{nullptr, 0, u"Solve", [](const TMenuKey *, int) { SolveKey(); }, nullptr};
const TMenuKey kAltKey{nullptr, kStringAlt, {}, [](const TMenuKey *, int) { AltKey(); }, nullptr};

void UpdateFormKeys(Cdialog *form)
{
    Cmenu *menu = SystemMenu();
    // The menu is shared, so the keys are replaced only while this form has the focus; otherwise
    // they would overwrite those of another window.
    if (!menu || !g_desktop || g_desktop->Focus() != form)
        return;
    menu->current.keys[1] = &kRectKey;
    menu->current.keys[2] = &kAngleKey;
    menu->current.keys[4] = &kSolveKey;
    menu->current.keys[5] = HasAlt() ? &kAltKey : &BlankMenuKey();
    menu->flags |= kFlagNeedsRepaint;
}

bool Refused(const TBcdReal &value, int field)
{
    // A half turn itself passes, since only a larger angle is refused: in degrees 180 is accepted
    // and 181 is not. Sides have no upper limit apart from being finite.
    const TTriangleRoutines routines{DegreesMode()};
    return realv::IsNegative(value) || !IsFiniteReal(&value) ||
           (field >= AngleA && realv::Less(routines.HalfTurn(), value));
}

// The picture at the bottom right: a right or a general triangle.
void DrawPicture(Cdialog *form, bool right)
{
    constexpr int kWidth = 70, kHeight = 44;
    const int x = form->width - kWidth - 5;
    const int bottom = 214 - GetFontHeight(SystemTextSize());
    const int top = bottom - kHeight;
    const std::uint16_t fg = ThemeColour(kThemeText);
    // The right triangle's apex stands above the right end of the base, which makes the third line
    // vertical. The general one's lies two thirds along, at 140 / 3 = 46 pixels from the left.
    const int apexX = right ? x + kWidth : x + kWidth * 2 / 3;
    form->DrawLine(x, bottom, x + kWidth, bottom, fg);
    form->DrawLine(x, bottom, apexX, top, fg);
    form->DrawLine(x + kWidth, bottom, apexX, top, fg);
    if (right) {
        form->DrawLine(x + kWidth - 6, bottom, x + kWidth - 6, bottom - 6, fg);
        form->DrawLine(x + kWidth - 6, bottom - 6, x + kWidth, bottom - 6, fg);
    }
}

int TextWidth(const char16_t *text, int sizeIndex)
{
    int width = 0;
    MeasureText(text, &width, nullptr, sizeIndex, 0x7FFF, 127, false, false, false);
    return width;
}

// In right-triangle mode angle C is fixed: its field and label are drawn
// disabled, in the theme's grey on the form's background.
void DrawFixedAngleC(Cdialog *form, const TDialogPage &page)
{
    // Reading edits[AngleC], which is index 5, needs a page of at least six edits.
    if (page.editCount <= AngleC)
        return;
    const TDialogEdit &edit = page.edits[AngleC];
    const int fh4 = GetFontHeight(4), fhS = GetFontHeight(SystemTextSize());
    const std::uint16_t grey = ThemeColour(kThemeGrey), back = ThemeColour(kThemePopupBackground);
    // The form has already painted the field normally, so the box is filled again before the grey
    // text goes on top. It reaches two pixels beyond the edit at each side and one above.
    form->Rect(edit.x - 2, edit.y - 1, edit.width + 4, fh4 + 2, grey, back);
    if (const char16_t *text = form->GetFieldText(AngleC))
        form->DrawText(text, edit.x, edit.y + (fh4 - fhS) / 2,
                       TextOptions(edit.width, SystemTextSize(), grey, 0, text_option::kEllipsis));
    const int labelWidth = TextWidth(u"C:", 3);
    const int labelX = std::max(edit.x - 4 - labelWidth, 0);
    // Wipes the label's area in the background colour first, so that the grey letters do not lie
    // over those already there.
    form->Rect(labelX, edit.y, labelWidth + 2, fh4, back, back);
    form->DrawText(u"C:", labelX, edit.y + (fh4 - GetFontHeight(3)) / 2, TextOptions(labelWidth + 1, 3, grey));
}

// The message line as text; false while a solution is shown (the form then
// copies the computed fields).
bool CopyMessage(TTextBuffer &buffer)
{
    return !g_solved && !g_message.empty() && AppendToTextBuffer(g_message.c_str(), buffer);
}

bool CopyHook(Cwindow *window, TTextBuffer &buffer)
{
    auto *form = static_cast<Cdialog *>(window);
    // The message is tried first, and the form's own copy runs only when it gave nothing. The
    // qualified name calls the dialog's version directly, without virtual dispatch.
    return CopyMessage(buffer) || form->Cdialog::Copy(buffer);
}

int FormEvent(Cdialog *form, int code, void *value, int field)
{
    CApp *app = App();
    switch (code) {
    case kDialogPainted:
        DrawPicture(form, LoadTriangle(app).Rect());
        if (LoadTriangle(app).Rect() && form->page)
            DrawFixedAngleC(form, *form->page);
        UpdateFormKeys(form);
        return 0;
    case kDialogKey: {
        // Copy is taken here, before the form clears its highlight at the key:
        // the message line, or with a solution shown the highlighted computed
        // fields, which stay highlighted.
        const auto *event = static_cast<const TEvent *>(value);
        TTextBuffer buffer;
        if (!event || event->KeyCode() != kKeyCopy || !CopyHook(form, buffer))
            return 0;
        // The key counts as taken even when no clipboard service is set; the text is then simply
        // dropped.
        if (buffer.text && UiServices().setClipboardText)
            UiServices().setClipboardText(buffer.text);
        return 1;
    }
    case kDialogInit: {
        const TTriangleState s = LoadTriangle(app);
        Load(form, s);
        ShowPrompt(s);
        return 0;
    }
    case kDialogFormatValue: {
        auto *format = static_cast<TDialogFormat *>(value);
        // Empty fields and negative values show nothing.
        if (format && format->value && format->value->kind <= 0) {
            format->text = u"";
            return 1;
        }
        return 0;
    }
    case kDialogStartEdit: {
        auto *event = static_cast<TEvent *>(value);
        // The low byte of the field number is the edit's index: 0x205 gives 5, angle C. Answering
        // 1 here keeps the fixed right angle from being edited.
        if ((field & 0xFF) == AngleC && LoadTriangle(app).Rect())
            return 1;
        // A minus sign typed first, as a hyphen or as U+2212, is replaced by empty text, because
        // sides and angles cannot be negative.
        if (event && event->text && (event->text[0] == u'-' || event->text[0] == u'\u2212'))
            event->text = u"";
        return 0;
    }
    case kDialogCheckValue: {
        const auto *candidate = static_cast<const TBcdReal *>(value);
        // Field numbers arrive here with 0x200 added, so 0x203 is angle A. Without a candidate
        // there is nothing to refuse.
        if (!candidate || !Refused(*candidate, field - 0x200))
            return 1;
        form->pendingMessage = kStringInvalid;
        return 0;
    }
    case kDialogChanged: {
        const int index = field - 0x200;
        if (!app || !value || index < 0 || index >= FieldCount)
            return 0;
        TTriangleState s = LoadTriangle(app);
        if (index == AngleC && s.Rect()) {
            // The right angle is fixed: a value typed over it is refused.
            FlashForbidden();
            Load(form, s);
            return 1;
        }
        TBcdReal entered = *static_cast<const TBcdReal *>(value);
        entered.spare = 0;
        s.fields[index] = entered;
        StoreTriangle(app, s);
        // Any new entry makes the last solution stale. It is dropped before UpdateFormKeys, which
        // would otherwise still offer the second triangle, and ShowPrompt replaces the result
        // message.
        ClearSolution();
        ShowPrompt(s);
        UpdateFormKeys(form);
        return 1;
    }
    case kDialogReset: {
        if (!app)
            return 0;
        TTriangleState s = LoadTriangle(app);
        // The flags outlive the reset, so the right-triangle mode stays on; angle C must then be
        // set to the quarter turn again, as the fresh state has it empty.
        const std::uint32_t flags = s.flags;
        s = TTriangleState{};
        s.flags = flags;
        if (s.Rect())
            s.fields[AngleC] = TTriangleRoutines{DegreesMode()}.QuarterTurn();
        StoreTriangle(app, s);
        // The hidden angle is forgotten too, otherwise leaving the right-triangle mode after a
        // reset would bring the old value back.
        g_enteredAngleC.reset();
        ClearSolution();
        Load(form, s);
        ShowPrompt(s);
        UpdateFormKeys(form);
        return 0;
    }
    default:
        return 0;
    }
}

const char16_t *MessageLabel(const TDialogText *, Cdialog *, int) { return g_message.c_str(); }

const TDialogPage &FormPage()
{
    // The edits and labels are static because the page refers to them for as long as it is used;
    // the lambda fills them once, at the first call.
    static TDialogEdit fields[FieldCount];
    static TDialogLabel labels[1];
    static const TDialogPage page = [] {
        static const char16_t *const kNames[FieldCount] = {u"a", u"b", u"c", u"A", u"B", u"C"};
        for (int f = 0; f < FieldCount; ++f) {
            // Sides go in the left column and angles in the right, three rows each. Field 4, angle
            // B, lands at x 190 and y 30 + 30 * 1 = 60, beside side b.
            fields[f].x = f < AngleA ? 30 : 190;
            fields[f].y = 30 + 30 * (f % 3);
            fields[f].width = 100;
            fields[f].flags = dialog_edit::kNumeric;
            fields[f].label.text = kNames[f];
            fields[f].defaultValue = RealUndefined;
        }
        labels[0].x = 8;
        labels[0].y = 125;
        labels[0].width = 220;
        labels[0].lines = 2;
        labels[0].text.callback = MessageLabel;
        return appframe::ViewFormPage<kStringTitle>(FormEvent, kFormHelp).Labels(labels, 1).Edits(fields).page;
    }();
    return page;
}

void EnterForm(const TAppViewEntry *)
{
    if (!g_desktop || !App())
        return;
    delete g_form;
    // Must be null before ClearSolution, which writes to the form whenever the pointer is set.
    g_form = nullptr;
    ClearSolution();
    g_form = OpenDialog(&FormPage(), 0);
    if (g_form) {
        g_form->copyHook = CopyHook;
        // The focus comes first, since UpdateFormKeys does nothing for a form without it.
        g_desktop->SetFocus(g_form);
        UpdateFormKeys(g_form);
    }
}

void LeaveForm(const TAppViewEntry *)
{
    delete g_form;
    g_form = nullptr;
}

// Writes the first or second triangle's computed fields into the state and
// the form.
void ShowTriangle(bool second)
{
    CApp *app = App();
    TTriangleState s = LoadTriangle(app);
    // The test for a positive value keeps out -1, the mark for no case, whose bits are all set and
    // would match every field. Given fields keep their values; only computed ones are switched.
    for (int f = 0; f < FieldCount; ++f)
        if (g_solution.computed > 0 && (g_solution.computed & FieldBit(f)))
            s.fields[f] = second ? g_solution.second[f] : g_solution.first[f];
    StoreTriangle(app, s);
    if (g_form)
        Load(g_form, s);
    g_showSecond = second;
}

} // namespace

Cdialog *CurrentForm() { return g_form; }
const std::u16string &MessageText() { return g_message; }
bool ShowingSecond() { return g_showSecond; }

void SolveKey()
{
    CApp *app = App();
    if (!app || !g_form)
        return;
    TTriangleState s = LoadTriangle(app);
    // Has to precede the solve, which fills g_solution anew; afterwards it would erase the result.
    ClearSolution();
    const bool degrees = DegreesMode();
    const int result = SolveTriangle(s, g_solution, degrees);
    StoreTriangle(app, s);
    // In the order of TSolveResult from 0 to 4. SolveFound, 5, lies beyond the end and must not be
    // used as an index.
    static constexpr std::uint32_t kMessages[5] = {kStringRadiansSum, kStringInfinite, kStringNotEnough,
                                                   kStringNoSide, kStringNoSolution};
    if (result != SolveFound) {
        std::uint32_t id = kMessages[result];
        if (result == SolveAngleSum && degrees)
            id = kStringDegreesSum;
        SetMessage(UiString(id));
    } else {
        g_solved = true;
        SetMessage(UiString(kStringFound));
        Load(g_form, s);
        // The form highlights the computed fields (edit i is field i).
        std::uint32_t highlight = 0;
        // The two masks run in opposite directions. With computed = 5, FieldBit matches angle A
        // (4) and angle C (1), and the highlight becomes 8 + 32 = 40.
        for (int f = 0; f < FieldCount; ++f)
            if (g_solution.computed > 0 && (g_solution.computed & FieldBit(f)))
                highlight |= 1u << f;
        g_form->highlight = highlight;
    }
    UpdateFormKeys(g_form);
}

void AltKey()
{
    if (HasAlt())
        ShowTriangle(!g_showSecond);
}

void RectKey()
{
    CApp *app = App();
    if (!app)
        return;
    TTriangleState s = LoadTriangle(app);
    s.flags ^= FlagRect;
    if (s.Rect()) {
        // Keeps whatever angle C held, even an empty field, so that switching the mode off
        // restores it.
        g_enteredAngleC = s.fields[AngleC];
        s.fields[AngleC] = TTriangleRoutines{DegreesMode()}.QuarterTurn();
    } else {
        // Nothing is kept when the mode was already on in a loaded state or a reset came between;
        // angle C is then left empty.
        s.fields[AngleC] = g_enteredAngleC.value_or(RealUndefined);
        g_enteredAngleC.reset();
    }
    StoreTriangle(app, s);
    ClearSolution();
    if (g_form) {
        Load(g_form, s);
        UpdateFormKeys(g_form);
    }
    ShowPrompt(s);
}

void AngleKey()
{
    CApp *app = App();
    if (!app || !g_system)
        return;
    // Read once, before the mode changes: it names the unit that the stored angles are still in.
    const bool degrees = DegreesMode();
    // π/180 to 15 digits.
    const TBcdReal factor = realv::DivRounded(realv::Int(174532925199433), realv::Int(10000000000000000));
    TTriangleState s = LoadTriangle(app);
    for (int f = AngleA; f <= AngleC; ++f) {
        if (!s.Given(f))
            continue;
        // Rounding to 12 digits lets a round trip settle: 180 degrees becomes 3.14159265359, and
        // dividing that by the factor rounds back to 180.
        TBcdReal converted = degrees ? realv::Mul(s.fields[f], factor) : realv::Div(s.fields[f], factor);
        RoundReal12(ErrNone, &converted, false);
        s.fields[f] = converted;
    }
    // The angle hidden by the right-triangle mode is converted as well, so it returns in the unit
    // then in force: 60 degrees comes back as 1.0471975512.
    if (g_enteredAngleC && g_enteredAngleC->kind > 0) {
        TBcdReal converted = degrees ? realv::Mul(*g_enteredAngleC, factor) : realv::Div(*g_enteredAngleC, factor);
        RoundReal12(ErrNone, &converted, false);
        g_enteredAngleC = converted;
    }
    StoreTriangle(app, s);
    g_system->SetAngleMode(degrees ? AngleRadians : AngleDegrees);
    if (g_form) {
        Load(g_form, s);
        UpdateFormKeys(g_form);
    }
}

void InstallViews(TAppViewEntry *views)
{
    views[2].enter = EnterForm;
    views[2].leave = LeaveForm;
}

} // namespace trisolveapp
