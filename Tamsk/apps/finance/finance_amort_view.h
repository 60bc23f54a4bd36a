// The amortization table over the TVM form: rows 1 .. ceil(N / group size)
// of the running principal and interest totals and the balance after them.
#pragma once

#include "Tamsk/ui/tables/num_view.h"

#include <cstdint>

namespace financeapp {

class CAmortView : public ABCNumView {
public:
    CAmortView(std::uint8_t *state, std::uint32_t decimals);
    ~CAmortView() override;

    const char16_t *GetTitle(char16_t *buffer, int room) override;
    int GetFunctionColumnCount() override { return 3; }
    void GetFunctionColumnHeader(int i, char16_t *buffer, int room) override;
    TBcdReal GetFunctionCellValue(int i, const TBcdReal &x, TNumEvalContext &context) override;
    bool OnKey(TEvent *event) override;
    int GetHelpTopic() override { return 438; }
    // A cursor restored on a row the table no longer has (N or the group
    // size changed meanwhile) goes back to row 1, as on opening.
    void KeepCursorInRows();

    std::uint8_t *state;
    std::uint32_t decimals;
    TNumViewRange rows{};
};

// Opens the table over the form (a previous one is closed first).
CAmortView *OpenAmortView(std::uint8_t *state, std::uint32_t decimals);

} // namespace financeapp
