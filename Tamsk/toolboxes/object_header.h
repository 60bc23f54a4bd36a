// The four bytes that open every calculator object: a reference count, the
// type byte (type nibble, heap bit, per-type flags) and a per-type extra
// byte. Every object record embeds this header as its first member, so an
// object is always reached through a TVexaObj pointer.
#pragma once

#include <cstdint>

struct TVexaObj {
    std::uint16_t refCount;
    std::uint8_t type;
    std::uint8_t extra;
};
static_assert(sizeof(TVexaObj) == 4, "the object header is four bytes");

enum TObjType : std::uint8_t {
    ObjReal = 0,
    ObjInteger = 1,
    ObjString = 2,
    ObjComplex = 3,
    ObjMatrix = 4,
    ObjError = 5,
    ObjList = 6,
    ObjIdentifier = 7,
    ObjCall = 8,
    ObjUnit = 9,
    ObjProgram = 10,
    ObjUserFunction = 11,
    ObjListInProgress = 12,
    ObjEvaluateThis = 13,
    ObjCas = 14,
};

inline constexpr std::uint8_t ObjTypeMask = 0x0F;
inline constexpr std::uint8_t ObjHeapBit = 0x10;
inline constexpr std::uint8_t ObjFlagMask = 0xE0;

// The per-type flags of the type byte, one name per bit and type.
inline constexpr std::uint8_t RealSexagesimalFlag = 0x20;       // shown as degrees, minutes, seconds
inline constexpr std::uint8_t ComplexDegreesFlag = 0x20;        // a polar angle in degrees
inline constexpr std::uint8_t ComplexPolarFlag = 0x40;          // shown in polar form
inline constexpr std::uint8_t StringTextPieceFlag = 0x20;       // a piece of program text
inline constexpr std::uint8_t IdentifierSymbolicFlag = 0x20;    // unresolved, it stays a name
inline constexpr std::uint8_t CallSpareSlotFlag = 0x20;         // one spare argument slot after the n
inline constexpr std::uint8_t CallNoArgumentEvaluation = 0x40;  // a stack command: arguments stay as written
inline constexpr std::uint8_t CallDownToFlag = 0x80;            // FOR ... DOWNTO
inline constexpr std::uint8_t UserFunctionKeyFlag = 0x20;       // declared KEY
inline constexpr std::uint8_t UserFunctionExportedFlag = 0x40;  // exported by its program
inline constexpr std::uint8_t UserFunctionExtraTextFlag = 0x80; // one more text after the parameter names

inline TObjType ObjectType(const TVexaObj *obj) { return static_cast<TObjType>(obj->type & ObjTypeMask); }
inline bool IsHeapObject(const TVexaObj *obj) { return (obj->type & ObjHeapBit) != 0; }
inline bool IsObjectOfType(const TVexaObj *obj, TObjType t) { return obj && ObjectType(obj) == t; }
