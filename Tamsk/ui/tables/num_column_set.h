// TNumColumnSet is what a CNumView computes its function columns from: the
// app's loaded curves, one column per curve (two with paired curves), with
// their header and name texts and the evaluation of a column at an x value.
// The plotting layer implements it over its curve sets and installs the
// factory; without one a numeric view has no function columns.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

// One evaluation context for a run of evaluations (a paint, a sort). Once an
// evaluation gives the undefined value the context is failed, and every
// later evaluation in it gives 0 without running. The set that opened the
// context closes it (close is called at most once, by the destructor).
struct TNumEvalContext {
    TNumEvalContext() = default;
    ~TNumEvalContext() { Close(); }
    TNumEvalContext(const TNumEvalContext &) = delete;
    TNumEvalContext &operator=(const TNumEvalContext &) = delete;

    void Close()
    {
        if (close)
            close(*this);
        close = nullptr;
        handle = nullptr;
    }

    void *handle = nullptr;
    void (*close)(TNumEvalContext &context) = nullptr;
    bool failed = false;
};

class TNumColumnSet {
public:
    virtual ~TNumColumnSet() = default;

    // Loads the curves whose bits are set, through the app's curve callbacks
    // (null: the default ones), with the independent variable of this name.
    virtual bool LoadFrom(const void *callbacks, char16_t variable, std::uint32_t mask) = 0;
    virtual int ColumnCount() const = 0;
    // The app's curve behind a column and, with pairs, its half (0 or 1).
    virtual int CurveOfColumn(int column) const = 0;
    virtual bool Pairs() const = 0;
    // The header text (at most room units with the terminator).
    virtual void HeaderText(int column, char16_t *buffer, int room) const = 0;
    // The name or definition text of a column.
    virtual void NameText(int column, char16_t *buffer, int room) const = 0;
    // The column's value at x; 0 (and no evaluation) once the context failed;
    // the undefined value marks the context failed.
    virtual TBcdReal Evaluate(int column, const TBcdReal &x, TNumEvalContext &context) = 0;
};

using TNumColumnSetFactory = TNumColumnSet *(*)();

// Installed by the plotting layer at start; null removes it.
void SetNumColumnSetFactory(TNumColumnSetFactory factory);
// A new empty set (owned by the caller), or null when no factory is installed.
TNumColumnSet *NewNumColumnSet();
