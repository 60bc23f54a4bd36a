// The chunks of the graphing apps' files: chunk 0, the saved part of the
// state block as the app's field table lays it out; then a flattened
// definition per slot, and lists of packed reals (8 bytes a value). The
// apps' chunk hooks are small tables of these.
#pragma once

#include "Tamsk/apps/graphing/graphing_state_fields.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/ui/tables/num_view_range.h"

#include <cstdint>

class CApp;
class TExprDef;
struct TAppDescriptor;

namespace graphing {

inline constexpr std::uint32_t PackedBytes = 8;

// An app's chunk hooks as a table. Chunk 0 is the saved part of the block;
// chunks 1 .. definitionCount the definitions; then the numeric list when
// the app keeps one in a range, else chunks of the app's own.
struct TStateChunks {
    TStateLayout layout;
    const std::uint8_t *defaults;   // the default block, stateBytes long
    int definitionCount;
    // The heap's definitions and range (made on first use); range null when
    // the app has no list chunk.
    TExprDef *(*definitions)(const TStateChunks &chunks, const void *state);
    TNumViewRange *(*range)(const TStateChunks &chunks, const void *state) = nullptr;
    void (*freeHeap)(const void *state) = nullptr;
    // Without a range: the count word's value, and the chunks that follow
    // the definitions (index 1 the first of them).
    std::uint32_t (*count)(const void *state) = nullptr;
    bool (*readOwn)(int index, std::uint8_t *state, const std::uint8_t *bytes, std::uint32_t length) = nullptr;
    int (*writeOwn)(int index, const std::uint8_t *state, std::uint32_t *length, void **data) = nullptr;
    int ownChunks = 0;
    // Run once a block, or a definition, was taken; and by a reset, after
    // the definitions and list were freed. Each may be null.
    void (*blockRead)(std::uint8_t *state) = nullptr;
    void (*definitionRead)(std::uint8_t *state) = nullptr;
    void (*reset)(std::uint8_t *state) = nullptr;
    // A block refused in place drops the heap too.
    bool resetFreesHeap = false;
    // A definition its slot refuses fails the chunk.
    bool strictDefinitions = false;
};

// The chunk hooks' work (TAppChunkReader, TAppChunkWriter). Chunk 0: a
// block the table refuses answers false, and when it was read in place
// (from the app's own file) the state starts from the defaults: it is no
// state. A taken block drops the heap; its own word and count word read
// zero, for what they spoke of is gone. Written, chunk 0 is the state's
// (the defaults' when the table refuses it) with the heap's count.
bool ReadStateChunkOf(const TStateChunks &chunks, int index, const void *data, std::uint32_t length,
                      TAppDescriptor *descriptor);
int WriteStateChunkOf(const TStateChunks &chunks, std::uint32_t *length, void **data, int index,
                      TAppDescriptor *descriptor);
// The reset hook's work: the definitions and list freed, the count word
// zero, the data marked changed.
void ResetStateHeapOf(const TStateChunks &chunks, CApp *app);

// A definition chunk into its slot; an empty chunk clears the slot. False
// when the bytes do not restore (the slot then kept); else *accepted, when
// asked, says whether the slot took the object.
bool ReadDefinitionChunk(TExprDef &slot, const std::uint8_t *bytes, std::uint32_t length,
                         bool *accepted = nullptr);
// A slot as its chunk: the flattened definition, or empty when it has none.
int WriteDefinitionChunk(TExprDef &slot, std::uint32_t *length, void **data);

// Packed reals, a whole number of `unit` bytes: each unpacks to a valid
// real that packs back to the same word, or is the empty-entry mark when
// `emptyAllowed`.
bool ValidPackedReals(const std::uint8_t *bytes, std::uint32_t length, std::uint32_t unit, bool emptyAllowed);
// The first count values as a chunk.
int WritePackedChunk(const TCompactReal *values, std::uint32_t count, std::uint32_t *length, void **data);
// A list chunk into the numeric range's list (its count word at
// `countOffset` of the block set); false when refused.
bool ReadListChunk(TNumViewRange &range, const std::uint8_t *bytes, std::uint32_t length, std::uint8_t *state,
                   std::uint32_t countOffset);

} // namespace graphing
