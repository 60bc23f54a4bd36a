/*
 * Runs the form on which the user picks the method, the test or interval type, the alternative and
 * the chi-square and regression kinds. Entering the view opens the dialog described by Page, and
 * its events arrive in FormEvent. Load copies the stored flags into the form's choices, Store
 * writes one changed choice back, and Recompute then shows the fields that suit the new state.
 * Several fields stand for the same stored value, so Load fills them together.
 */
#include "Tamsk/apps/inference/inference_symbolic.h"

#include "Tamsk/apps/app_form.h"
#include "Tamsk/apps/inference/inference_state.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/home/settings/settings_choices.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/forms/dialog_page_builder.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/windows/desktop.h"

#include <cstdint>

using namespace inference;

namespace {

constexpr std::uint32_t kStringTitle = 1348;
constexpr std::uint32_t kHelpTopic = 305;
constexpr std::uint32_t kItemHelp = 655;

// The choose fields, in page order.
enum : int {
    // The number of a field is its bit in the visibility mask, its index in choices and its place
    // in the chooses array of Page, so all three must change together.
    FieldMethod = 0,
    FieldTestType = 1,
    FieldIntervalType = 2,
    FieldAltOneMean = 3,
    FieldAltTwoMeans = 4,
    FieldAltOneProp = 5,
    FieldAltTwoProps = 6,
    FieldChi2Kind = 7,
    FieldExpectedKind = 8,
    FieldRegressionKind = 9,
    FieldAltSlope = 10,
    FieldCount = 11,
};

// In this and the following lists the position of an entry is the value stored: entry 2 here is
// MethodChi2.
constexpr std::uint32_t kMethods[] = {91, 92, 2796, 2800};
constexpr std::uint32_t kTestTypes[] = {93, 94, 95, 96, 97, 98};
constexpr std::uint32_t kIntervalTypes[] = {99, 100, 101, 102, 103, 104};
constexpr std::uint32_t kAltOneMean[] = {105, 106, 107};
constexpr std::uint32_t kAltTwoMeans[] = {108, 109, 110};
constexpr std::uint32_t kAltOneProp[] = {111, 112, 113};
constexpr std::uint32_t kAltTwoProps[] = {114, 115, 116};
constexpr std::uint32_t kChi2Kinds[] = {2797, 2798};
constexpr std::uint32_t kExpectedKinds[] = {2807, 2808};
constexpr std::uint32_t kRegressionKinds[] = {2802, 2803, 2804, 2805, 2806};
// The ids run downwards, but position still decides: 2825 is entry 0 and is stored as AltLess.
constexpr std::uint32_t kAltSlope[] = {2825, 2824, 2823};

// A list of fixed entries, one per string id, with the items' help topic.
template <const std::uint32_t *Ids, int N>
const TChooseItem &ItemList()
{
    return settings_choices::IdList<Ids, N, kItemHelp>();
}

// Keeps the address of list and no copy, so the list must live as long as the page does.
TDialogChoose Field(int y, const TChooseItem &list, std::uint32_t label, std::uint32_t prompt)
{
    TDialogChoose c;
    c.x = 94;
    c.y = y;
    c.width = 219;
    c.list = &list;
    c.label = TDialogText{nullptr, label, nullptr};
    c.helpId = prompt;
    return c;
}

TInferAppData *Data() { return CurrentData(); }

// The alternative-hypothesis field of a test type.
int AlternativeFieldOf(int type)
{
    switch (type) {
    case TypeZ2Means:
    case TypeT2Means: return FieldAltTwoMeans;
    case TypeZ1Prop: return FieldAltOneProp;
    case TypeZ2Props: return FieldAltTwoProps;
    // Covers the two one-mean types and also the stored values 6 and 7, which are no type.
    default: return FieldAltOneMean;
    }
}

// Builds a mask with one bit per field. A test of type TypeZ2Means shows fields 0, 1 and 4, which
// gives 0x13.
std::uint32_t VisibleFields(const TInferAppData &data)
{
    std::uint32_t mask = 1u << FieldMethod;
    switch (data.Method()) {
    case MethodTest: mask |= 1u << FieldTestType | 1u << AlternativeFieldOf(data.Type()); break;
    case MethodInterval: mask |= 1u << FieldIntervalType; break;
    case MethodChi2:
        mask |= 1u << FieldChi2Kind;
        // The expected-data choice applies to goodness of fit; a two-way test hides it.
        if (data.Chi2Kind() == Chi2GoodnessOfFit)
            mask |= 1u << FieldExpectedKind;
        break;
    // The method has two bits, so what remains here is value 3, regression.
    default:
        mask |= 1u << FieldRegressionKind;
        if (data.RegressionKind() == RegrLinearTTest)
            mask |= 1u << FieldAltSlope;
        break;
    }
    return mask;
}

void Recompute(Cdialog *form, const TInferAppData &data)
{
    TDialogPageState *state = form->state;
    state->visible[kVisibleChooses] = VisibleFields(data);
    // When the change has hidden the field that was current, the method field takes over, since it
    // is visible in every state.
    if (state->currentKind == kDialogChoose && !(state->visible[kVisibleChooses] & (1u << state->currentIndex)))
        state->currentIndex = FieldMethod;
    form->flags |= kFlagNeedsRepaint;
}

void Load(Cdialog *form, const TInferAppData &data)
{
    std::uint32_t *choices = form->state->choices;
    choices[FieldMethod] = static_cast<std::uint32_t>(data.Method());
    // Test and interval types share the same stored bits, so switching between the two methods
    // keeps the type number.
    choices[FieldTestType] = choices[FieldIntervalType] = static_cast<std::uint32_t>(data.Type());
    // All five alternative fields show one stored value. Setting them together keeps the
    // alternative when another type brings a different field into view.
    for (int f : {FieldAltOneMean, FieldAltTwoMeans, FieldAltOneProp, FieldAltTwoProps, FieldAltSlope})
        choices[f] = static_cast<std::uint32_t>(data.Alternative());
    choices[FieldChi2Kind] = static_cast<std::uint32_t>(data.Chi2Kind());
    choices[FieldExpectedKind] = static_cast<std::uint32_t>(data.ExpectedKind());
    choices[FieldRegressionKind] = static_cast<std::uint32_t>(data.RegressionKind());
    Recompute(form, data);
}

// Writes one choice into the flags. Fields that share a value end in the same setter, so the
// hidden ones follow along.
void Store(TInferAppData &data, int field, int item)
{
    switch (field) {
    case FieldMethod: data.SetMethod(item); break;
    case FieldTestType:
    case FieldIntervalType: data.SetType(item); break;
    case FieldAltOneMean:
    case FieldAltTwoMeans:
    case FieldAltOneProp:
    case FieldAltTwoProps:
    case FieldAltSlope: data.SetAlternative(item); break;
    case FieldChi2Kind: data.SetChi2Kind(item); break;
    case FieldExpectedKind: data.SetExpectedKind(item); break;
    case FieldRegressionKind: data.SetRegressionKind(item); break;
    default: break;
    }
}

// The bits of a field (all of them for -1) back to the default block's.
void ResetFields(TInferAppData &data, int field)
{
    TInferAppData defaults;
    // The local defaults have no block, so decoding reads the shared default block without writing
    // to it.
    DecodeRecordZero(DefaultStateBlock(), defaults);
    for (int f = 0; f < FieldCount; ++f) {
        if (field != -1 && field != f)
            continue;
        switch (f) {
        case FieldMethod: data.SetMethod(defaults.Method()); break;
        case FieldTestType:
        case FieldIntervalType: data.SetType(defaults.Type()); break;
        case FieldChi2Kind: data.SetChi2Kind(defaults.Chi2Kind()); break;
        case FieldExpectedKind: data.SetExpectedKind(defaults.ExpectedKind()); break;
        case FieldRegressionKind: data.SetRegressionKind(defaults.RegressionKind()); break;
        // The remaining fields are the five alternatives; on a full reset the same value is simply
        // set five times.
        default: data.SetAlternative(defaults.Alternative()); break;
        }
    }
}

int FormEvent(Cdialog *form, int code, void *value, int field)
{
    TInferAppData *data = Data();
    if (!data)
        return 0;
    switch (code) {
    case kDialogInit:
        Load(form, *data);
        return 1;
    case kDialogChanged: {
        // The low byte is the field's index and the bits above it its kind: 0x0103 is choose field
        // 3, FieldAltOneMean.
        const int index = field & 0xFF;
        if ((field >> 8) != kDialogChoose || index >= FieldCount)
            return 1;
        TInferAppData *writable = CurrentDataForWrite();
        // The chosen item's index travels inside the pointer value itself; nothing is
        // dereferenced.
        Store(*writable, index, static_cast<int>(reinterpret_cast<std::intptr_t>(value)));
        Recompute(form, *writable);
        return 1;
    }
    case kDialogReset:
    case kDialogResetField: {
        // One choose field (kind 1 in bits 8-15) or all of them (-1).
        const bool all = code == kDialogReset || field == -1;
        // The -1 for all fields has to be ruled out first, because shifted it would not match the
        // choose kind.
        if (!all && (field >> 8) != kDialogChoose)
            return 0;
        TInferAppData *writable = CurrentDataForWrite();
        ResetFields(*writable, all ? -1 : field & 0xFF);
        // Reloads the whole form, since resetting one field can change others: the test type
        // carries the interval type with it.
        Load(form, *writable);
        return 1;
    }
    default:
        return 0;
    }
}

const TDialogPage &Page()
{
    // Fields on the same row are alternatives to each other. Row 50 depends on the method, and row
    // 76 on the type or kind, so VisibleFields must not show two fields of one row at once.
    static const TDialogChoose chooses[FieldCount] = {
        Field(24, ItemList<kMethods, 4>(), 88, 117),
        Field(50, ItemList<kTestTypes, 6>(), 89, 118),
        Field(50, ItemList<kIntervalTypes, 6>(), 89, 118),
        Field(76, ItemList<kAltOneMean, 3>(), 90, 119),
        Field(76, ItemList<kAltTwoMeans, 3>(), 90, 119),
        Field(76, ItemList<kAltOneProp, 3>(), 90, 119),
        Field(76, ItemList<kAltTwoProps, 3>(), 90, 119),
        Field(50, ItemList<kChi2Kinds, 2>(), 89, 2799),
        Field(76, ItemList<kExpectedKinds, 2>(), 2809, 2810),
        Field(50, ItemList<kRegressionKinds, 5>(), 89, 2801),
        Field(76, ItemList<kAltSlope, 3>(), 90, 119),
    };
    static const TDialogPage page = DialogPage(0, kDialogChoose)
                                        .Chooses(chooses)
                                        .InitialIndex(FieldMethod)
                                        .Event(FormEvent)
                                        .Title(appframe::ViewFormTitle<kStringTitle>, kStringTitle)
                                        .Help(kHelpTopic);
    return page;
}

void EnterSymbolicView(const TAppViewEntry *)
{
    TInferAppData *data = CurrentDataForWrite();
    if (!data)
        return;
    // Store leaves this flag alone, so it is cleared once on entry; earlier results stop counting
    // even if the user changes nothing.
    data->SetResultsValid(false);
    Cdialog *form = OpenDialog(&Page(), 0);
    // The dialog may fail to open or the desktop may be absent; then the focus stays where it is.
    if (form && g_desktop)
        g_desktop->SetFocus(form);
}

} // namespace

void InstallInferenceSymbolicView(TAppViewEntry *views)
{
    // Fills the first entry alone, so views must have at least one; the other entries are left to
    // the caller.
    views[0].enter = EnterSymbolicView;
    views[0].leave = LeaveFormView;
    views[0].getState = FormViewGetState;
    views[0].setState = FormViewSetState;
}
