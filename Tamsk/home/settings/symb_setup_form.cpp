/*
 * Shows and edits the current app's own angle, number format, digits and complex settings.
 * SymbLoad copies them from the app's descriptor into the form's choices; Store writes a chosen
 * item back at once and the form is loaded again, so there is no separate save step. The current
 * app is looked up afresh for each of these, and without one nothing is read or written.
 * OpenSymbSetup loads the app's data before it opens the form, because the first load already
 * reads the descriptor.
 */
#include "Tamsk/home/settings/symb_setup_form.h"

#include "Tamsk/home/settings/form_fields.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/home/settings/settings_choices.h"
#include "Tamsk/home/settings/settings_items.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>

namespace {

using form_fields::ChooseId;
using settings_choices::IdList;
using settings_choices::TextList;
using settings_items::kDigitItems;

constexpr std::uint32_t kSymbStringTitle = 1351;
constexpr std::uint32_t kHelpTopic = 18;

// "System" (the Home setting), then the override's values.
constexpr std::uint32_t kSymbAngleIds[] = {855, 21, 22};
// The item's position, not its string id, is stored as the override, so the order is part of the
// stored value: item 5 shows string 29 and item 6 string 28.
constexpr std::uint32_t kSymbFormatIds[] = {855, 24, 25, 26, 27, 29, 28};
constexpr std::uint32_t kSymbComplexIds[] = {855, 856, 857};

enum : int { FieldAngle, FieldFormat, FieldDigits, FieldComplex };

// The complex override is 1 for off and 2 for on; the items list On first.
int ComplexItem(int overrideValue) { return overrideValue == 2 ? 1 : overrideValue == 1 ? 2 : 0; }
// The reverse of ComplexItem: item 1 stores 2, item 2 stores 1, and anything else stores 0, which
// leaves the setting to Home.
int ComplexOverride(int item) { return item == 1 ? 2 : item == 2 ? 1 : 0; }

CApp *App() { return g_system ? g_system->currentApp : nullptr; }

void SymbLoad(Cdialog *form)
{
    CApp *app = App();
    if (!app)
        return;
    const TAppDescriptor &d = app->Descriptor();
    TDialogPageState *state = form->state;
    state->choices[FieldAngle] = std::uint32_t(std::clamp(d.angle, 0, 2));
    state->choices[FieldFormat] = std::uint32_t(std::clamp(d.format, 0, 6));
    state->choices[FieldDigits] = std::uint32_t(std::clamp(d.digits, 0, 11));
    state->choices[FieldComplex] = std::uint32_t(ComplexItem(d.complex));
    // Digits only for a format of the app's own that has them.
    const bool digits = d.format > 1;
    // Format items 0 and 1 hide the digits field, which takes bit 2 out of 0xF and leaves 0xB;
    // from item 2 on all four fields show.
    state->visible[kVisibleChooses] = digits ? 0xFu : 0xFu & ~(1u << FieldDigits);
    // The digits field may hold the focus at the moment it is hidden; the focus then goes to the
    // format field beside it.
    if (!digits && state->currentKind == kDialogChoose && state->currentIndex == FieldDigits)
        state->currentIndex = FieldFormat;
    form->flags |= kFlagNeedsRepaint;
}

void Store(int field, int item)
{
    CApp *app = App();
    if (!app)
        return;
    // Marks the app's state as changed before the descriptor is written.
    app->GetDataForWrite();
    TAppDescriptor &d = app->Descriptor();
    switch (field) {
    case FieldAngle: d.angle = item; break;
    case FieldFormat: d.format = item; break;
    case FieldDigits: d.digits = item; break;
    case FieldComplex: d.complex = ComplexOverride(item); break;
    default: break;
    }
    // Has to follow the write, since it works from the angle just stored; it runs for the other
    // fields as well.
    g_system->SyncCasAngle();
}

void ResetOverrides()
{
    CApp *app = App();
    // The defaults come from the app table's entry for the app's number; with no app or no entry
    // the overrides stay as they are.
    const TAppDescriptor *builtIn = app ? AppTableEntry(app->Number()) : nullptr;
    if (!builtIn)
        return;
    app->GetDataForWrite();
    TAppDescriptor &d = app->Descriptor();
    d.angle = builtIn->angle;
    d.format = builtIn->format;
    d.digits = builtIn->digits;
    d.complex = builtIn->complex;
    g_system->SyncCasAngle();
}

int SymbFormEvent(Cdialog *form, int code, void *value, int field)
{
    switch (code) {
    case kDialogInit:
        SymbLoad(form);
        return 0;
    case kDialogChanged:
        // Only 0x100 to 0x103, the four choose fields, are stored; value holds the item number
        // itself, not an address.
        if (field >= 0x100 && field < 0x104)
            Store(field - 0x100, int(reinterpret_cast<std::intptr_t>(value)));
        SymbLoad(form);
        return 1;
    case kDialogReset:
        ResetOverrides();
        SymbLoad(form);
        return 0;
    default:
        return 0;
    }
}

const char16_t *Title(Cdialog *form, std::uint32_t, char16_t *buffer, int room)
{
    return FormatViewTitle(form, kSymbStringTitle, buffer, room);
}

TDialogPage g_page;

const TDialogPage &Page()
{
    static const TDialogChoose chooses[4] = {
        ChooseId(156, 24, 156, IdList<kSymbAngleIds, 3>(), 17, 0),    // "Angle Measure"
        ChooseId(156, 50, 109, IdList<kSymbFormatIds, 7>(), 18, 0),   // "Number Format"
        ChooseId(266, 50, 47, TextList<kDigitItems, 12>(), 0, 0),
        ChooseId(156, 76, 156, IdList<kSymbComplexIds, 3>(), 20, 0),  // "Complex"
    };
    static const bool ready = [] {
        g_page.chooseCount = 4;
        g_page.chooses = chooses;
        g_page.initialKind = kDialogChoose;
        g_page.event = SymbFormEvent;
        g_page.userData = kSymbStringTitle;
        g_page.title = Title;
        g_page.helpTopic = kHelpTopic;
        return true;
    }();
    (void)ready;
    return g_page;
}

void SymbEnterView(const TAppViewEntry *) { OpenSymbSetup(); }

} // namespace

Cdialog *OpenSymbSetup()
{
    CApp *app = App();
    if (!app)
        return nullptr;
    app->LoadData();
    app->GetDataForWrite();
    Cdialog *form = OpenDialog(&Page(), 0);
    if (form && g_desktop)
        g_desktop->SetFocus(form);
    return form;
}

TAppViewEntry AppSymbSetupView()
{
    TAppViewEntry entry;
    entry.enter = SymbEnterView;
    entry.leave = LeaveFormView;
    entry.getState = FormViewGetState;
    entry.setState = FormViewSetState;
    entry.view = 3;
    entry.nameId = kSymbStringTitle;
    entry.helpId = kHelpTopic;
    return entry;
}
