// The Plot view of the Finance app: the amortization as bars of payment
// groups, the selected group's payments, principal and interest below.
#pragma once

#include "Tamsk/apps/finance/finance_bars.h"
#include "Tamsk/ui/windows/window.h"

namespace financeapp {

class CFinancePlot : public Cwindow {
public:
    // Builds the chart from the state; a status other than ErrNone or
    // ErrInexact leaves it without bars (the caller shows the message).
    CFinancePlot(const std::uint8_t *state, std::uint32_t decimals);
    ~CFinancePlot() override;

    void Paint() override;
    bool OnKey(TEvent *event) override;
    bool OnPointer(TEvent *event, bool fromPopup) override;

    // The bar area's top, below the title.
    static constexpr int BarTop = 21;
    int BarAreaHeight() const;

    TBarChart chart;
    TErrorCode status = ErrNone;
    int selected = 0;
};

} // namespace financeapp
