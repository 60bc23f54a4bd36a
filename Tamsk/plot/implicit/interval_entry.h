// One interval value of the engine with its flags, and the small buffer an
// operation writes its results into. An operation applied to operand
// entries appends zero entries (operand outside its domain), one, or a few
// pieces that lie on different sides of a branch bit.
#pragma once

#include <cstdint>

// Bits of TIntervalEntry::uncertain.
inline constexpr std::uint8_t UncertainValue = 0x01;   // maybe undefined, or a test not decided everywhere
inline constexpr std::uint8_t UncertainJumps = 0x02;   // a step function jumps more than once

// Branch bit numbers 0..7; NoBranchBit records nothing.
inline constexpr int NoBranchBit = 8;
inline std::uint8_t BranchBitMask(int bit) { return bit >= 0 && bit < 8 ? static_cast<std::uint8_t>(1u << bit) : 0; }

struct TIntervalEntry {
    double lo;
    double hi;
    std::uint8_t uncertain;
    std::uint8_t branchSide;
    std::uint8_t branchMask;
};

inline TIntervalEntry PointEntry(double v) { return {v, v, 0, 0, 0}; }

// Whether two entries agree on every branch bit that both have decided.
inline bool AreCompatible(const TIntervalEntry &a, const TIntervalEntry &b)
{
    const std::uint8_t m = a.branchMask & b.branchMask;
    return (a.branchSide & m) == (b.branchSide & m);
}

// The OR of the flags of two operands, as a result's starting flags.
inline TIntervalEntry MergedFlags(const TIntervalEntry &a, const TIntervalEntry &b)
{
    return {0.0, 0.0, static_cast<std::uint8_t>(a.uncertain | b.uncertain),
            static_cast<std::uint8_t>(a.branchSide | b.branchSide),
            static_cast<std::uint8_t>(a.branchMask | b.branchMask)};
}

// Results of one operation on one operand entry or pair; no operation
// writes more than IntervalResultCapacity entries.
inline constexpr int IntervalResultCapacity = 8;
struct TIntervalResults {
    TIntervalEntry entries[IntervalResultCapacity];
    int count = 0;

    // Appends [lo, hi] carrying flags' flags plus the extra uncertain bits.
    bool Append(const TIntervalEntry &flags, double lo, double hi, std::uint8_t extraUncertain = 0)
    {
        if (count >= IntervalResultCapacity)
            return false;
        TIntervalEntry &e = entries[count++];
        e = flags;
        e.lo = lo;
        e.hi = hi;
        e.uncertain = static_cast<std::uint8_t>(e.uncertain | extraUncertain);
        return true;
    }
    // Appends a piece of a split: the branch bit enters the mask, and the
    // side too for the second side.
    void AppendBranch(const TIntervalEntry &flags, double lo, double hi, std::uint8_t extraUncertain, int bit,
                      bool secondSide)
    {
        if (!Append(flags, lo, hi, extraUncertain))
            return;
        TIntervalEntry &e = entries[count - 1];
        const std::uint8_t b = BranchBitMask(bit);
        e.branchMask = static_cast<std::uint8_t>(e.branchMask | b);
        if (secondSide)
            e.branchSide = static_cast<std::uint8_t>(e.branchSide | b);
    }
};
