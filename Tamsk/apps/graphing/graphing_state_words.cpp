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

void LoadRangeAt(const std::uint8_t *state, std::uint32_t at, TNumViewRange &r)
{
    r.start = StateReal(state, at);
    r.step = StateReal(state, at + RangeStep);
    r.zoomFactor = StateReal(state, at + RangeZoom);
    r.previousStart = StateReal(state, at + RangePreviousStart);
    r.previousStep = StateReal(state, at + RangePreviousStep);
    r.mode = static_cast<std::int32_t>(StateWord(state, at + RangeType));
    r.firstColumn = static_cast<std::int32_t>(StateWord(state, at + RangeFirstColumn));
    r.columnCount = static_cast<std::int32_t>(StateWord(state, at + RangeColumnCount));
}

void StoreRangeAt(std::uint8_t *state, std::uint32_t at, const TNumViewRange &r)
{
    SetStateReal(state, at, r.start);
    SetStateReal(state, at + RangeStep, r.step);
    SetStateReal(state, at + RangeZoom, r.zoomFactor);
    SetStateReal(state, at + RangePreviousStart, r.previousStart);
    SetStateReal(state, at + RangePreviousStep, r.previousStep);
    SetStateWord(state, at + RangeType, static_cast<std::uint32_t>(r.mode));
    SetStateWord(state, at + RangeFirstColumn, static_cast<std::uint32_t>(r.firstColumn));
    SetStateWord(state, at + RangeColumnCount, static_cast<std::uint32_t>(r.columnCount));
    SetStateWord(state, at + RangeListCount, static_cast<std::uint32_t>(r.listCount));
}

} // namespace graphing
