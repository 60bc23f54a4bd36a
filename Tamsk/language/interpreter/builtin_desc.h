// TBuiltinDesc: the record that describes one named operation of the
// language (operator, function, command, control structure, constant or
// calculator variable). Call nodes point at these records; the parser finds
// them by name, the interpreter checks argument counts and calls handlers.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

struct TAppHandle;
struct TBuiltinDesc;

// The argument array holds argc arguments and, after them, the evaluation
// context. A handler whose descriptor catches errors (BuiltinCatchesErrors)
// may be called with argc = ~n: an error raised below its frame is handed in
// through the context's caught-error object (HandlerContext reads either form).
using TBuiltinHandler = TVexaObj *(*)(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// Stores value into the variable, subscripted by n index arguments.
using TStoreHandler = TVexaObj *(*)(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
// Prints a node of this descriptor into the printer's state; false when the
// text does not fit.
using TBuiltinPrinter = bool (*)(const TVexaObj *node, void *printer);
// Symbolic derivative of a node with respect to a variable node.
using TDerivativeRule = TVexaObj *(*)(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);

struct TBuiltinDesc {
    const char16_t *name;           // empty: a separator record
    TBuiltinHandler handler;
    TStoreHandler store;            // variables only
    std::uint8_t minArgs;
    std::uint8_t maxArgs;
    std::uint16_t evalMask;         // bit i: argument i + 1 is evaluated first
    std::intptr_t parameter;        // precedence, selector, slot or character code
    TVexaObj *constant;             // the object of a named constant
    std::uint32_t flags;
    TBuiltinPrinter printer;        // null: the NAME(arguments) form
    std::uintptr_t topic;           // help topic; the data of a dynamic descriptor
    std::uint32_t category;         // low 16 bits category, high 16 bits syntax class
    std::uint32_t features;         // low 16 bits own feature number, high 16 a second
    const TAppHandle *owner;        // the app of an app descriptor
    TDerivativeRule derivative;
    std::uint32_t menuEntry;        // high 16 bits position, low 16 bits label text
};

// Flags.
inline constexpr std::uint32_t BuiltinMapsLists = 0x01;
inline constexpr std::uint32_t BuiltinCatchesErrors = 0x02;
inline constexpr std::uint32_t BuiltinAppFunction = 0x04;
inline constexpr std::uint32_t BuiltinDynamic = 0x08;
// Carried by the separators, the second END, EVALLIST, TICKS, TIME and the
// home variables; a separator is told by its empty name, not by this bit.
inline constexpr std::uint32_t BuiltinSectionMark = 0x10;
inline constexpr std::uint32_t BuiltinNoSingleMapping = 0x20;   // with BuiltinMapsLists: one argument is not mapped
inline constexpr std::uint32_t BuiltinExactName = 0x40;

inline bool IsSeparatorDesc(const TBuiltinDesc *d) { return !d->name || d->name[0] == 0; }
inline int SyntaxClass(const TBuiltinDesc *d) { return static_cast<int>(d->category >> 16); }
inline int FeatureNumber(const TBuiltinDesc *d) { return static_cast<int>(d->features & 0xFFFF); }
