/*
 * Reads and writes the numeric view's range inside an app's raw state block. The four accessors
 * each wrap one 16-byte real or 4-byte word at a byte offset, and the range functions are built on
 * them. LoadRangeAt records in the range what the block held; the Store functions later compare
 * the block with that record to tell outside changes from the view's own, then refresh it.
 * WriteRangeAt bypasses this and overwrites the block directly.
 */
#include "Tamsk/apps/graphing/graphing_state_words.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/toolboxes/byte_io.h"

namespace graphing {

TBcdReal StateReal(const std::uint8_t *state, std::uint32_t offset)
{
    tamsk::TByteReader in(state + offset, 16);
    return appframe::ReadBlockReal(in);
}

void SetStateReal(std::uint8_t *state, std::uint32_t offset, const TBcdReal &value)
{
    tamsk::TByteWriter out(state + offset, 16);
    appframe::WriteBlockReal(out, value);
}

std::uint32_t StateWord(const std::uint8_t *state, std::uint32_t offset)
{
    tamsk::TByteReader in(state + offset, 4);
    return in.U32LE();
}

void SetStateWord(std::uint8_t *state, std::uint32_t offset, std::uint32_t value)
{
    tamsk::TByteWriter out(state + offset, 4);
    out.U32LE(value);
}

namespace {

// Compares the representation field by field, spare included, so two reals of equal value but
// different encoding count as changed.
bool WordSameReal(const TBcdReal &a, const TBcdReal &b)
{
    return a.spare == b.spare && a.type == b.type && a.kind == b.kind && a.exponent == b.exponent &&
           a.mantissa == b.mantissa;
}

TNumRangeSettings ReadSettings(const std::uint8_t *state, std::uint32_t at)
{
    TNumRangeSettings s{};
    for (int i = 0; i < TNumRangeSettings::kReals; ++i)
        s.reals[i] = StateReal(state, at + 16 * std::uint32_t(i));
    for (int i = 0; i < TNumRangeSettings::kWords; ++i)
        s.words[i] = static_cast<std::int32_t>(StateWord(state, at + RangeType + 4 * std::uint32_t(i)));
    return s;
}

// Writes r's reals and its first `words` words, keeping each block value
// that changed since r was last synced; r then holds what was kept. Words
// left out are not written and stay r's own.
void StoreSettings(std::uint8_t *state, std::uint32_t at, TNumViewRange &r, int words)
{
    const TNumRangeSettings block = ReadSettings(state, at);
    TNumRangeSettings mine = r.Settings();
    // With a recorded start of 0, a view start of 5 and a block start of 2, the block differs from
    // the record, so 2 wins. Had the block still held 0, 5 would be written. An unsynced range has
    // no record to compare with and overwrites the block.
    if (r.synced) {
        for (int i = 0; i < TNumRangeSettings::kReals; ++i)
            if (!WordSameReal(block.reals[i], r.blockSettings.reals[i]))
                mine.reals[i] = block.reals[i];
        for (int i = 0; i < words; ++i)
            if (block.words[i] != r.blockSettings.words[i])
                mine.words[i] = block.words[i];
    }
    for (int i = 0; i < TNumRangeSettings::kReals; ++i)
        SetStateReal(state, at + 16 * std::uint32_t(i), mine.reals[i]);
    for (int i = 0; i < words; ++i)
        SetStateWord(state, at + RangeType + 4 * std::uint32_t(i), static_cast<std::uint32_t>(mine.words[i]));
    r.SetSettings(mine);
    // Read back after writing, so the next store measures changes from this point.
    r.blockSettings = ReadSettings(state, at);
    r.synced = true;
}

} // namespace

void LoadRangeAt(const std::uint8_t *state, std::uint32_t at, TNumViewRange &r)
{
    r.blockSettings = ReadSettings(state, at);
    r.SetSettings(r.blockSettings);
    r.synced = true;
}

void StoreRangeAt(std::uint8_t *state, std::uint32_t at, TNumViewRange &r)
{
    StoreSettings(state, at, r, TNumRangeSettings::kWords);
    // Written outside the merge: the range's own list count always replaces the block's.
    SetStateWord(state, at + RangeListCount, static_cast<std::uint32_t>(r.listCount));
}

void WriteRangeAt(std::uint8_t *state, std::uint32_t at, const TNumViewRange &r)
{
    const TBcdReal reals[] = {r.start, r.step, r.zoomFactor, r.previousStart, r.previousStep};
    for (std::uint32_t i = 0; i < 5; ++i)
        SetStateReal(state, at + 16 * i, reals[i]);
    const std::int32_t words[] = {r.mode, r.firstColumn, r.columnCount, r.listCount};
    for (std::uint32_t i = 0; i < 4; ++i)
        SetStateWord(state, at + RangeType + 4 * i, static_cast<std::uint32_t>(words[i]));
}

void StoreRangeRealsAt(std::uint8_t *state, std::uint32_t at, TNumViewRange &r) { StoreSettings(state, at, r, 0); }

} // namespace graphing
