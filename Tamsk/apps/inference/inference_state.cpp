/*
 * Keeps the app's state as native data beside its raw state block and converts between that data
 * and the file's records. Reading starts with record 0, which replaces the block's data and leaves
 * the announced list counts for the list records to use up. Writing encodes record 0 afresh and
 * puts the definition, lists and matrices into records of their own. The accessors reach the data
 * through the current or built-in app and pass DecodeRecordZero along as the decoder.
 */
#include "Tamsk/apps/inference/inference_state.h"

#include "Tamsk/apps/app_data_table.h"
#include "Tamsk/apps/stats/core/stat_record_codec.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_literal.h"
#include "Tamsk/plot/view/plot_helpers.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace inference {

namespace {

constexpr int kHeadReals = 8;
// Bytes 0-131 are the plot head, which stays in the state block; the fields from 132 on live in
// TInferAppData.
constexpr std::size_t kHeadBytes = 132;

constexpr TBcdReal kHead[kHeadReals] = {RealLiteral("-1.8"), RealLiteral("30"), RealLiteral("-1.8"),
                                        RealLiteral("20"),   RealLiteral("2"),  RealLiteral("2"),
                                        RealLiteral("1"),    RealLiteral("1")};

// Inputs that a reset block holds; every result slot starts at 0.
constexpr TBcdReal kInputDefaults[SlotAlpha + 1] = {
    RealLiteral("0.461368"), RealLiteral("0.522851"), RealLiteral("50"),     RealLiteral("50"),
    RealLiteral("0.2887"),   RealLiteral("0.2887"),   RealLiteral("0.2776"), RealLiteral("0.2943"),
    RealLiteral("21"),       RealLiteral("26"),       RealLiteral("0.5"),    RealLiteral("0.5"),
    RealLiteral("0.99"),     RealLiteral("0.05")};

void DefaultReserved(std::uint8_t out[ReservedBytes])
{
    std::memset(out, 0, ReservedBytes);
    // These are offsets in record 0, so OffsetReserved is taken off: 152 is reserved[0] and 196 is
    // reserved[44], the last word of the 48 bytes.
    for (std::size_t at : {152u, 164u, 168u, 184u}) {
        tamsk::TByteWriter w(out + (at - OffsetReserved), 4);
        w.U32LE(0x01000000);
    }
    tamsk::TByteWriter one(out + (188 - OffsetReserved), 4);
    one.U32LE(1);
    tamsk::TByteWriter last(out + (196 - OffsetReserved), 4);
    last.U32LE(0x02400000);
}

// A list record: the count record 0 announced (refused above 999), at most
// as many items as the record holds.
bool ReadListRecord(const void *bytes, std::uint32_t length, std::uint32_t storedCount, TStatColumn &list)
{
    // Emptied first, so a refused count leaves no items of an earlier list behind.
    FreeStatColumn(list);
    if (storedCount > ListMaxItems)
        return false;
    // The shorter of the two counts wins: an announced 5 with a 20-byte record gives 20 / 8 = 2
    // items, and the 4 odd bytes are ignored.
    const std::uint32_t count = std::min<std::uint32_t>(storedCount, length / sizeof(TCompactReal));
    return ReadStatColumnRecord(bytes, count * static_cast<std::uint32_t>(sizeof(TCompactReal)), count, list);
}

// A matrix record: an empty record is no matrix; anything that is no real
// matrix becomes a 1 x 1 zero.
bool ReadMatrixRecord(const void *bytes, std::uint32_t length, TInferAppData &data, int which)
{
    // The old matrix goes before anything is decoded, so an empty record or a failure leaves none.
    data.SetMatrix(which, nullptr);
    if (length == 0)
        return true;
    tamsk::TByteReader in(bytes, length);
    TVexaObj *obj = UnflattenObject(in);
    if (!IsObjectOfType(obj, ObjMatrix) || IsComplexMatrix(MatrixOf(obj))) {
        // The object may be null or an error object here, and neither is released.
        if (obj && !IsErrorObject(obj))
            ReleaseObject(obj);
        obj = AdoptMatrix(NewMatrix(2, 1, 1, MatrixFillZero, false));
        if (IsErrorObject(obj))
            return false;
    }
    data.SetMatrix(which, obj);
    return true;
}

CApp *BuiltinInferenceApp()
{
    if (!g_system || !g_system->apps)
        return nullptr;
    for (std::uint32_t i = 0; i < g_system->settings.appCount; ++i) {
        // Table entries may be null; the first built-in app with the right number is taken.
        CApp *app = g_system->apps[i];
        if (app && app->Number() == AppInference && app->IsBuiltIn())
            return app;
    }
    return nullptr;
}

} // namespace

TInferAppData::TInferAppData()
{
    DefaultReserved(reserved);
    for (int k = 0; k <= SlotAlpha; ++k)
        slots[k] = PackCompactReal(&kInputDefaults[k]);
}

TInferAppData::~TInferAppData() { FreeDynamicParts(); }

TBcdReal TInferAppData::Real(int slot) const
{
    TBcdReal r{};
    UnpackCompactReal(slots[slot], &r);
    return r;
}

void TInferAppData::SetReal(int slot, const TBcdReal &value)
{
    // Rounding works on a copy, so the caller's value keeps its digits.
    TBcdReal r = value;
    RoundReal12(ErrNone, &r, false);
    slots[slot] = PackCompactReal(&r);
}

const TVexaMatrice *TInferAppData::Matrix(int which) const
{
    return matrices[which] ? MatrixOf(matrices[which]) : nullptr;
}

void TInferAppData::SetMatrix(int which, TVexaObj *obj)
{
    // Retained before the old one is released, so setting the object that is already held cannot
    // free it.
    if (obj)
        RetainObject(obj);
    if (matrices[which])
        ReleaseObjectRef(matrices[which]);
    matrices[which] = obj;
}

// Leaves empty lists and null matrices, so the data can be filled again; DecodeRecordZero relies
// on this as well as the destructor.
void TInferAppData::FreeDynamicParts()
{
    for (TStatColumn &list : lists)
        FreeStatColumn(list);
    for (int m = 0; m < MatrixCount; ++m)
        SetMatrix(m, nullptr);
}

const std::uint8_t *DefaultStateBlock()
{
    // Built on the first call and kept in static storage. The address stays the same, which
    // WriteRecord needs when it compares a block with this one.
    static const std::uint8_t *block = [] {
        static std::uint8_t bytes[StateBytes] = {};
        for (int k = 0; k < kHeadReals; ++k)
            WriteStateReal(bytes, StateBytes, 4 * k, kHead[k]);
        tamsk::TByteWriter out(bytes + 128, 4);
        out.U32LE(0x0000010D);
        // The temporary data has no block, so its encoded head is all zero; therefore just the
        // bytes from 132 on are copied, and the head written above survives.
        const TInferAppData defaults;
        std::uint8_t record[StateBytes];
        EncodeRecordZero(defaults, record);
        std::memcpy(bytes + kHeadBytes, record + kHeadBytes, StateBytes - kHeadBytes);
        return bytes;
    }();
    return block;
}

void EncodeRecordZero(const TInferAppData &data, std::uint8_t out[StateBytes])
{
    std::memset(out, 0, StateBytes);
    if (data.block)
        std::memcpy(out, data.block, kHeadBytes);
    // The fields are written in sequence without seeking, so their order and sizes must match the
    // offsets in the header: the lists end at 200 + 6 * 8 = 248, the slots at 248 + 33 * 8 = 512,
    // and flags, padding and matrix words at 528.
    tamsk::TByteWriter w(out + OffsetFormatWord, StateBytes - OffsetFormatWord);
    w.U32LE(data.formatWord);
    w.U32LE(data.ownFormatTexts);
    w.U32LE(data.word140);
    // The definition slot's two pointers, 32-bit slots written as zero.
    w.U64LE(0);
    w.Bytes(data.reserved, ReservedBytes);
    for (const TStatColumn &list : data.lists) {
        // A count and a zero word in the pointer's place; the items themselves go to records 2-7.
        w.U32LE(list.count);
        w.U32LE(0);
    }
    for (TCompactReal slot : data.slots)
        w.U64LE(slot);
    w.U8(data.flagsA);
    w.U8(data.flagsB);
    w.U16LE(0);
    for (int m = 0; m < MatrixCount; ++m)
        w.U32LE(0);
}

void DecodeRecordZero(const std::uint8_t *record, TInferAppData &data)
{
    // ReadRecord passes the block itself as the record, and then the head is already in place.
    if (data.block && data.block != record)
        std::memcpy(data.block, record, kHeadBytes);
    // The whole tail must be read before the block's tail is zeroed below, because record may be
    // that same block.
    tamsk::TByteReader in(record + OffsetFormatWord, StateBytes - OffsetFormatWord);
    data.formatWord = in.U32LE();
    // The stored own-format bits are read to move past them and then dropped, since no cached text
    // comes with the record.
    in.U32LE();
    data.ownFormatTexts = 0;
    data.word140 = in.U32LE();
    in.U64LE();
    data.definition.Clear();
    in.Bytes(data.reserved, ReservedBytes);
    data.FreeDynamicParts();
    for (int l = 0; l < ListCount; ++l) {
        // The count is parked in storedCounts and not in the list, which has no items until its
        // own record arrives.
        data.storedCounts[l] = in.U32LE();
        in.U32LE();
    }
    for (TCompactReal &slot : data.slots)
        slot = in.U64LE();
    data.flagsA = in.U8();
    data.flagsB = in.U8();
    data.cachedTexts = 0;
    // The part of the block past the head is kept in the data alone.
    if (data.block)
        std::memset(data.block + kHeadBytes, 0, StateBytes - kHeadBytes);
    // A fresh TInferAppData has format word 1, whose top byte is 0, so defaults take this path
    // too.
    if ((data.formatWord >> 24) == 0) {
        // The display text in the current number format, whose key is kept.
        data.definition.TrySetText(u"I1");
        if (data.definition.GetObject())
            data.definition.RefreshText(false);
        // Replaces the top byte alone: word 1 with key 5 becomes 0x05000001.
        data.formatWord = (data.formatWord & 0x00FFFFFFu) | (static_cast<std::uint32_t>(GetNumberFormatKey() & 0xFF) << 24);
        data.cachedTexts = 1;
    }
}

TInferAppData *FindData(const void *block) { return appframe::FindAppData<TInferAppData>(block); }

TInferAppData *DataOf(CApp *app) { return appframe::AppDataOf<TInferAppData>(app, AppInference, DecodeRecordZero); }

TInferAppData *DataForWrite(CApp *app)
{
    return appframe::AppDataForWrite<TInferAppData>(app, AppInference, DecodeRecordZero);
}

CApp *InferenceApp()
{
    // An Inference app that is current comes first, even when it is not the built-in one.
    if (g_system && g_system->currentApp && g_system->currentApp->Number() == AppInference)
        return g_system->currentApp;
    return BuiltinInferenceApp();
}

TInferAppData *CurrentData() { return DataOf(InferenceApp()); }
TInferAppData *CurrentDataForWrite() { return DataForWrite(InferenceApp()); }

bool ReadRecord(int index, const void *bytes, std::uint32_t length, TAppDescriptor *descriptor)
{
    auto *block = static_cast<std::uint8_t *>(descriptor->state);
    if (index == 0) {
        if (length != StateBytes || !block)
            return false;
        // Dropped and registered anew, so no list, matrix or count of an earlier read survives.
        appframe::DropAppData<TInferAppData>(block);
        TInferAppData *data = appframe::RegisterAppData<TInferAppData>(block);
        if (!data)
            return false;
        // Record 0 is decoded from the block and not from bytes, so the block must already hold
        // it.
        DecodeRecordZero(block, *data);
        return true;
    }
    TInferAppData *data = FindData(block);
    // Without data from record 0 the later records are refused, as the list counts would be
    // missing.
    if (!data || index >= RecordCount)
        return false;
    if (index == 1)
        return ReadStatSlotRecord(bytes, length, data->definition);
    if (index < 2 + ListCount) {
        const int l = index - 2;
        const std::uint32_t stored = data->storedCounts[l];
        // The count is used up here, so it cannot be applied to a second record of the same list.
        data->storedCounts[l] = 0;
        return ReadListRecord(bytes, length, stored, data->lists[l]);
    }
    // Records 8-10 map to matrices 0-2: record 9 gives 9 - 2 - 6 = 1, the MatrixExp entry.
    return ReadMatrixRecord(bytes, length, *data, index - 2 - ListCount);
}

int WriteRecord(std::uint32_t *length, void **out, int index, TAppDescriptor *descriptor)
{
    // Gives records of length 0 a valid address that is not null. It is static, so it goes out
    // with ChunkWrite and not with ChunkWriteAndFree.
    static std::uint8_t kEmpty[1] = {};
    auto *block = static_cast<std::uint8_t *>(descriptor->state);
    TInferAppData *data = FindData(block);
    *length = 0;
    *out = kEmpty;
    // An instance's block that was never decoded is written as a read of it
    // would leave it (the definition filled in, its text keyed), so that the
    // file loads and saves again unchanged; the table's block stays as it is.
    if (index == 0 && !data && block && block != DefaultStateBlock()) {
        // If registering fails, data stays null and the raw block is copied out below.
        data = appframe::RegisterAppData<TInferAppData>(block);
        if (data)
            DecodeRecordZero(block, *data);
    }
    if (index == 0) {
        auto *record = static_cast<std::uint8_t *>(std::malloc(StateBytes));
        if (!record)
            return ChunkFailed;
        // With data present the block's tail is zero, so the record has to be encoded from the
        // data; a plain copy of the block would lose the slots and flags.
        if (data)
            EncodeRecordZero(*data, record);
        else
            std::memcpy(record, block ? block : DefaultStateBlock(), StateBytes);
        *out = record;
        *length = StateBytes;
        return ChunkWriteAndFree;
    }
    // Records 0-10 exist; index 11 ends the sequence.
    if (index >= RecordCount)
        return ChunkEnd;
    if (!data)
        return ChunkWrite;
    if (index == 1)
        return WriteStatSlotRecord(data->definition, length, out);
    if (index < 2 + ListCount) {
        const TStatColumn &list = data->lists[index - 2];
        if (list.count == 0 || !list.elements)
            return ChunkWrite;
        // The items are handed over in a buffer of their own, which the return code passes on to
        // be freed; the list keeps its elements.
        std::uint32_t bytes = 0;
        std::uint8_t *items = WriteStatColumnRecord(list, &bytes);
        if (!items)
            return ChunkFailed;
        *out = items;
        *length = bytes;
        return ChunkWriteAndFree;
    }
    const TVexaObj *matrix = data->matrices[index - 2 - ListCount];
    if (!matrix)
        return ChunkWrite;
    std::uint8_t *flat = nullptr;
    std::uint32_t size = 0;
    // Both the status and the pointer must be good before the buffer is handed on.
    if (FlattenObjectToNew(matrix, &size, &flat) != ChunkWriteAndFree || !flat)
        return ChunkFailed;
    *out = flat;
    *length = size;
    return ChunkWriteAndFree;
}

void ReleaseData(CApp *app) { appframe::ReleaseAppData<TInferAppData>(app); }

} // namespace inference
