/*
 * Manages the entry buffers of the register file. Appending to a full register doubles its buffer
 * until the cap, after which its entries collapse into one hull; buffers are released only when
 * the file is freed or initialised again.
 */
#include "Tamsk/plot/implicit/interval_registers.h"

#include <algorithm>
#include <new>

void TIntervalRegister::MergeToOne()
{
    if (count <= 1)
        return;
    TIntervalEntry merged = entries[0];
    // The hull covers both sides of a branch, so no side may be claimed for it.
    merged.branchMask = merged.branchSide = 0;
    for (int i = 1; i < count; i++) {
        merged.lo = std::min(merged.lo, entries[i].lo);
        merged.hi = std::max(merged.hi, entries[i].hi);
        merged.uncertain = static_cast<std::uint8_t>(merged.uncertain | entries[i].uncertain);
    }
    entries[0] = merged;
    count = 1;
}

void TIntervalRegister::AppendGrowing(const TIntervalEntry &e)
{
    if (count >= IntervalRegisterEntryCap) {
        // After this merge the count is 1 and the large buffer has room again for separate
        // entries.
        MergeToOne();
        TIntervalEntry &m = entries[0];
        m.lo = std::min(m.lo, e.lo);
        m.hi = std::max(m.hi, e.hi);
        m.uncertain = static_cast<std::uint8_t>(m.uncertain | e.uncertain);
        return;
    }
    if (count >= capacity) {
        // Capacities run 1, 2, 4 and so on to 512. e must not refer into this register, because
        // the old buffer is deleted before e is stored.
        const int grown = std::min(std::max(1, capacity * 2), IntervalRegisterEntryCap);
        auto *buffer = new TIntervalEntry[grown];
        std::copy(entries, entries + count, buffer);
        delete[] entries;
        entries = buffer;
        capacity = static_cast<std::uint16_t>(grown);
    }
    entries[count++] = e;
}

void TIntervalRegister::AppendAll(const TIntervalResults &results)
{
    for (int i = 0; i < results.count; i++)
        Append(results.entries[i]);
}

void TIntervalRegisters::Init(int n)
{
    Free();
    n = std::clamp(n, 0, 0xFFFF);
    registers_ = new TIntervalRegister[n];
    for (int i = 0; i < n; i++)
        registers_[i] = {0, 1, new TIntervalEntry[1]};
    count_ = static_cast<std::uint16_t>(n);
}

void TIntervalRegisters::Free()
{
    for (int i = 0; i < count_; i++)
        delete[] registers_[i].entries;
    delete[] registers_;
    registers_ = nullptr;
    count_ = 0;
}

void TIntervalRegisters::SetPoints(int n, const double *values)
{
    // Values beyond the register count are ignored.
    n = std::min(n, static_cast<int>(count_));
    for (int i = 0; i < n; i++) {
        registers_[i].count = 0;
        registers_[i].Append(PointEntry(values[i]));
    }
}
