// TNumViewRange is the model of a numeric table, kept in the app's state
// block: the start and step of computed rows, the zoom memory, the mode and
// the horizontal scroll, and in list mode the user's own values as packed
// reals on the heap. The list helpers keep the array exactly as long as the
// count (null when empty); the NumIndep pair turns the list into a calculator
// list and back.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

struct TVexaObj;

// Table modes.
constexpr std::int32_t kNumModeComputed = 0;
constexpr std::int32_t kNumModeList = 1;

// The settings of a table that a state block keeps beside its list: the
// five reals (start, step, zoom factor, previous start, previous step), then
// the mode, first column and column count.
struct TNumRangeSettings {
    static constexpr int kReals = 5;
    static constexpr int kWords = 3;
    TBcdReal reals[kReals];
    std::int32_t words[kWords];
};

struct TNumViewRange {
    TBcdReal start;
    TBcdReal step;
    TBcdReal zoomFactor;
    TBcdReal previousStart;   // kind 0: no zoom to undo
    TBcdReal previousStep;
    std::int32_t mode;
    std::int32_t firstColumn;
    std::int32_t columnCount;
    std::int32_t listCount;
    TCompactReal *listValues;   // std::malloc; null when listCount is 0
    // The fields from start to columnCount as the app's state block held
    // them at the last load or store of this range (valid when synced): a
    // store keeps a block value that changed since, set meanwhile by
    // other means than the view (an app variable such as NumStart).
    TNumRangeSettings blockSettings{};
    bool synced = false;

    TNumRangeSettings Settings() const;
    void SetSettings(const TNumRangeSettings &settings);

    // Start 0, step 1, factor 4, the given previous start, previous step 1,
    // computed mode, first column 0, the column count, an empty list, not
    // synced. The list is not freed (the record may be fresh memory).
    void Init(int columns, const TBcdReal &previous);
    // Frees the list and sets the count to 0.
    void FreeList();
    // Resizes the list to count values (new ones 0); false, nothing changed,
    // when memory runs out or count is negative.
    bool ResizeList(int count);
    // Inserts n zero values before index (at most the count); false when refused.
    bool InsertListValues(int index, int n);
    // Removes n values from index; false when they are not all in the list.
    bool EraseListValues(int index, int n);
    // Value i of the list, the empty value past its end.
    TBcdReal ListValue(int i) const;
};

// The list of a table as a calculator list: reals, or with pairs one
// two-element vector per row. An error object from the list comes back as is.
TVexaObj *GetNumIndep(const TNumViewRange &range, bool pairs);
// Replaces the list: every element a real (pairs: every element a 1 x 2 real
// matrix). Null on success; otherwise the error object of invalid input (24),
// or of insufficient memory, and the list unchanged.
TVexaObj *SetNumIndep(TNumViewRange &range, const TVexaObj *list, bool pairs);
