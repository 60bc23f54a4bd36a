// Native layouts of the calculator objects, one record per type, each opening
// with the object header. Pointer slots are native pointers here; the 32-bit
// slot layout exists only in the flat byte format. Variable parts (texts,
// item arrays, unit items) follow the fixed record and are reached through
// the accessors below.
#pragma once

#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/numbers/real/bcd_real.h"

#include <cstddef>
#include <cstdint>

struct TBuiltinDesc;

// Type 0: the real's own first four bytes are the header (extra = kind).
struct TRealObj {
    TVexaObj head;
    std::int32_t exponent;
    std::uint64_t mantissa;
};

// Type 1: extra = signed bit width (1..64 unsigned, -1..-63 signed); type
// bits 5-7 the base code.
struct TIntegerObj {
    TVexaObj head;
    std::uint32_t reserved;
    std::uint64_t value;
};

// Type 2: length units and a terminating 0 follow at offset 6.
struct TStringObj {
    TVexaObj head;
    std::uint16_t length;
};

// Type 3: a TBcdComplex whose real part carries the header (extra = kind).
struct TComplexObj {
    TVexaObj head;
    std::int32_t exponent;
    std::uint64_t mantissa;
    TBcdReal im;
};

// Type 5: extra = TErrorCode; the payload is 0, or the level of a BREAK
// (negative) or CONTINUE (positive) interruption.
struct TErrorObj {
    TVexaObj head;
    std::int32_t payload;
};

// Types 6 and 10: count object pointers follow at offset 8.
struct TListObj {
    TVexaObj head;
    std::uint16_t count;
    std::uint16_t reserved;
};

// Type 7: extra = qualifier length q; the qualifier (q units and a 0), then
// the name (nameLength units and a 0) follow at offset 6.
struct TIdentifierObj {
    TVexaObj head;
    std::uint8_t nameLength;
    std::uint8_t reserved;
};

// Type 8: extra = argument count n; n argument pointers follow, plus one
// spare slot when CallSpareSlotFlag is set.
struct TCallObj {
    TVexaObj head;
    std::uint32_t reserved;
    TVexaObj *leading;
    const TBuiltinDesc *desc;
};

// Type 9: extra = unit-text length t; the text (t units and a 0) follows at
// offset 16, then itemBytes bytes of 3-byte unit items.
struct TUnitObj {
    TVexaObj head;
    std::uint8_t itemBytes;
    std::uint8_t reserved[3];
    TVexaObj *value;
};

// Type 11: extra = parameter count p; p + 1 texts (name, parameters), one
// more with UserFunctionExtraTextFlag, follow at offset 16, each ended by 0.
struct TUserFunctionObj {
    TVexaObj head;
    std::uint32_t reserved;
    TVexaObj *body;
};

// Type 12: the interpreter's record of a call mapped over list arguments.
struct TListInProgressObj {
    TVexaObj head;
    std::uint16_t fill;     // next element to compute
    std::uint16_t count;
    TVexaObj *call;         // the call node it stands in for
    TVexaObj *result;       // list of count slots
};

// Type 13: never allocated; an evaluation context holds one.
struct TEvaluateThisObj {
    TVexaObj head;
    std::uint32_t reserved;
    TVexaObj *target;
};

// Type 14: an opaque handle of a CAS value (see cas_handle.h).
struct TCasObj {
    TVexaObj head;
    std::uint32_t reserved;
    void *gen;
};

// Integer: the base code in the flag bits.
inline constexpr int IntegerBaseShift = 5;

// Limits.
inline constexpr int ListItemLimit = 10000;
inline constexpr int StringUnitLimit = 65535;
inline constexpr int IdentifierReadLimit = 65;
// The largest object the system holds: what a file chunk or one link message
// carries. Flat streams and printed texts that would pass it are refused
// with error 38, whatever the tree they come from.
inline constexpr std::uint32_t ObjectByteLimit = 3072000;

template <typename T>
inline T *As(TVexaObj *obj) { return reinterpret_cast<T *>(obj); }
template <typename T>
inline const T *As(const TVexaObj *obj) { return reinterpret_cast<const T *>(obj); }
template <typename T>
inline TVexaObj *Obj(T *record) { return &record->head; }

namespace object_detail {
inline std::uint8_t *At(TVexaObj *obj, std::size_t offset) { return reinterpret_cast<std::uint8_t *>(obj) + offset; }
inline const std::uint8_t *At(const TVexaObj *obj, std::size_t offset)
{
    return reinterpret_cast<const std::uint8_t *>(obj) + offset;
}
} // namespace object_detail

inline constexpr std::size_t StringTextOffset = 6;
inline constexpr std::size_t ListItemsOffset = 8;
inline constexpr std::size_t IdentifierTextOffset = 6;
inline constexpr std::size_t CallArgsOffset = sizeof(TCallObj);
inline constexpr std::size_t UnitTextOffset = sizeof(TUnitObj);
inline constexpr std::size_t UserFunctionTextOffset = sizeof(TUserFunctionObj);

// Strings.
inline char16_t *StringText(TVexaObj *s) { return reinterpret_cast<char16_t *>(object_detail::At(s, StringTextOffset)); }
inline const char16_t *StringText(const TVexaObj *s)
{
    return reinterpret_cast<const char16_t *>(object_detail::At(s, StringTextOffset));
}
inline int StringLength(const TVexaObj *s) { return As<TStringObj>(s)->length; }

// Lists and programs.
inline TVexaObj **ListItems(TVexaObj *list) { return reinterpret_cast<TVexaObj **>(object_detail::At(list, ListItemsOffset)); }
inline TVexaObj *const *ListItems(const TVexaObj *list)
{
    return reinterpret_cast<TVexaObj *const *>(object_detail::At(list, ListItemsOffset));
}
inline int ListCount(const TVexaObj *list) { return As<TListObj>(list)->count; }

// Identifiers.
inline int QualifierLength(const TVexaObj *id) { return id->extra; }
inline int IdentifierNameLength(const TVexaObj *id) { return As<TIdentifierObj>(id)->nameLength; }
inline const char16_t *IdentifierQualifier(const TVexaObj *id)
{
    return reinterpret_cast<const char16_t *>(object_detail::At(id, IdentifierTextOffset));
}
inline const char16_t *IdentifierName(const TVexaObj *id) { return IdentifierQualifier(id) + QualifierLength(id) + 1; }

// Call nodes.
inline int CallArgCount(const TVexaObj *call) { return call->extra; }
inline bool CallHasSpareSlot(const TVexaObj *call) { return (call->type & CallSpareSlotFlag) != 0; }
inline TVexaObj **CallArgs(TVexaObj *call) { return reinterpret_cast<TVexaObj **>(object_detail::At(call, CallArgsOffset)); }
inline TVexaObj *const *CallArgs(const TVexaObj *call)
{
    return reinterpret_cast<TVexaObj *const *>(object_detail::At(call, CallArgsOffset));
}

// Values with units.
inline int UnitObjectTextLength(const TVexaObj *u) { return u->extra; }
inline const char16_t *UnitObjectText(const TVexaObj *u)
{
    return reinterpret_cast<const char16_t *>(object_detail::At(u, UnitTextOffset));
}
inline int UnitItemBytes(const TVexaObj *u) { return As<TUnitObj>(u)->itemBytes; }
inline const std::uint8_t *UnitObjectItems(const TVexaObj *u)
{
    return object_detail::At(u, UnitTextOffset + 2 * (static_cast<std::size_t>(u->extra) + 1));
}

// User functions: text 0 is the name, texts 1..p the parameters, text p + 1
// the extra text when UserFunctionExtraTextFlag is set.
inline int UserFunctionParamCount(const TVexaObj *f) { return f->extra; }
inline int UserFunctionTextCount(const TVexaObj *f)
{
    return f->extra + 1 + ((f->type & UserFunctionExtraTextFlag) ? 1 : 0);
}
inline const char16_t *UserFunctionTexts(const TVexaObj *f)
{
    return reinterpret_cast<const char16_t *>(object_detail::At(f, UserFunctionTextOffset));
}
const char16_t *UserFunctionText(const TVexaObj *f, int index);
// Units of all texts with their terminating zeros.
std::size_t UserFunctionTextUnits(const TVexaObj *f);
