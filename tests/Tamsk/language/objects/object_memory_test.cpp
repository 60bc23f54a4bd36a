#include "Tamsk/language/objects/object_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define OBJECT_MEMORY_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OBJECT_MEMORY_TEST_ASAN 1
#endif
#endif
#ifdef OBJECT_MEMORY_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

const void *Fake(std::uintptr_t i) { return reinterpret_cast<const void *>(0x100000 + 16 * i); }

} // namespace

TEST(ObjectMemory, PoolHandsOutBlocksThenFallsBackToTheHeap)
{
    const int free = ObjectPoolFreeCount();
    ASSERT_GT(free, 1);
    std::vector<void *> blocks;
    for (int i = 0; i < free; ++i) {
        blocks.push_back(AllocObject(ObjectPoolBlockSize));
        ASSERT_TRUE(IsObjectPoolBlock(blocks.back())) << i;
    }
    // The search starts at the highest free-map word and takes its lowest
    // free block: 224..255 first, then 192..223, ...
    const auto at = [&](int i) { return reinterpret_cast<std::uintptr_t>(blocks[i]); };
    if (free == ObjectPoolBlocks) {
        EXPECT_EQ(at(1) - at(0), ObjectPoolBlockSize);
        EXPECT_EQ(at(0) - at(32), 32 * ObjectPoolBlockSize);
    }
    EXPECT_EQ(ObjectPoolFreeCount(), 0);

    void *heap = AllocObject(8);
    EXPECT_FALSE(IsObjectPoolBlock(heap));
    void *large = AllocObject(17);
    EXPECT_FALSE(IsObjectPoolBlock(large));
    EXPECT_EQ(AllocObject(0), nullptr) << "a zero size with the pool exhausted";

    // A freed block is reused at once.
    void *freed = blocks[free / 2];
    ObjRegistryRemove(freed);
    FreeObjectMemory(freed);
    void *again = AllocObject(4);
    EXPECT_EQ(again, freed);

    for (void *b : {heap, large}) {
        ObjRegistryRemove(b);
        FreeObjectMemory(b);
    }
    for (void *b : blocks) {
        ObjRegistryRemove(b);
        FreeObjectMemory(b);
    }
    EXPECT_EQ(ObjectPoolFreeCount(), free);
}

TEST(ObjectMemory, RegistryFillsTheFirstEmptySlotAndOverwritesTheLast)
{
    const int live = ObjRegistryLiveCount();
    std::vector<const void *> added;
    for (int i = 0; live + static_cast<int>(added.size()) < ObjRegistrySlots; ++i) {
        added.push_back(Fake(i));
        ObjRegistryAdd(added.back());
    }
    EXPECT_EQ(ObjRegistryLiveCount(), ObjRegistrySlots);
    const void *last = added.back();
    EXPECT_TRUE(ObjRegistryContains(last));

    // Full: the newest pointer takes slot 8191 whatever it held.
    const void *extra = Fake(100000);
    ObjRegistryAdd(extra);
    EXPECT_EQ(ObjRegistryLiveCount(), ObjRegistrySlots);
    EXPECT_TRUE(ObjRegistryContains(extra));
    EXPECT_FALSE(ObjRegistryContains(last));
    ObjRegistryRemove(last);  // absent: nothing happens
    EXPECT_EQ(ObjRegistryLiveCount(), ObjRegistrySlots);

    // A removed slot is the next one filled.
    ObjRegistryRemove(added[3]);
    const void *refill = Fake(200000);
    ObjRegistryAdd(refill);
    EXPECT_TRUE(ObjRegistryContains(refill));
    EXPECT_TRUE(ObjRegistryContains(extra));

    EXPECT_FALSE(ObjRegistryMark(refill));
    EXPECT_TRUE(ObjRegistryMark(refill));
    EXPECT_FALSE(ObjRegistryMark(Fake(300000)));
    ObjRegistryClearMarks();
    EXPECT_FALSE(ObjRegistryMark(refill));
    ObjRegistryClearMarks();

    for (const void *p : added)
        ObjRegistryRemove(p);
    ObjRegistryRemove(extra);
    ObjRegistryRemove(refill);
    EXPECT_EQ(ObjRegistryLiveCount(), live);
}

TEST(ObjectMemory, RegistryCanBeSwitchedOff)
{
    const int live = ObjRegistryLiveCount();
    SetObjRegistryEnabled(false);
    ObjRegistryAdd(Fake(7));
    EXPECT_FALSE(ObjRegistryContains(Fake(7)));
    SetObjRegistryEnabled(true);
    EXPECT_EQ(ObjRegistryLiveCount(), live);
}

TEST(ObjectMemory, ReallocOrFree)
{
    void *block = ReallocOrFree(nullptr, 8);
    ASSERT_NE(block, nullptr);
    block = ReallocOrFree(block, 4096);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(ReallocOrFree(block, 0), nullptr);
}


// Beyond the pool, small blocks come from the reserve: distinct, reused last
// in first out, and found in the registry like any other pointer, also once
// the registry is full and its last slot is overwritten.
TEST(ObjectMemory, SmallBlocksBeyondThePoolAreReusedAndRegistered)
{
    const int poolFree = ObjectPoolFreeCount();
    const int live = ObjRegistryLiveCount();
    std::vector<void *> blocks;
    for (int i = 0; i < poolFree; ++i)
        blocks.push_back(AllocObject(ObjectPoolBlockSize));
    ASSERT_EQ(ObjectPoolFreeCount(), 0);

    // Enough small blocks to fill the registry and overwrite its last slot
    // a few times.
    std::vector<void *> reserve;
    for (int i = 0; live + poolFree + static_cast<int>(reserve.size()) < ObjRegistrySlots + 3; ++i) {
        reserve.push_back(AllocObject(1 + i % ObjectPoolBlockSize));
        ASSERT_NE(reserve.back(), nullptr);
        ASSERT_FALSE(IsObjectPoolBlock(reserve.back()));
    }
    EXPECT_EQ(ObjRegistryLiveCount(), ObjRegistrySlots);
    const void *newest = reserve.back();
    const void *overwritten = reserve[reserve.size() - 2];
    EXPECT_TRUE(ObjRegistryContains(newest));
    EXPECT_FALSE(ObjRegistryContains(overwritten));
    EXPECT_TRUE(ObjRegistryContains(reserve.front()));

    // A removed entry frees its slot for the next block, and a freed block
    // is the next one handed out.
    void *freed = reserve[reserve.size() / 2];
    ObjRegistryRemove(freed);
    EXPECT_FALSE(ObjRegistryContains(freed));
    FreeObjectMemory(freed);
#ifdef OBJECT_MEMORY_TEST_ASAN
    EXPECT_TRUE(__asan_address_is_poisoned(freed)) << "a released block stays out of reach";
#endif
    void *again = AllocObject(ObjectPoolBlockSize);
    EXPECT_EQ(again, freed);
    reserve[reserve.size() / 2] = again;
    EXPECT_TRUE(ObjRegistryContains(again));
    EXPECT_TRUE(ObjRegistryContains(newest)) << "the free slot was taken, not the last";
    EXPECT_FALSE(ObjRegistryMark(again));
    EXPECT_TRUE(ObjRegistryMark(again));
    ObjRegistryClearMarks();
    std::memset(again, 0xA5, ObjectPoolBlockSize);

    // Larger blocks still come from the heap.
    void *large = AllocObject(ObjectPoolBlockSize + 1);
    EXPECT_TRUE(ObjRegistryContains(large));
    EXPECT_FALSE(ObjRegistryContains(newest));

    reserve.push_back(large);
    reserve.insert(reserve.end(), blocks.begin(), blocks.end());
    for (void *b : reserve) {
        ObjRegistryRemove(b);
        FreeObjectMemory(b);
    }
    EXPECT_EQ(ObjectPoolFreeCount(), poolFree);
    EXPECT_EQ(ObjRegistryLiveCount(), live);
}
