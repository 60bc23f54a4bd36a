// Memory behind the calculator objects: a fixed pool of 256 blocks of 16
// bytes for the many small short-lived objects (falling back to the heap,
// whose small blocks come from a reserve of 16-byte blocks while it lasts),
// and the live-object registry of 8192 slots that records every allocated
// object for leak diagnosis. Process-wide, no locks: firmware code runs on
// one thread.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int ObjectPoolBlocks = 256;
inline constexpr std::size_t ObjectPoolBlockSize = 16;
inline constexpr int ObjRegistrySlots = 8192;

// A block of size bytes (pool when it fits, else heap), recorded in the
// registry; null when memory runs out. The block is not cleared.
// IsObjectPoolBlock answers for the 256 pool blocks only.
void *AllocObject(std::size_t size);
// Returns a block to the pool or the heap; the registry is not touched.
void FreeObjectMemory(void *block);
bool IsObjectPoolBlock(const void *block);
int ObjectPoolFreeCount();

// Size 0 frees the block and answers null; a null block is allocated anew.
void *ReallocOrFree(void *block, std::size_t size);

// The registry. Add takes the first empty slot of 0..8190, else overwrites
// slot 8191; Remove clears the slot that holds p; Mark answers whether p was
// already marked and marks it (false when p is absent).
void ObjRegistryAdd(const void *p);
void ObjRegistryRemove(const void *p);
bool ObjRegistryMark(const void *p);
bool ObjRegistryContains(const void *p);
int ObjRegistryLiveCount();
// Clears every mark byte (before a new marking pass).
void ObjRegistryClearMarks();
// The registry can be switched off where its bookkeeping costs too much; it
// is on from the start. Objects added while it was on stay recorded.
void SetObjRegistryEnabled(bool enabled);
