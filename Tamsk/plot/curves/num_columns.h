// TCurveColumnSet is the numeric views' column set over a curve set: each
// loaded slot is one column (two per curve when the app's curves are
// pairs), named through the app's curve ops and evaluated in a lazily
// opened plot context that the numeric view's evaluation context carries.
#pragma once

#include "Tamsk/plot/curves/curve_set.h"
#include "Tamsk/ui/tables/num_column_set.h"

class TCurveColumnSet : public TNumColumnSet {
public:
    // callbacks: a TCurveSetOps table, or null for the default one.
    bool LoadFrom(const void *callbacks, char16_t variable, std::uint32_t mask) override;
    int ColumnCount() const override { return m_set.loaded; }
    int CurveOfColumn(int column) const override;
    bool Pairs() const override { return m_set.Pairs(); }
    void HeaderText(int column, char16_t *buffer, int room) const override;
    void NameText(int column, char16_t *buffer, int room) const override;
    TBcdReal Evaluate(int column, const TBcdReal &x, TNumEvalContext &context) override;

    const TCurveSet &Curves() const { return m_set; }

private:
    int HalfOfColumn(int column) const { return Pairs() ? (column & 1) : 0; }

    TCurveSet m_set;
};

// The factory to install with SetNumColumnSetFactory.
TNumColumnSet *NewCurveColumnSet();
