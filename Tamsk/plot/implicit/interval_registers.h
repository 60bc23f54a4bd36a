// The register file of an interval program. A register holds a list of
// interval entries: no entry means no value (no point of the box in the
// domain, or false for a truth value). Registers keep their buffers between
// runs; a full register doubles its capacity, up to a cap beyond which the
// register's entries merge into their hull.
#pragma once

#include "Tamsk/plot/implicit/interval_entry.h"

#include <cstdint>

// Beyond this many entries a register becomes one entry: the smallest lower
// bound, the largest upper bound, the OR of the uncertain bits and no branch
// bits, which encloses every entry it replaces.
inline constexpr int IntervalRegisterEntryCap = 512;

struct TIntervalRegister {
    std::uint16_t count;
    std::uint16_t capacity;
    TIntervalEntry *entries;

    void Clear() { count = 0; }
    void Append(const TIntervalEntry &e)
    {
        // Below the capacity, which never exceeds the cap, nothing else
        // can happen.
        if (count < capacity)
            entries[count++] = e;
        else
            AppendGrowing(e);
    }
    void AppendAll(const TIntervalResults &results);
    // Replaces the entries by their hull (see IntervalRegisterEntryCap).
    void MergeToOne();

private:
    // Append to a full register: grows it, or merges at the cap.
    void AppendGrowing(const TIntervalEntry &e);
};

class TIntervalRegisters {
public:
    TIntervalRegisters() = default;
    ~TIntervalRegisters() { Free(); }
    TIntervalRegisters(const TIntervalRegisters &) = delete;
    TIntervalRegisters &operator=(const TIntervalRegisters &) = delete;

    // n registers of capacity 1 each (the old file is freed first).
    void Init(int n);
    void Free();
    // Registers 0..n-1 become the point entries [v, v] with flags 0.
    void SetPoints(int n, const double *values);

    int Count() const { return count_; }
    TIntervalRegister &operator[](int i) { return registers_[i]; }
    const TIntervalRegister &operator[](int i) const { return registers_[i]; }

private:
    std::uint16_t count_ = 0;
    TIntervalRegister *registers_ = nullptr;
};
