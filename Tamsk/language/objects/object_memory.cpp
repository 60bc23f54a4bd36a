#include "Tamsk/language/objects/object_memory.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define LINKDESK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LINKDESK_ASAN 1
#endif
#endif
#ifdef LINKDESK_ASAN
#include <sanitizer/asan_interface.h>
#define LINKDESK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define LINKDESK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define LINKDESK_POISON(p, n) ((void)(p), (void)(n))
#define LINKDESK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Small blocks: the object pool (blocks 0..255, bit set in the free map =
// block free) followed by a reserve of further 16-byte blocks that serves
// small objects once the pool is exhausted, before the general heap. A list
// of thousands of reals would otherwise cost a heap allocation and release
// per item. The reserve hands out untouched blocks in order and reuses freed
// ones last in, first out through a chain kept inside the free blocks.
constexpr int kReserveBlocks = 32768;
constexpr int kSmallBlocks = ObjectPoolBlocks + kReserveBlocks;
alignas(16) unsigned char g_blocks[kSmallBlocks][ObjectPoolBlockSize];
std::uint32_t g_poolFree[ObjectPoolBlocks / 32] = {
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
};
int g_poolFreeCount = ObjectPoolBlocks;
void *g_reserveChain = nullptr;
int g_reserveUntouched = ObjectPoolBlocks;

// Block number of p, or -1 when p is not the start of a small block.
int SmallBlockIndex(const void *p)
{
    const auto offset = reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(&g_blocks[0][0]);
    if (offset >= sizeof g_blocks || offset % ObjectPoolBlockSize != 0)
        return -1;
    return static_cast<int>(offset / ObjectPoolBlockSize);
}

void *TakePoolBlock()
{
    if (g_poolFreeCount == 0)
        return nullptr;
    for (int w = ObjectPoolBlocks / 32 - 1; w >= 0; --w) {
        if (g_poolFree[w]) {
            const int b = std::countr_zero(g_poolFree[w]);
            g_poolFree[w] &= ~(1u << b);
            --g_poolFreeCount;
            return g_blocks[32 * w + b];
        }
    }
    return nullptr;
}

// Freed reserve blocks are poisoned under AddressSanitizer, so that a use
// after release is still reported.
void *TakeReserveBlock()
{
    if (void *block = g_reserveChain) {
        LINKDESK_UNPOISON(block, ObjectPoolBlockSize);
        std::memcpy(&g_reserveChain, block, sizeof g_reserveChain);
        return block;
    }
    return g_reserveUntouched < kSmallBlocks ? g_blocks[g_reserveUntouched++] : nullptr;
}

void GiveReserveBlock(void *block)
{
    std::memcpy(block, &g_reserveChain, sizeof g_reserveChain);
    g_reserveChain = block;
    LINKDESK_POISON(block, ObjectPoolBlockSize);
}

// The registry: slot i holds a pointer or null. Finding a pointer's slot and
// the first empty slot would mean scanning 8192 slots per call, so an index
// of used slots stands beside it, and a pointer's slot is found through a
// table by block number for small blocks (slot + 1, 0 for none) and through
// a hash for every other pointer.
struct TRegistry {
    const void *slots[ObjRegistrySlots];
    std::uint8_t marks[ObjRegistrySlots];
    std::uint64_t used[ObjRegistrySlots / 64];
    int inUse;          // slots holding a pointer
    int firstOpenWord;  // every word of used below it is full
    std::uint16_t blockSlot[kSmallBlocks];
    static_assert(ObjRegistrySlots < 0xFFFF, "a slot number + 1 fits the block table");

    static constexpr int kHashSize = 2 * ObjRegistrySlots;
    struct THashEntry {
        const void *key;
        std::int32_t slot;
    } hash[kHashSize];

    static unsigned Home(const void *p)
    {
        const auto v = reinterpret_cast<std::uintptr_t>(p) >> 3;
        return static_cast<unsigned>((v * 0x9E3779B97F4A7C15ull) >> 50) & (kHashSize - 1);
    }

    int Find(const void *p) const
    {
        const int block = SmallBlockIndex(p);
        if (block >= 0)
            return blockSlot[block] - 1;
        for (unsigned i = Home(p);; i = (i + 1) & (kHashSize - 1)) {
            if (hash[i].key == p)
                return hash[i].slot;
            if (!hash[i].key)
                return -1;
        }
    }

    void HashInsert(const void *p, int slot)
    {
        unsigned i = Home(p);
        while (hash[i].key && hash[i].key != p)
            i = (i + 1) & (kHashSize - 1);
        hash[i] = {p, slot};
    }

    // Removal with backward shift keeps every probe chain unbroken.
    void HashErase(const void *p)
    {
        unsigned i = Home(p);
        while (hash[i].key != p) {
            if (!hash[i].key)
                return;
            i = (i + 1) & (kHashSize - 1);
        }
        for (unsigned j = (i + 1) & (kHashSize - 1);; j = (j + 1) & (kHashSize - 1)) {
            if (!hash[j].key)
                break;
            const unsigned home = Home(hash[j].key);
            // Move j into the hole when its home does not lie in (i, j].
            const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (!between) {
                hash[i] = hash[j];
                i = j;
            }
        }
        hash[i] = {nullptr, 0};
    }

    void Index(const void *p, int slot)
    {
        const int block = SmallBlockIndex(p);
        if (block >= 0)
            blockSlot[block] = static_cast<std::uint16_t>(slot + 1);
        else
            HashInsert(p, slot);
    }

    void Unindex(const void *p)
    {
        const int block = SmallBlockIndex(p);
        if (block >= 0)
            blockSlot[block] = 0;
        else
            HashErase(p);
    }

    int FirstEmptySlot() const
    {
        // Full (a common state while many objects live): no scan.
        const int last = ObjRegistrySlots - 1;
        if (inUse - (slots[last] ? 1 : 0) == last)
            return -1;
        for (int w = firstOpenWord; w < ObjRegistrySlots / 64; ++w) {
            if (~used[w]) {
                const int slot = 64 * w + std::countr_one(used[w]);
                return slot < ObjRegistrySlots - 1 ? slot : -1;
            }
        }
        return -1;
    }

    void Put(int slot, const void *p)
    {
        if (slots[slot])
            Unindex(slots[slot]);
        else
            ++inUse;
        slots[slot] = p;
        used[slot / 64] |= std::uint64_t{1} << (slot % 64);
        while (firstOpenWord < ObjRegistrySlots / 64 && !~used[firstOpenWord])
            ++firstOpenWord;
        Index(p, slot);
    }

    void Clear(int slot)
    {
        Unindex(slots[slot]);
        slots[slot] = nullptr;
        --inUse;
        used[slot / 64] &= ~(std::uint64_t{1} << (slot % 64));
        if (slot / 64 < firstOpenWord)
            firstOpenWord = slot / 64;
    }
};

TRegistry g_registry;
bool g_registryEnabled = true;

} // namespace

void *AllocObject(std::size_t size)
{
    void *block = size <= ObjectPoolBlockSize ? TakePoolBlock() : nullptr;
    if (!block && size - 1 < ObjectPoolBlockSize)
        block = TakeReserveBlock();
    if (!block && size)
        block = std::malloc(size);
    if (block)
        ObjRegistryAdd(block);
    return block;
}

bool IsObjectPoolBlock(const void *block)
{
    const auto p = reinterpret_cast<std::uintptr_t>(block);
    const auto first = reinterpret_cast<std::uintptr_t>(&g_blocks[0][0]);
    return p >= first && p < first + ObjectPoolBlocks * ObjectPoolBlockSize;
}

void FreeObjectMemory(void *block)
{
    if (!block)
        return;
    const int index = SmallBlockIndex(block);
    if (index < 0) {
        std::free(block);
    } else if (index < ObjectPoolBlocks) {
        g_poolFree[index / 32] |= 1u << (index % 32);
        ++g_poolFreeCount;
    } else {
        GiveReserveBlock(block);
    }
}

int ObjectPoolFreeCount()
{
    int n = 0;
    for (std::uint32_t word : g_poolFree)
        n += std::popcount(word);
    return n;
}

void *ReallocOrFree(void *block, std::size_t size)
{
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

void ObjRegistryAdd(const void *p)
{
    if (!g_registryEnabled || !p)
        return;
    const int slot = g_registry.FirstEmptySlot();
    g_registry.Put(slot >= 0 ? slot : ObjRegistrySlots - 1, p);
}

void ObjRegistryRemove(const void *p)
{
    if (!p)
        return;
    const int slot = g_registry.Find(p);
    if (slot >= 0)
        g_registry.Clear(slot);
}

bool ObjRegistryMark(const void *p)
{
    const int slot = p ? g_registry.Find(p) : -1;
    if (slot < 0)
        return false;
    if (g_registry.marks[slot])
        return true;
    g_registry.marks[slot] = 1;
    return false;
}

bool ObjRegistryContains(const void *p) { return p && g_registry.Find(p) >= 0; }

int ObjRegistryLiveCount()
{
    int n = 0;
    for (std::uint64_t word : g_registry.used)
        n += std::popcount(word);
    return n;
}

void ObjRegistryClearMarks() { std::memset(g_registry.marks, 0, sizeof g_registry.marks); }

void SetObjRegistryEnabled(bool enabled) { g_registryEnabled = enabled; }
