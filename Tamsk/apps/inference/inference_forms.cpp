/*
 * Builds the fourteen input forms of the tests, the intervals and the regression intervals, and
 * moves values between their fields and the app's state. The forms are made once, on first use,
 * from a table of field specs, and stay at fixed addresses; a dialog finds its form again by the
 * address of its page. One event handler serves them all: it loads the fields on opening, refuses
 * a value that fails its field's check, stores an accepted one in its slot and restores defaults.
 * A stored or reset value also clears the results-valid flag, since the results no longer match
 * the inputs.
 */
#include "Tamsk/apps/inference/inference_forms.h"

#include "Tamsk/apps/app_form.h"
#include "Tamsk/apps/inference/inference_numeric_view.h"
#include "Tamsk/apps/inference/inference_state.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/ui/lists/choose_box.h"

#include <array>
#include <vector>

namespace inference {

namespace {

constexpr std::uint32_t kStringTitle = 1350;
constexpr std::uint32_t kHelpTopic = 307;

// Label and prompt of each input.
struct TInput {
    std::uint32_t label, prompt;
};
// The label of kC doubles as a marker: Forms() gives kNoColon to a field with that label, so
// another input using the same label id would lose its colon too.
constexpr TInput kMean{144, 145}, kMean1{146, 147}, kMean2{148, 149}, kN{150, 151}, kN1{152, 153},
    kN2{154, 155}, kX{156, 157}, kX1{158, 159}, kX2{160, 161}, kMu0{162, 163}, kSigma{164, 165},
    kSigma1{166, 167}, kSigma2{168, 169}, kAlpha{170, 171}, kPi0{323, 322}, kS{331, 330}, kS1{327, 326},
    kS2{329, 328}, kC{364, 365}, kXval{1317, 539};

// One edit field as the table gives it.
struct TFieldSpec {
    int x, y, width;
    TInput input;
    // Slot and check are kept in one byte each; the helpers in BuildSpecs cast them down from int,
    // so a slot number must stay within 0 to 255.
    std::uint8_t slot;
    std::uint8_t check;
};

// One form: its fields and whether it has the Pooled box.
struct TFormSpec {
    std::vector<TFieldSpec> fields;
    bool pooled = false;
};

// Geometry: one-sample tests at x 62 width 250, one-sample intervals at x 31
// width 282, two-sample forms in two columns at x 31 and 188, width 125.
constexpr int kTestX = 62, kTestW = 250, kIntX = 31, kIntW = 282, kLeft = 31, kRight = 188, kHalf = 125;

// The order of the pushes is the index InputFormPage computes: tests 0-5, then intervals at 6-11,
// then the two regression forms at 12 and 13. A form inserted or moved here shifts the later ones,
// and kFormCount, kRegressionC and kRegressionXC must follow.
std::vector<TFormSpec> BuildSpecs()
{
    const std::uint8_t none = CheckNone, pos = CheckPositiveInteger, above1 = CheckIntegerAboveOne,
                       sig = CheckPositive, unit = CheckOpenUnit;
    // One column: each row gives its y, input, slot and check, while x and width are the same for
    // the whole form. Row order becomes field order, and so the field index the dialog events
    // carry.
    auto one = [](int x, int w, std::vector<std::tuple<int, TInput, int, int>> rows) {
        TFormSpec s;
        for (auto &[y, input, slot, check] : rows)
            s.fields.push_back({x, y, w, input, static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(check)});
        return s;
    };
    // Two columns: each row adds its left field, then its right one, both with the same check. The
    // fields therefore interleave: the first row is fields 0 and 1, the second 2 and 3.
    auto pair = [](std::vector<std::tuple<int, TInput, int, TInput, int, int>> rows) {
        TFormSpec s;
        for (auto &[y, a, slotA, b, slotB, check] : rows) {
            s.fields.push_back({kLeft, y, kHalf, a, static_cast<std::uint8_t>(slotA), static_cast<std::uint8_t>(check)});
            s.fields.push_back({kRight, y, kHalf, b, static_cast<std::uint8_t>(slotB), static_cast<std::uint8_t>(check)});
        }
        return s;
    };
    // Appends one field below the pairs, so Alpha or C comes last in the field order of a
    // two-sample form.
    auto last = [](TFormSpec s, int x, int y, int w, TInput input, int slot, int check) {
        s.fields.push_back({x, y, w, input, static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(check)});
        return s;
    };
    std::vector<TFormSpec> specs;
    // Tests 0-5.
    specs.push_back(one(kTestX, kTestW,
                        {{24, kMean, SlotMean1, none}, {50, kN, SlotN1, pos}, {76, kMu0, SlotMu0, none},
                         {102, kSigma, SlotSigma1, sig}, {154, kAlpha, SlotAlpha, unit}}));
    specs.push_back(last(pair({{24, kMean1, SlotMean1, kMean2, SlotMean2, none},
                               {50, kN1, SlotN1, kN2, SlotN2, pos},
                               {76, kSigma1, SlotSigma1, kSigma2, SlotSigma2, sig}}),
                         kLeft, 128, kHalf, kAlpha, SlotAlpha, unit));
    specs.push_back(one(kTestX, kTestW,
                        {{24, kX, SlotX1, pos}, {50, kN, SlotN1, pos}, {76, kPi0, SlotPi0, unit},
                         {128, kAlpha, SlotAlpha, unit}}));
    specs.push_back(last(pair({{24, kX1, SlotX1, kX2, SlotX2, pos}, {50, kN1, SlotN1, kN2, SlotN2, pos}}), kLeft,
                         102, kHalf, kAlpha, SlotAlpha, unit));
    specs.push_back(one(kTestX, kTestW,
                        {{24, kMean, SlotMean1, none}, {50, kS, SlotS1, sig}, {76, kN, SlotN1, above1},
                         {102, kMu0, SlotMu0, none}, {154, kAlpha, SlotAlpha, unit}}));
    specs.push_back(last(pair({{24, kMean1, SlotMean1, kMean2, SlotMean2, none},
                               {50, kS1, SlotS1, kS2, SlotS2, sig},
                               {76, kN1, SlotN1, kN2, SlotN2, above1}}),
                         94, 128, kHalf, kAlpha, SlotAlpha, unit));
    // Applies to the form just pushed, so it must directly follow the push of type 5, here and
    // again for the intervals.
    specs.back().pooled = true;
    // Intervals 0-5.
    specs.push_back(one(kIntX, kIntW,
                        {{24, kMean, SlotMean1, none}, {50, kN, SlotN1, pos}, {76, kSigma, SlotSigma1, sig},
                         {128, kC, SlotConf, unit}}));
    specs.push_back(last(pair({{24, kMean1, SlotMean1, kMean2, SlotMean2, none},
                               {50, kN1, SlotN1, kN2, SlotN2, pos},
                               {76, kSigma1, SlotSigma1, kSigma2, SlotSigma2, sig}}),
                         kLeft, 128, kHalf, kC, SlotConf, unit));
    specs.push_back(one(kIntX, kIntW, {{24, kX, SlotX1, pos}, {50, kN, SlotN1, pos}, {102, kC, SlotConf, unit}}));
    specs.push_back(last(pair({{24, kX1, SlotX1, kX2, SlotX2, pos}, {50, kN1, SlotN1, kN2, SlotN2, pos}}), kLeft,
                         102, kHalf, kC, SlotConf, unit));
    specs.push_back(one(kIntX, kIntW,
                        {{24, kMean, SlotMean1, none}, {50, kS, SlotS1, sig}, {76, kN, SlotN1, above1},
                         {128, kC, SlotConf, unit}}));
    specs.push_back(last(pair({{24, kMean1, SlotMean1, kMean2, SlotMean2, none},
                               {50, kS1, SlotS1, kS2, SlotS2, sig},
                               {76, kN1, SlotN1, kN2, SlotN2, above1}}),
                         94, 128, kHalf, kC, SlotConf, unit));
    specs.back().pooled = true;
    // Regression intervals: C alone; X and C.
    specs.push_back(one(94, kHalf, {{50, kC, SlotConf, unit}}));
    specs.push_back(one(94, kHalf, {{50, kXval, SlotXval, none}, {76, kC, SlotConf, unit}}));
    return specs;
}

constexpr int kFormCount = 14;
constexpr int kRegressionC = 12, kRegressionXC = 13;

// Storage behind one page. The page refers to the edits and the Pooled box by pointer, so they
// have to live as long as the page does; fields runs parallel to edits, index for index.
struct TBuiltForm {
    std::vector<TDialogEdit> edits;
    std::vector<TFormField> fields;
    TDialogCheck pooled{};
    TDialogPage page{};
};

// Declared ahead because Forms() puts its address into each page, while its body looks pages up
// through Forms().
int FormEvent(Cdialog *form, int code, void *value, int field);

// The static local is filled on the first call and keeps its place from then on, which lets
// callers hold page pointers and compare them.
std::array<TBuiltForm, kFormCount> &Forms()
{
    static std::array<TBuiltForm, kFormCount> forms = [] {
        std::array<TBuiltForm, kFormCount> out;
        const std::vector<TFormSpec> specs = BuildSpecs();
        for (int f = 0; f < kFormCount; ++f) {
            TBuiltForm &b = out[static_cast<std::size_t>(f)];
            const TFormSpec &spec = specs[static_cast<std::size_t>(f)];
            for (const TFieldSpec &s : spec.fields) {
                TDialogEdit e;
                e.x = s.x;
                e.y = s.y;
                e.width = s.width;
                e.flags = dialog_edit::kNumeric | (s.input.label == kC.label ? dialog_edit::kNoColon : 0);
                e.helpId = s.input.prompt;
                e.label.stringId = s.input.label;
                e.defaultValue = RealZero;
                b.edits.push_back(e);
                b.fields.push_back({s.slot, s.check});
            }
            // The page takes the address of the edits' storage, so the loop above must have added
            // every edit first; a later push_back could move the storage and leave the page with a
            // stale pointer.
            b.page = appframe::ViewFormPage<kStringTitle>(FormEvent, kHelpTopic)
                         .Edits(b.edits.data(), static_cast<std::uint32_t>(b.edits.size()));
            // The assignment replaces whatever flags ViewFormPage set. Only the one-field form
            // gets kCommitAccepts; the form with X and C is modal alone.
            if (f == kRegressionC)
                b.page.flags = dialog_page::kModal | dialog_page::kCommitAccepts;
            else if (f == kRegressionXC)
                b.page.flags = dialog_page::kModal;
            if (f >= kRegressionC)
                b.page.closeHook = RegressionFormClosed;
            // The box stands at y 154, one row step of 26 below the Alpha or C field at y 128,
            // with the same x and width.
            if (spec.pooled) {
                b.pooled.x = 94;
                b.pooled.y = 154;
                b.pooled.width = 125;
                b.pooled.helpId = 324;
                b.pooled.label.stringId = 325;
                b.page.checkCount = 1;
                b.page.checks = &b.pooled;
            }
        }
        return out;
    }();
    return forms;
}

// Compares addresses, not contents, so a copy of a page is not recognised. Null for a page that
// was not built here, and for a null page.
const TBuiltForm *BuiltFormOf(const TDialogPage *page)
{
    for (const TBuiltForm &b : Forms())
        if (&b.page == page)
            return &b;
    return nullptr;
}

bool IsIntegral(const TBcdReal &v) { return IsIntegerReal(&v); }

// Decodes the whole default block into a temporary record on each call and reads one slot from it,
// so the current state is not touched.
TBcdReal DefaultSlot(int slot)
{
    TInferAppData defaults;
    DecodeRecordZero(DefaultStateBlock(), defaults);
    return defaults.Real(slot);
}

// The return value depends on the event: for a value check 0 refuses and 1 accepts; for a change
// or a reset 1 means the state was written. A form without a page from Forms() gets 0 for every
// event.
int FormEvent(Cdialog *form, int code, void *value, int field)
{
    const TBuiltForm *built = form ? BuiltFormOf(form->page) : nullptr;
    if (!built)
        return 0;
    const int count = static_cast<int>(built->fields.size());
    switch (code) {
    case kDialogInit:
        if (const TInferAppData *data = CurrentData())
            LoadFormFields(form, *data);
        return 1;
    case kDialogPainted:
        UpdateFormKeys(form);
        return 0;
    case kDialogCheckValue: {
        // Edit fields are numbered from 0x200, so 0x202 is index 2 in fields. An id outside the
        // form's edits, or a missing value, is accepted because there is nothing to check.
        const int index = field - 0x200;
        if (index < 0 || index >= count || !value)
            return 1;
        const std::uint32_t message =
            CheckFailure(built->fields[static_cast<std::size_t>(index)].check, *static_cast<const TBcdReal *>(value));
        if (message) {
            form->pendingMessage = message;
            return 0;
        }
        return 1;
    }
    case kDialogChanged: {
        // Stores the value without checking it again; refusal happens in kDialogCheckValue.
        TInferAppData *data = CurrentDataForWrite();
        if (!data)
            return 0;
        if (field >= 0x200 && field - 0x200 < count && value) {
            data->SetReal(built->fields[static_cast<std::size_t>(field - 0x200)].slot,
                          *static_cast<const TBcdReal *>(value));
        } else if (field == 0 && built->page.checkCount == 1) {
            // Field 0 is the Pooled box, taken only on forms that have one. Its value is read as a
            // pointer: non-null is on, null is off.
            data->SetPooled(value != nullptr);
        } else {
            return 0;
        }
        data->SetResultsValid(false);
        return 1;
    }
    case kDialogReset:
    case kDialogResetField: {
        TInferAppData *data = CurrentDataForWrite();
        if (!data)
            return 0;
        // The field id holds the kind in its high part and the index in the low byte: 0x201 is
        // kind 2, index 1. A field of -1 asks for the whole form, so its split parts are not used.
        const bool all = code == kDialogReset || field == -1;
        const int kind = field >> 8, index = field & 0xFF;
        for (int i = 0; i < count; ++i)
            if (all || (kind == kDialogEdit && index == i)) {
                const int slot = built->fields[static_cast<std::size_t>(i)].slot;
                data->SetReal(slot, DefaultSlot(slot));
            }
        if (all && built->page.checkCount == 1)
            data->SetPooled(false);
        data->SetResultsValid(false);
        // The slots changed behind the dialog, so the fields are loaded again to show the restored
        // values.
        LoadFormFields(form, *data);
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace

std::uint32_t CheckFailure(int check, const TBcdReal &value)
{
    const bool finite = value.kind == 1 || value.kind == -1;
    // Zero is tested apart from the kind, so a zero whose kind is 1 does not pass as positive.
    const bool positive = value.kind == 1 && !IsRealZero(&value);
    // The bounds are strict. For CheckOpenUnit 0.95 passes, while 0 and 1 both give 613; for
    // CheckIntegerAboveOne 2 passes, while 1 and 2.5 give 725. An unlisted check accepts any
    // value.
    switch (check) {
    case CheckPositiveInteger:
        return finite && positive && IsIntegral(value) ? 0 : 614;
    case CheckIntegerAboveOne:
        return finite && positive && IsIntegral(value) && LessReal(&RealOne, &value) ? 0 : 725;
    case CheckPositive:
        return finite && positive ? 0 : 615;
    case CheckOpenUnit:
        return finite && positive && LessReal(&value, &RealOne) ? 0 : 613;
    default:
        return 0;
    }
}

const TDialogPage *InputFormPage(int method, int type)
{
    if ((method != 0 && method != 1) || type < 0 || type >= 6)
        return nullptr;
    // Six types per method: method 1 with type 4 gives index 10, the fifth interval form.
    return &Forms()[static_cast<std::size_t>(method * 6 + type)].page;
}

const TDialogPage *RegressionFormPage(int kind)
{
    if (kind == RegrIntervalSlope || kind == RegrIntervalIntercept)
        return &Forms()[kRegressionC].page;
    if (kind == RegrMeanResponse || kind == RegrPrediction)
        return &Forms()[kRegressionXC].page;
    return nullptr;
}

// An unknown page sets the count to 0 as well as answering null, so a loop over the count does
// nothing. The count pointer may be null.
const TFormField *FormFields(const TDialogPage *page, int *count)
{
    const TBuiltForm *b = BuiltFormOf(page);
    if (count)
        *count = b ? static_cast<int>(b->fields.size()) : 0;
    return b ? b->fields.data() : nullptr;
}

bool FormHasPooled(const TDialogPage *page)
{
    const TBuiltForm *b = BuiltFormOf(page);
    return b && b->page.checkCount == 1;
}

void LoadFormFields(Cdialog *form, const TInferAppData &data)
{
    int count = 0;
    const TFormField *fields = form ? FormFields(form->page, &count) : nullptr;
    if (!fields || !form->state)
        return;
    // SetFieldValue takes the plain index here, without the 0x200 the events add.
    for (int i = 0; i < count; ++i)
        form->SetFieldValue(i, data.Real(fields[i].slot));
    // The Pooled box is bit 0 of checkBits; the other bits are kept.
    if (FormHasPooled(form->page))
        form->state->checkBits = data.Pooled() ? form->state->checkBits | 1u : form->state->checkBits & ~1u;
    form->flags |= kFlagNeedsRepaint;
}

} // namespace inference
