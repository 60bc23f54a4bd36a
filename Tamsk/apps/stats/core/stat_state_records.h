// The file records of a statistics app's state, written once over the app's
// data (stat_app_data.h): the default head of the state block, and the
// class's record reader and writer.
#pragma once

#include "Tamsk/apps/app_data_table.h"
#include "Tamsk/apps/stats/core/stat_record_codec.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/numbers/real/real_literal.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

// The start both statistics apps' default state blocks share: the plot
// window (X -1.8 to 30, Y -1.8 to 20, zooms 2, ticks 1), then from
// flagsOffset the flags word, the checked analyses (the first one), a zero
// word and the five analyses' colours.
inline void WriteStatDefaultHead(std::uint8_t *block, std::uint32_t size, std::uint32_t flagsOffset,
                                 std::uint32_t headEnd, std::uint32_t flags)
{
    static constexpr TBcdReal kHead[] = {RealLiteral("-1.8"), RealLiteral("30"), RealLiteral("-1.8"),
                                         RealLiteral("20"),   RealLiteral("2"),  RealLiteral("2"),
                                         RealLiteral("1"),    RealLiteral("1")};
    for (int k = 0; k < int(std::size(kHead)); ++k)
        WriteStateReal(block, size, 4 * k, kHead[k]);
    tamsk::TByteWriter out(block + flagsOffset, headEnd - flagsOffset);
    out.U32LE(flags);
    out.U32LE(1);
    out.U32LE(0);
    static constexpr std::uint8_t kColours[5][3] = {
        {0, 0, 255}, {255, 0, 0}, {0, 132, 0}, {255, 165, 0}, {132, 0, 132}};
    for (const auto &c : kColours) {
        out.U8(c[0]);
        out.U8(c[1]);
        out.U8(c[2]);
        out.U8(0);
    }
}

// The class's record hooks over the app's data: record 0 is the state
// block, then the slots, then the columns. The data's TLayout gives
// recordZeroBytes, recordCount, RecordZeroValid and DefaultStateBlock; the
// app's EncodeRecordZero and DecodeRecordZero are found by the data's
// namespace.
template <class TData>
bool StatReadRecord(int index, const void *bytes, std::uint32_t length, TAppDescriptor *descriptor)
{
    using TLayout = typename TData::TLayout;
    auto *block = static_cast<std::uint8_t *>(descriptor->state);
    if (index == 0) {
        if (length != TLayout::recordZeroBytes || !block ||
            !TLayout::RecordZeroValid(static_cast<const std::uint8_t *>(bytes)))
            return false;
        appframe::DropAppData<TData>(block);
        TData *data = appframe::RegisterAppData<TData>(block);
        if (!data)
            return false;
        DecodeRecordZero(block, *data);
        return true;
    }
    TData *data = appframe::FindAppData<TData>(block);
    if (!data)
        return false;
    return ReadStatDataRecord(index, bytes, length, data->slots, TData::slotCount, data->columns,
                              data->storedCounts, static_cast<int>(std::size(data->columns)));
}

template <class TData>
int StatWriteRecord(std::uint32_t *length, void **out, int index, TAppDescriptor *descriptor)
{
    using TLayout = typename TData::TLayout;
    static std::uint8_t kEmpty[1] = {};
    const auto *block = static_cast<const std::uint8_t *>(descriptor->state);
    auto *data = appframe::FindAppData<TData>(block);
    *length = 0;
    *out = kEmpty;
    if (index == 0) {
        auto *record = static_cast<std::uint8_t *>(std::malloc(TLayout::recordZeroBytes));
        if (!record)
            return ChunkFailed;
        if (data)
            EncodeRecordZero(*data, record);
        else
            std::memcpy(record, block ? block : TLayout::DefaultStateBlock(), TLayout::recordZeroBytes);
        *out = record;
        *length = TLayout::recordZeroBytes;
        return ChunkWriteAndFree;
    }
    if (index >= TLayout::recordCount)
        return ChunkEnd;
    if (!data)
        return ChunkWrite;
    return WriteStatDataRecord(index, length, out, data->slots, TData::slotCount, data->columns);
}
