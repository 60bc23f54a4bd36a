/*
 * Checks and copies a saved state block by walking its field table, without knowing which app it
 * belongs to. AcceptableBlock decides whether the bytes can be trusted as a state, and CopyFields
 * then carries over just the listed fields. Both take field sizes from FieldBytesOf, so they agree
 * on where a field ends.
 */
#include "Tamsk/apps/graphing/graphing_state_fields.h"

#include "Tamsk/numbers/real/real_convert.h"

#include <cstring>
#include <vector>

namespace graphing {

namespace {

constexpr std::uint32_t kRealBytes = 16;

// The count is in units of the kind: the head's eight reals take 128 bytes, which is where its
// flags word begins.
std::uint32_t FieldBytesOf(const TStateField &field)
{
    switch (field.kind) {
    case FieldReals:
        return kRealBytes * field.count;
    case FieldWords:
        return 4u * field.count;
    case FieldText:
        return 2u * field.count;
    case FieldBytes:
        break;
    }
    return field.count;
}

bool PassesTest(std::uint32_t word, TFieldTest test)
{
    switch (test) {
    case TestAny:
        break;
    case TestPlotFlags:
        // Each two-bit part can hold 3, which is refused: 0xA0 has 2 in both and passes, 0xB0 has
        // 3 in bits 4-5 and fails.
        return ((word >> 4) & 3) <= 2 && ((word >> 6) & 3) <= 2;
    case TestCursorStyle:
        return ((word >> 4) & 3) <= 2;
    case TestAtMostOne:
        return word <= 1;
    }
    return true;
}

// The units of a text field up to its NUL; the field's count when it has none.
std::uint32_t TextLength(const std::uint8_t *at, std::uint32_t units)
{
    tamsk::TByteReader in(at, 2 * units);
    std::uint32_t n = 0;
    while (n < units && in.U16LE() != 0)
        ++n;
    return n;
}

bool FieldAcceptable(const TStateField &field, const std::uint8_t *bytes)
{
    if (field.kind == FieldReals) {
        for (std::uint32_t i = 0; i < field.count; ++i) {
            const TBcdReal r = StateReal(bytes, field.offset + kRealBytes * i);
            if (!IsValidReal(&r))
                return false;
        }
    }
    // A length equal to the count means no NUL was found, so the text is refused.
    if (field.kind == FieldText)
        return TextLength(bytes + field.offset, field.count) < field.count;
    // Only the first word of a words field is tested; byte fields pass as they are.
    return field.kind != FieldWords || PassesTest(StateWord(bytes, field.offset), field.test);
}

} // namespace

bool AcceptableBlock(const TStateLayout &layout, const std::uint8_t *bytes, std::size_t size)
{
    if (!bytes || size != layout.savedBytes)
        return false;
    for (int i = 0; i < layout.fieldCount; ++i) {
        const TStateField &field = layout.fields[i];
        if (field.offset + FieldBytesOf(field) > layout.savedBytes || !FieldAcceptable(field, bytes))
            return false;
    }
    return true;
}

void CopyFields(const TStateLayout &layout, const std::uint8_t *from, std::uint8_t *to)
{
    // The zeroed buffer clears gaps between fields and text after its NUL, and lets from and to be
    // the same block. Bytes of the target past savedBytes stay untouched.
    std::vector<std::uint8_t> copy(layout.savedBytes, 0);
    for (int i = 0; i < layout.fieldCount; ++i) {
        const TStateField &field = layout.fields[i];
        std::uint32_t bytes = FieldBytesOf(field);
        if (field.offset + bytes > layout.savedBytes)
            continue;
        if (field.kind == FieldText)
            bytes = 2 * TextLength(from + field.offset, field.count);
        std::memcpy(copy.data() + field.offset, from + field.offset, bytes);
    }
    std::memcpy(to, copy.data(), layout.savedBytes);
}

} // namespace graphing
