// The form "Edit or animate slider" over one parameter object. The form
// keeps the object's index; the object is looked up in the current
// Geometry construction at each event, so a form that outlives its object
// changes nothing.
#include "Tamsk/apps/geometry/geo_parameter_form.h"

#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_parameters.h"
#include "Tamsk/apps/geometry/geo_plot_view.h"
#include "Tamsk/apps/geometry/geo_setup.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/forms/input_form_menu.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"

#include <cmath>
#include <cstdint>

using namespace geometry;

namespace {

// The first of the ids used by the form; the title travels as the page's user data, not as a label
// of a field.
constexpr std::uint32_t kStringTitle = 2788;
constexpr std::uint32_t kStringNoAnimation = 2771;
constexpr std::uint32_t kStringDock = 2764;
constexpr int kChoiceCount = 16;
constexpr int kModes = 3;

// What every field goes back to.
// The number fields, from GeoFormMinimum on: minimum, maximum, value, step.
constexpr double kDefaultNumbers[] = {0, 1, 0.5, 0.1};
// Both defaults are entry indices, not the numbers shown: entry 4 reads "5" in the list that
// CountText supplies.
constexpr unsigned kDefaultSpeed = 4;
constexpr unsigned kDefaultPause = 4;

// Speed and Pause: bits 1 and 2 of the choose fields' enable set.
constexpr std::uint32_t kTimingFields = 0x6;

// Fetched anew at each call and null when there is no current app, so callers test it before every
// use.
TGeoAppData *Construction()
{
    CApp *app = CurrentGeoApp();
    return app ? GeoDataForWrite(app) : nullptr;
}

// The index given to OpenDialog comes back as the form's owner. It is a plain number, so it must
// be looked up again before each use and may no longer name an object.
int IndexOf(const Cdialog *form) { return static_cast<int>(form->Owner()); }

// Replaces bits 0 and 1 of animationFlags and keeps the rest, since direction and speed share the
// byte.
void SetMode(TGeoObject &o, unsigned mode)
{
    o.animationFlags = static_cast<std::uint8_t>((o.animationFlags & ~0x03u) | (mode & 0x03u));
}

// The speed sits in bits 3 to 6, so 4 is stored as 0x20. The mask limits it to 0 to 15, the same
// span as the sixteen list entries; mode and direction in bits 0 to 2 stay as they are.
void SetSpeed(TGeoObject &o, unsigned speed)
{
    o.animationFlags = static_cast<std::uint8_t>((o.animationFlags & ~0x78u) | ((speed & 0x0Fu) << 3));
}

// Only the low four bits hold the pause; the upper half of the byte is carried over unchanged.
void SetPause(TGeoObject &o, unsigned pause)
{
    o.pauseTicks = static_cast<std::uint8_t>((o.pauseTicks & ~0x0Fu) | (pause & 0x0Fu));
}

// Turns Speed and Pause on or off together and leaves the bit of the Animation field alone, so the
// mode can still be changed while the parameter stands still.
void ShowTiming(Cdialog *form, bool animated)
{
    std::uint32_t &enabled = form->state->visible[kVisibleChooses];
    enabled = animated ? enabled | kTimingFields : enabled & ~kTimingFields;
    form->flags |= kFlagNeedsRepaint;
}

// The entries "1" to "16" of Speed and Pause (entry i stands for i).
const char16_t *CountText(CChoose2 *, int index)
{
    // One buffer serves all calls, so a returned text holds only until the next call. Three units
    // are enough for two digits and the end mark: index 15 gives n = 16, then '1', '6', 0.
    static char16_t text[3];
    const int n = index + 1;
    if (n < 10) {
        text[0] = static_cast<char16_t>(u'0' + n);
        text[1] = 0;
    } else {
        text[0] = static_cast<char16_t>(u'0' + n / 10);
        text[1] = static_cast<char16_t>(u'0' + n % 10);
        text[2] = 0;
    }
    return text;
}

struct TChoiceLists {
    TSetupFixedList<kModes> modes{{kStringNoAnimation, kStringNoAnimation + 1, kStringNoAnimation + 2}};
    TSetupTextList<kChoiceCount> counts{CountText};
};

const TChoiceLists &Lists()
{
    // Built at the first call and kept for the program's life, because the static page stores
    // pointers to these lists.
    static const TChoiceLists lists;
    return lists;
}

// "Dock" while the object's label is anchored, else a blank key.
const char16_t *DockLabel(const TMenuKey *)
{
    // A menu key does not carry its form, so the form is taken from the focus; without one, or
    // with its object gone, the key is blank.
    Cdialog *form = FocusedForm();
    const TGeoObject *o = form ? GeoParameterFormObject(form) : nullptr;
    return o && (o->displayFlags & 0x40) ? UiString(kStringDock) : u"";
}

void DockAction(const TMenuKey *, int)
{
    Cdialog *form = FocusedForm();
    TGeoObject *o = form ? GeoParameterFormObject(form) : nullptr;
    // The key stays in the menu while its label is blank, so the flag is tested again here and a
    // press on the blank key changes nothing.
    if (!o || !(o->displayFlags & 0x40))
        return;
    // Clearing the bit is also what blanks the key: DockLabel reads the same bit, hence the
    // repaint of the menu after that of the plot.
    o->displayFlags = static_cast<std::uint8_t>(o->displayFlags & ~0x40u);
    if (CGeoPlot2 *view = CurrentPlotView())
        view->flags |= kFlagNeedsRepaint;
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

// The form's Edit and Choose keys, Dock, and OK; the fifth key is empty
// because Cancel would undo nothing.
const TMenuDef &FormKeys()
{
    static const TMenuKey dock{DockLabel, 0, {}, DockAction, nullptr};
    // The keys are copied once from the common form menu: Edit, Choose and OK keep their places 0,
    // 1 and 5. The result is static because the page keeps its address.
    static const TMenuDef menu = [] {
        const TMenuDef &base = FormMenu();
        return TMenuDef{{base.keys[0], base.keys[1], &dock, &BlankMenuKey(), &BlankMenuKey(), base.keys[5]}, 0,
                        nullptr};
    }();
    return menu;
}

constexpr TDialogChoose Choose(int y, int width, const TChooseItem *list, std::uint32_t labelId,
                               std::uint32_t helpId)
{
    return SetupChoose(125, y, width, {nullptr, labelId, nullptr}, helpId, list);
}

constexpr TDialogEdit Edit(int y, std::uint32_t labelId, std::uint32_t helpId)
{
    return SetupEdit(125, y, 188, {nullptr, labelId, nullptr}, helpId);
}

// The one page of this form. Its address is also its identity, by which GeoFindParameterForm
// recognises an open form, so it must stay a single static object. The order of the fields is
// fixed by the field numbers: chooses count from 256, edits from 512, and GeoParameterFormRefresh
// fills the same positions.
const TDialogPage &Page()
{
    static const TDialogChoose chooses[3] = {
        Choose(24, 188, &Lists().modes.list, 2775, 2774),
        Choose(50, 60, &Lists().counts.list, 2777, 2776),
        Choose(76, 60, &Lists().counts.list, 2779, 2778),
    };
    static const TDialogEdit edits[4] = {
        Edit(102, 2781, 2780),
        Edit(128, 2783, 2782),
        Edit(154, 2785, 2784),
        Edit(180, 2787, 2786),
    };
    static const TDialogPage page = DialogPage(dialog_page::kModal, kDialogChoose)
                                        .Chooses(chooses)
                                        .Edits(edits)
                                        .Closes(GeoParameterFormClose)
                                        .Event(GeoParameterForm)
                                        .UserData(kStringTitle)
                                        .Menu(&FormKeys());
    return page;
}

// A number field's value, or false for one no double can hold: the object
// then keeps what it had.
bool NumberOf(const void *value, double *x)
{
    if (!value)
        return false;
    *x = RealToDouble(static_cast<const TBcdReal *>(value));
    // An infinite or undefined result has already been written to *x at this point, so *x may be
    // used only after true.
    return std::isfinite(*x);
}

void SetNumber(TGeoObject &o, int field, double x)
{
    // Minimum and maximum go into the record first and then into a slider's definition; for a
    // point on an object the rebuild does nothing. The value has no place in the record and goes
    // straight into the definition, while the step exists in the record alone.
    switch (field) {
    case GeoFormMinimum:
        o.paramMin = x;
        GeoRebuildSlider(o);
        break;
    case GeoFormMaximum:
        o.paramMax = x;
        GeoRebuildSlider(o);
        break;
    case GeoFormValue:
        GeoSetParameter(o, x);
        break;
    case GeoFormStep:
        o.paramStep = x;
        break;
    default:
        break;
    }
}

// One field back to its default; false for a field the form does not have.
bool ResetField(TGeoObject &o, int field)
{
    switch (field) {
    case GeoFormAnimation:
        SetMode(o, GeoParamStill);
        return true;
    case GeoFormSpeed:
        SetSpeed(o, kDefaultSpeed);
        return true;
    case GeoFormPause:
        SetPause(o, kDefaultPause);
        return true;
    case GeoFormMinimum:
    case GeoFormMaximum:
    case GeoFormValue:
    case GeoFormStep:
        // The field number picks the default: GeoFormValue is 514, less 512 gives entry 2, which
        // is 0.5.
        SetNumber(o, field, kDefaultNumbers[field - GeoFormMinimum]);
        return true;
    default:
        return false;
    }
}

} // namespace

namespace geometry {

// Looks the object up afresh for each event. The pointer should not be kept from one event to the
// next, as the construction may have changed between them.
TGeoObject *GeoParameterFormObject(Cdialog *form)
{
    TGeoAppData *d = form ? Construction() : nullptr;
    return d ? d->Object(IndexOf(form)) : nullptr;
}

Cdialog *GeoFindParameterForm()
{
    // Searches the direct children of the desktop; other dialogs are told apart by their first
    // page.
    for (Cbitmap *c = g_desktop ? g_desktop->firstChild : nullptr; c; c = c->nextSibling)
        if (auto *form = dynamic_cast<Cdialog *>(c); form && form->firstPage == &Page())
            return form;
    return nullptr;
}

// With no form open this deletes null, which does nothing. GeoParameterFormClose is not called
// from here.
void GeoDiscardParameterForm() { delete GeoFindParameterForm(); }

Cdialog *GeoOpenParameterForm(TGeoObject *object, int index)
{
    TGeoAppData *d = Construction();
    // Pointer and index must name the same object, because the form will remember the index alone.
    if (!object || !d || d->Object(index) != object)
        return nullptr;
    // One form at a time: an open one is returned as it is, even if it edits another object, and
    // this object's pause and tick stay untouched.
    if (Cdialog *open = GeoFindParameterForm())
        return open;
    SetPause(*object, 1);
    // Not pausing, one tick left before the next step.
    object->animationTick[0] = static_cast<std::uint8_t>((object->animationTick[0] & ~0x1Fu) | (1u << 1));
    return OpenDialog(&Page(), index);
}

void GeoParameterFormRefresh(Cdialog *form)
{
    const TGeoObject *o = GeoParameterFormObject(form);
    if (!o)
        return;
    // Three numbers come from the record, but the value is read out of the definition, where it is
    // stored.
    const double numbers[4] = {o->paramMin, o->paramMax, GeoGetParameter(*o), o->paramStep};
    for (int i = 0; i < 4; ++i) {
        // The text is what Edit starts from.
        form->state->values[i] = TBcdReal{};
        form->SetFieldText(i, FormatNumber(numbers[i]));
    }
    const int mode = o->ParameterMode();
    // Modes count from 1 and entries from 0: still, mode 1, is entry 0 and loop, mode 3, is entry
    // 2. Mode 0 also shows entry 0 rather than wrapping below zero.
    form->state->choices[0] = static_cast<std::uint32_t>(mode > 0 ? mode - 1 : 0);
    form->state->choices[1] = static_cast<std::uint32_t>(o->Speed());
    form->state->choices[2] = o->pauseTicks & 0x0Fu;
    ShowTiming(form, mode > GeoParamStill);
}

int GeoParameterForm(Cdialog *form, int code, void *value, int field)
{
    TGeoObject *o = GeoParameterFormObject(form);
    // The object is gone: the event is reported as not taken and nothing is written.
    if (!o)
        return 0;
    // The same argument is a small number for a choose field and a pointer to a decimal number for
    // an edit field; this reading is used only in the choose cases.
    const auto choice = static_cast<unsigned>(reinterpret_cast<std::intptr_t>(value));
    switch (code) {
    case kDialogInit:
        GeoParameterFormRefresh(form);
        return 1;
    case kDialogChanged:
        switch (field) {
        case GeoFormAnimation:
            // Entry 2 becomes mode 3; an entry outside the list falls back to entry 0 and so to
            // mode 1, still.
            SetMode(*o, (choice < kModes ? choice : 0) + 1);
            ShowTiming(form, o->ParameterMode() > GeoParamStill);
            return 1;
        case GeoFormSpeed:
            SetSpeed(*o, choice);
            return 1;
        case GeoFormPause:
            SetPause(*o, choice);
            return 1;
        case GeoFormMinimum:
        case GeoFormMaximum:
        case GeoFormValue:
        case GeoFormStep: {
            double x = 0;
            if (NumberOf(value, &x))
                SetNumber(*o, field, x);
            // Refreshes after a refused number as well, so the field shows again what the object
            // holds.
            GeoParameterFormRefresh(form);
            return 1;
        }
        default:
            return 1;
        }
    case kDialogReset:
        // Runs minimum, maximum, value, step, so a slider has its new bounds before its new value.
        // The closing refresh then greys Speed and Pause, as the mode is still again.
        for (int number = GeoFormMinimum; number <= GeoFormStep; ++number)
            SetNumber(*o, number, kDefaultNumbers[number - GeoFormMinimum]);
        SetMode(*o, GeoParamStill);
        SetSpeed(*o, kDefaultSpeed);
        SetPause(*o, kDefaultPause);
        GeoParameterFormRefresh(form);
        return 1;
    case kDialogResetField:
        if (!ResetField(*o, field))
            return 0;
        GeoParameterFormRefresh(form);
        return 1;
    default:
        return 0;
    }
}

bool GeoParameterFormClose(Cdialog *form, bool)
{
    TGeoAppData *d = Construction();
    CGeoPlot2 *view = CurrentPlotView();
    // An active tool's preview is made afresh with no object under it.
    if (view && view->tool)
        view->tool->preview.Reset(view->tool->MakePick(0, 0, nullptr));
    const int index = IndexOf(form);
    // Edits so far have changed only the object's record and definition; this recompute brings the
    // construction into line with them. The object is checked first because it may have gone while
    // the form was up.
    if (d && d->Object(index))
        d->Recompute(index, true);
    return true;
}

} // namespace geometry
