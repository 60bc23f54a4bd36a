// The Plot Setup view: a form over the Plot view's window values and
// display switches. Accepted values go into the state block at once, the
// window ones normalised as the Plot view would; the right and top edges
// are shown computed and cannot be edited.
#include "Tamsk/apps/geometry/geo_setup.h"

#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/windows/desktop.h"

#include <cmath>
#include <cstdio>

using namespace geometry;

namespace {

// Shows the plot window and five display switches as a form and writes changes back to the state
// block. Entering the view opens a dialog on a static page that names GeoSetupEvent as its
// callback. For each event the callback fetches the block again through Data, stores the value,
// normalises the window if an edge or the pixel size changed, and mostly refills the form, so the
// user sees what was really kept. The form belongs to g_form from entering to leaving.
constexpr int kSetupSoftMenuRow = 219;
// Event kinds from here on mean edit fields, with the field's index added; the kinds 0 to 4 are
// the check boxes.
constexpr int kEdit = kDialogEdit * 256;

Cdialog *g_form = nullptr;

TGeoAppData *Data()
{
    CApp *app = CurrentGeoApp();
    return app ? GeoDataForWrite(app) : nullptr;
}

int DesktopWidth() { return g_desktop ? g_desktop->width : kScreenWidth; }

// A block as its constructor leaves it, built once and used as the source for both kinds of reset.
const TGeoAppData &Defaults()
{
    static const TGeoAppData defaults;
    return defaults;
}

} // namespace

namespace geometry {

const char16_t *FormatNumber(double x)
{
    // Each call overwrites the last result, so the text must be used or copied before the next
    // one.
    static char16_t buffer[20];
    char narrow[20];
    std::snprintf(narrow, sizeof narrow, "%.5g", x);
    int i = 0;
    for (; narrow[i] && i < 19; ++i)
        buffer[i] = static_cast<char16_t>(narrow[i]);
    buffer[i] = 0;
    return buffer;
}

void FillSetupForm(Cdialog *form, const TGeoAppData &d)
{
    form->SetFieldText(0, FormatNumber(d.xMin));
    // The right edge follows from the width: 320 pixels at 0.1 units from -16 show as 16. The top
    // edge below does the same with 219 rows, so a bottom edge of -11 shows 10.9.
    form->SetFieldText(1, FormatNumber(DesktopWidth() * d.unitsPerPixel + d.xMin));
    form->SetFieldText(2, FormatNumber(d.yMin));
    form->SetFieldText(3, FormatNumber(kSetupSoftMenuRow * d.unitsPerPixel + d.yMin));
    form->SetFieldText(4, FormatNumber(d.unitsPerPixel));
    form->SetFieldText(5, FormatNumber(d.xTick));
    form->SetFieldText(6, FormatNumber(d.yTick));
    // The five check boxes are the low five bits of plotFlags in the same order; other bits of the
    // form's state are kept.
    form->state->checkBits = (form->state->checkBits & ~0x1Fu) | (d.plotFlags & 0x1F);
    form->flags |= kFlagNeedsRepaint;
}

int GeoSetupEvent(Cdialog *form, int code, void *value, int kind)
{
    TGeoAppData *d = Data();
    if (!d)
        return 0;
    switch (code) {
    case kDialogInit:
        FillSetupForm(form, *d);
        return 1;
    case kDialogChanged:
        if (kind >= 0 && kind <= 4) {
            const std::uint32_t bit = 1u << kind;
            // For a check box the value is not a pointer to a number but the new state itself,
            // zero for off.
            if (reinterpret_cast<std::intptr_t>(value))
                d->plotFlags |= bit;
            else
                d->plotFlags &= ~bit;
            return 0;
        }
        if (kind >= kEdit && kind <= kEdit + 6) {
            const auto *real = static_cast<const TBcdReal *>(value);
            // A missing value and the two computed edges both become NAN, so that one test below
            // turns them away. The result then tells them apart: 0 for a computed edge, 1 for the
            // rest.
            const double x = real && kind != kEdit + 1 && kind != kEdit + 3 ? RealToDouble(real) : NAN;
            // A value the window cannot take (too large to be a double) is
            // refused: the fields show the window as it is.
            if (!std::isfinite(x)) {
                FillSetupForm(form, *d);
                return kind == kEdit + 1 || kind == kEdit + 3 ? 0 : 1;
            }
            switch (kind - kEdit) {
            case 0:
                d->xMin = x;
                break;
            case 2:
                d->yMin = x;
                break;
            case 4:
                d->unitsPerPixel = x;
                break;
            case 5:
                // The tick spacing does not affect the window's mapping, so it skips the
                // normalising that the edges and the pixel size need.
                d->xTick = x;
                FillSetupForm(form, *d);
                return 1;
            case 6:
                d->yTick = x;
                FillSetupForm(form, *d);
                return 1;
            default:
                return 0;
            }
            // What was typed may change here: a pixel size of 0.1234 is stored as 0.12, and the
            // edges move to multiples of it. The refill then shows the stored numbers.
            NormaliseBlock(*d, DesktopWidth());
            FillSetupForm(form, *d);
            return 1;
        }
        return 0;
    case kDialogReset: {
        const TGeoAppData &z = Defaults();
        for (double TGeoAppData::*field : GeoWindowFields)
            d->*field = z.*field;
        // Only the five switches return to their defaults; the other bits of plotFlags are left
        // alone.
        d->plotFlags = (d->plotFlags & ~0x1Fu) | (z.plotFlags & 0x1F);
        NormaliseBlock(*d, DesktopWidth());
        FillSetupForm(form, *d);
        return 1;
    }
    case kDialogResetField: {
        const TGeoAppData &z = Defaults();
        if (kind >= 0 && kind <= 4) {
            const std::uint32_t bit = 1u << kind;
            // Clears the one bit and copies it from the defaults, leaving the other switches as
            // the user set them.
            d->plotFlags = (d->plotFlags & ~bit) | (z.plotFlags & bit);
        } else if (kind == kEdit || kind == kEdit + 2 || kind == kEdit + 4) {
            if (kind == kEdit)
                d->xMin = z.xMin;
            else if (kind == kEdit + 2)
                d->yMin = z.yMin;
            else
                d->unitsPerPixel = z.unitsPerPixel;
            NormaliseBlock(*d, DesktopWidth());
        } else if (kind == kEdit + 5) {
            d->xTick = z.xTick;
        } else if (kind == kEdit + 6) {
            d->yTick = z.yTick;
        }
        // Reached for the computed edges as well, which have nothing to reset and are merely shown
        // again.
        FillSetupForm(form, *d);
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace geometry

namespace {

constexpr std::uint32_t kStringPlotSetupTitle = 1352;   // "◇ Plot Setup"

constexpr TDialogEdit Edit(int x, int y, int width, std::uint32_t labelId, std::uint32_t helpId)
{
    return SetupEdit(x, y, width, {nullptr, labelId, nullptr}, helpId);
}

constexpr TDialogCheck Check(int x, int y, std::uint32_t labelId, std::uint32_t helpId)
{
    return SetupCheck(x, y, 60, {nullptr, labelId, nullptr}, helpId);
}

const TDialogPage &SetupPage()
{
    // The order is part of the callback's contract: an edit's index is what GeoSetupEvent adds to
    // kEdit, and FillSetupForm uses the same numbers. The second and fourth, with label 0, are the
    // computed edges.
    static const TDialogEdit edits[7] = {
        Edit(62, 24, 125, 287, 619),  Edit(194, 24, 119, 0, 620), Edit(62, 50, 125, 288, 621),
        Edit(194, 50, 119, 0, 622),   Edit(125, 76, 125, 2757, 2758), Edit(62, 102, 94, 289, 624),
        Edit(219, 102, 94, 291, 625),
    };
    // A check box's index is its bit in plotFlags, so changing the order would make the boxes
    // switch the wrong flags.
    static const TDialogCheck checks[5] = {
        Check(94, 128, 293, 627), Check(250, 128, 294, 630), Check(94, 154, 297, 628),
        Check(250, 154, 923, 924), Check(94, 180, 2760, 2759),
    };
    // Titled "Geometry Plot Setup" like the other apps' setup views.
    static const TDialogPage page =
        SetupPage(0, kDialogEdit, GeoSetupEvent, kStringPlotSetupTitle).Checks(checks).Edits(edits).Help(105);
    return page;
}

} // namespace

void EnterGeometrySetup(const TAppViewEntry *)
{
    // Removes a form left from an earlier entry, since g_form is about to be overwritten.
    delete g_form;
    g_form = OpenDialog(&SetupPage(), 0);
    if (g_form && g_desktop)
        g_desktop->SetFocus(g_form);
}

void LeaveGeometrySetup(const TAppViewEntry *)
{
    delete g_form;
    // Cleared so that the next entry does not delete the same form twice.
    g_form = nullptr;
}
