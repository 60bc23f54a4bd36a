// What a graphing app's state block keeps beside itself (definitions, its
// numeric list, caches): one record of the app's heap type a block, keyed by
// the block and made on first use. The records' table is never destroyed:
// apps may release their blocks while the program exits.
#pragma once

#include <map>
#include <memory>

namespace graphing {

template <typename THeap>
std::map<const void *, std::unique_ptr<THeap>> &HeapTable()
{
    static auto *heaps = new std::map<const void *, std::unique_ptr<THeap>>;
    return *heaps;
}

// The block's record, made from `args` when it has none.
template <typename THeap, typename... TArgs>
THeap &HeapRecord(const void *state, TArgs... args)
{
    std::unique_ptr<THeap> &heap = HeapTable<THeap>()[state];
    if (!heap)
        heap = std::make_unique<THeap>(args...);
    return *heap;
}

template <typename THeap>
void DropHeapRecord(const void *state)
{
    HeapTable<THeap>().erase(state);
}

} // namespace graphing
