// The histogram's bins: the layout made from the data, and the bins of
// ordered data. Bin k (0 .. count - 1) has the upper edge Hmin + (k + 1) x
// Hwidth (rounded to 12 digits) and holds the values from the edge below
// it up to, not including, its own; the last bin also holds a value equal
// to Hmax when Hmax is its edge. Each value finds its bin directly, so only
// bins that hold values are visited, however many bins the range has.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/toolboxes/error_codes.h"

#include <cstdint>
#include <vector>

namespace stat1 {

struct THistogramBin {
    std::uint64_t index;
    TBcdReal upper;
    TBcdReal frequency;
};

struct THistogram {
    TBcdReal hmin{}, hmax{}, hwidth{};
    std::uint64_t binCount = 0;
    std::vector<THistogramBin> bins;   // occupied bins in order

    // The upper edge of bin k.
    TBcdReal Edge(std::uint64_t k) const;
    // The frequency of bin k, 0 when it holds nothing.
    TBcdReal FrequencyOf(std::uint64_t k) const;
    // The bin of x for the trace: bin 0 at or left of Hmin, the last bin at
    // or right of Hmax, else the bin x falls in (the lower one on an edge).
    std::uint64_t BinAt(const TBcdReal &x) const;
};

// The range made from the data: Hwidth at least 0.001, Hmin the multiple of
// Hwidth at or below min, Hmax the multiple at or above max plus Hwidth.
void BinLayoutFromData(const TBcdReal &min, const TBcdReal &max, TBcdReal *hwidth, TBcdReal *hmin, TBcdReal *hmax);

// The number of bins of a range: 0 when Hwidth is not positive or Hmin is
// not below Hmax; error 18 beyond 2^62 bins.
TErrorCode BinCount(const TBcdReal &hmin, const TBcdReal &hmax, const TBcdReal &hwidth, std::uint64_t *count);

// Fills the histogram from n ascending values read through value(i) with
// frequencies freq(i).
template <typename ValueFn, typename FreqFn>
TErrorCode BuildHistogram(THistogram &h, std::uint32_t n, ValueFn value, FreqFn freq);

// The bin a value falls in, or false when it is outside every bin.
bool BinOf(const THistogram &h, const TBcdReal &v, std::uint64_t *k);
// Adds a frequency to bin k (k not below the last bin's index).
void AddToBin(THistogram &h, std::uint64_t k, const TBcdReal &frequency);

template <typename ValueFn, typename FreqFn>
TErrorCode BuildHistogram(THistogram &h, std::uint32_t n, ValueFn value, FreqFn freq)
{
    h.bins.clear();
    const TErrorCode code = BinCount(h.hmin, h.hmax, h.hwidth, &h.binCount);
    if (code != ErrNone)
        return code;
    for (std::uint32_t i = 0; i < n && h.binCount; ++i) {
        std::uint64_t k = 0;
        if (BinOf(h, value(i), &k))
            AddToBin(h, k, freq(i));
    }
    return ErrNone;
}

} // namespace stat1
