// What the TVM form does with the values typed into it, on a state block:
// storing a field (P/YR also sets C/YR), the group size's rules when N
// changes, the acceptance of a new group size, Solve, and the checks and
// rows of the amortization table.
#pragma once

#include "Tamsk/apps/finance/finance_state.h"
#include "Tamsk/toolboxes/error_codes.h"

namespace financeapp {

// Form fields: 0-4 the TVM values, 5 P/YR, 6 C/YR, 7 the group size.
enum TFormField : int { FormPPYR = 5, FormCPYR = 6, FormGroupSize = 7, FormFieldCount = 8 };

// The state's offset of form field 0-6.
std::uint32_t FormFieldOffset(int field);
// Stores field 0-6 (P/YR sets C/YR too; a new N moves the group size).
void StoreFormField(std::uint8_t *state, int field, const TBcdReal &value);
// The group size after N went from previous to current.
void ApplyNChange(std::uint8_t *state, const TBcdReal &previous, const TBcdReal &current);
// Accepts an integer 1 <= size <= N; false (nothing stored) otherwise.
bool AcceptGroupSize(std::uint8_t *state, const TBcdReal &size);
// The check box: BEG = 1 when checked, else 0.
void StoreEndOfPeriod(std::uint8_t *state, bool checked);
// Solve for field 0-4: the status; on success the value is stored.
TErrorCode SolveFormField(std::uint8_t *state, int field);

// The amortization table's checks: 0 when it may open, else the string id
// of the message ("Error: Invalid P/YR", "Error: Invalid N", "Error: Invalid I%").
std::uint32_t AmortizationCheck(const std::uint8_t *state);
// The table's row count: ceil(N / group size).
std::int64_t AmortizationRowCount(const std::uint8_t *state);
// Row r (from 1): the totals of payments 1 .. r x group size, and the
// balance PV + principal. Stores the totals at 144 and 160.
struct TAmortRow {
    TBcdReal principal{}, interest{}, balance{};
};
TErrorCode AmortizationRow(std::uint8_t *state, std::int64_t row, std::uint32_t decimals, TAmortRow *out);

// String ids of the form and the table.
inline constexpr std::uint32_t StringInvalidPPYR = 676;
inline constexpr std::uint32_t StringInvalidIPYR = 678;
inline constexpr std::uint32_t StringInvalidN = 682;
inline constexpr std::uint32_t StringNoPlotView = 2672;
inline constexpr std::uint32_t StringFirstError = 653;

} // namespace financeapp
