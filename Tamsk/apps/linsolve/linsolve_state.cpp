/*
 * Converts the solver's system between its 112-byte block, the TLinSystem in memory and matrix
 * objects. Slots are row-major over the current shape, so changing the shape means moving
 * elements, which Reshape does. Slots outside the shape are still read, checked and written. A
 * blank system keeps its zero header until something gives it a shape or a flag.
 */
#include "Tamsk/apps/linsolve/linsolve_state.h"

#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstring>

namespace linsolveapp {

namespace {

constexpr std::uint8_t kFlagBits = 0xE0;
constexpr std::uint8_t kTypeNibble = 0x0F;

// A finite real that packs back to the same word.
bool IsValidSlot(TCompactReal word)
{
    // Packing again and comparing refuses words that decode to a usable real but are not in the
    // form PackCompactReal produces.
    TBcdReal r{};
    UnpackCompactReal(word, &r);
    return IsValidReal(&r) && (r.kind == KindPositive || r.kind == KindNegative) && PackCompactReal(&r) == word;
}

} // namespace

TBcdReal TLinSystem::Element(int row, int column) const
{
    TBcdReal r{};
    UnpackCompactReal(slots[SlotOf(row, column)], &r);
    return r;
}

void TLinSystem::SetElement(int row, int column, const TBcdReal &value)
{
    // Leaves blank as it is: the header is still written as zeros and is read back as the 2 x 3
    // system, with the new element in its slot.
    slots[SlotOf(row, column)] = PackCompactReal(&value);
}

bool ReadLinSystem(const std::uint8_t *bytes, std::size_t size, TLinSystem *out)
{
    if (!bytes || size != StateBytes)
        return false;
    tamsk::TByteReader in(bytes, size);
    in.U16LE();   // the reference count of the copied object means nothing here
    const std::uint8_t type = in.U8();
    const std::uint8_t extra = in.U8();
    const std::int32_t dimensions = in.I32LE();
    const std::uint32_t rows = in.U32LE();
    const std::uint32_t columns = in.U32LE();
    TLinSystem s;
    s.blank = type == 0 && extra == 0 && dimensions == 0 && rows == 0 && columns == 0;
    if (!s.blank) {
        // The low nibble must be 4 and the top three bits clear, which leaves 0x10 free for the
        // fraction flag: 0x14 passes, 0x24 does not.
        if ((type & kTypeNibble) != ImageTypeMatrix || (type & kFlagBits) != 0 || dimensions != 2)
            return false;
        if (!((rows == 2 && columns == 3) || (rows == 3 && columns == 4)))
            return false;
        s.fractions = (type & ImageFractionFlag) != 0;
        s.extra = extra;
        s.size = static_cast<int>(rows);
    }
    // All twelve slots are checked, even for a 2 x 3 system, since a later Reshape can bring the
    // spare ones into use.
    for (TCompactReal &slot : s.slots) {
        slot = in.U64LE();
        if (!IsValidSlot(slot))
            return false;
    }
    if (!in.Ok())
        return false;
    *out = s;
    return true;
}

void WriteLinSystem(const TLinSystem &s, std::uint8_t out[StateBytes])
{
    // The header takes 2 + 1 + 1 + 4 + 4 + 4 = 16 bytes and the slots 12 x 8 = 96, which makes
    // 112.
    tamsk::TByteWriter w(out, StateBytes);
    w.U16LE(0);
    if (s.blank) {
        w.U8(0);
        w.U8(0);
        w.U32LE(0);
        w.U32LE(0);
        w.U32LE(0);
    } else {
        w.U8(static_cast<std::uint8_t>(ImageTypeMatrix | (s.fractions ? ImageFractionFlag : 0)));
        w.U8(s.extra);
        w.U32LE(2);
        w.U32LE(static_cast<std::uint32_t>(s.size));
        w.U32LE(static_cast<std::uint32_t>(s.Columns()));
    }
    for (TCompactReal slot : s.slots)
        w.U64LE(slot);
}

void Reshape(TLinSystem &s, int unknowns)
{
    TCompactReal *v = s.slots;
    if (unknowns == 3 && s.size == 2) {
        // X Y c | X Y c  ->  X Y 0 c | X Y 0 c | the third row's slots.
        const TCompactReal rows[2][3] = {{v[0], v[1], v[2]}, {v[3], v[4], v[5]}};
        for (int r = 0; r < 2; ++r) {
            v[4 * r] = rows[r][0];
            v[4 * r + 1] = rows[r][1];
            v[4 * r + 2] = 0;
            v[4 * r + 3] = rows[r][2];
        }
    } else if (unknowns == 2 && s.size == 3) {
        // The Z column goes; slots 6-11 keep what they held.
        const TCompactReal kept[6] = {v[0], v[1], v[3], v[4], v[5], v[7]};
        std::memcpy(v, kept, sizeof kept);
    }
    s.size = unknowns == 3 ? 3 : 2;
    s.blank = false;
}

void SetFractions(TLinSystem &s, bool on)
{
    s.fractions = on;
    // A blank header is written as zeros, so the fraction flag would be lost if blank stayed set.
    s.blank = false;
}

TVexaMatrice *SystemMatrix(const TLinSystem &s)
{
    TVexaMatrice *m = NewMatrix(2, static_cast<std::uint32_t>(s.size), static_cast<std::uint32_t>(s.Columns()),
                                MatrixFillNone, false);
    if (!m)
        return nullptr;
    // The slots in use are contiguous and in matrix order, so 6 or 12 words are copied in one go,
    // filling the whole unfilled matrix.
    std::memcpy(MatrixWords(m), s.slots, sizeof(TCompactReal) * static_cast<std::size_t>(s.size * s.Columns()));
    return m;
}

bool TakeMatrix(TLinSystem &s, const TVexaMatrice *m)
{
    if (!m || IsComplexMatrix(m) || IsVectorMatrix(m))
        return false;
    if (!((m->rows == 2 && m->columns == 3) || (m->rows == 3 && m->columns == 4)))
        return false;
    const TCompactReal *words = MatrixWords(m);
    // Every word is checked before the first is copied, so a refusal leaves s unchanged. A 2 x 3
    // matrix replaces slots 0-5 only.
    for (std::uint32_t i = 0; i < MatrixItemCount(m); ++i)
        if (!IsValidSlot(words[i]))
            return false;
    std::memcpy(s.slots, words, sizeof(TCompactReal) * MatrixItemCount(m));
    s.size = static_cast<int>(m->rows);
    s.blank = false;
    return true;
}

} // namespace linsolveapp
