// The input forms of the Numeric view for the tests and intervals (one page
// per kind, each edit field bound to a real slot of the state block, with
// its check), and the C and X-and-C forms of the regression intervals.
#pragma once

#include "Tamsk/ui/forms/input_form.h"

#include <cstdint>

namespace inference {

struct TInferAppData;

// One edit field of a form: its slot and its check.
enum TFieldCheck : std::uint8_t {
    CheckNone = 0,
    CheckPositiveInteger = 1,   // integer > 0 (614)
    CheckIntegerAboveOne = 2,   // integer > 1 (725)
    CheckPositive = 3,          // > 0 (615)
    CheckOpenUnit = 4,          // 0 < x < 1 (613)
};
struct TFormField {
    std::uint8_t slot;
    std::uint8_t check;
};

// The refusal message of a check, 0 when the value passes.
std::uint32_t CheckFailure(int check, const TBcdReal &value);

// Method 0 (tests) or 1 (intervals) and the type 0-5.
// Null for anything else.
const TDialogPage *InputFormPage(int method, int type);
// The C form (regression kinds 1, 2) or the X-and-C form (3, 4); null for
// another kind.
const TDialogPage *RegressionFormPage(int kind);
// The fields of a page opened by this module (null for another page) and
// their count; whether the page has the Pooled box.
const TFormField *FormFields(const TDialogPage *page, int *count);
bool FormHasPooled(const TDialogPage *page);

// Loads every field of the form from the data (and the Pooled box).
void LoadFormFields(Cdialog *form, const TInferAppData &data);

} // namespace inference
