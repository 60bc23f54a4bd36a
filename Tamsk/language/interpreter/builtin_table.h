// The built-in table: 355 descriptors in three sections separated by records
// with an empty name: 330 built-ins, 12 keywords, 10 alternate spellings and
// internal names, and a closing separator. Name lookups walk it; dynamic
// descriptors for user, program and app functions come from a small pool.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/numbers/real/bcd_real.h"

inline constexpr int BuiltinTableSize = 355;
inline constexpr int BuiltinCount = 330;
inline constexpr int KeywordCount = 12;
inline constexpr int AlternateNameCount = 10;
// The rows the code names, in table order; the table test checks each name
// against its row. The binary operators run from NTHROOT to the where-bar;
// one-character names and functions start at the derivative.
enum TBuiltinRow : int {
    RowSqrt = 0,          // √
    RowNot = 1,           // NOT
    RowFactorial = 2,     // !
    RowInverse = 3,       // U+E004
    RowSquare = 4,        // ²
    RowNeg = 5,           // NEG
    RowNthRoot = 6,       // NTHROOT
    RowAdd = 7,           // +
    RowSubtract = 9,      // -
    RowMultiply = 12,     // *
    RowDivide = 14,       // /
    RowPower = 16,        // ^
    RowAssign = 18,       // :=
    RowWhere = 34,        // |
    RowParenthesis = 35,  // (
    RowIf = 36,
    RowWhile = 37,
    RowFor = 38,
    RowUntil = 39,
    RowIfErr = 40,
    RowReturn = 41,
    RowBreak = 42,
    RowContinue = 43,
    RowKill = 44,
    RowLocal = 45,
    RowExport = 46,
    RowCase = 47,
    RowDerivative = 48,   // ∂
    RowIntegral = 49,     // ∫
    RowQuote = 50,        // QUOTE
    RowBackQuote = 51,    // `
    RowIm = 56,           // IM
    RowRe = 57,           // RE
    RowEvalList = 58,     // EVALLIST
    RowAbs = 156,         // ABS
    RowConvert = 229,     // CONVERT
    RowArrow = 345,       // →
    RowRange = 346,       // " .. "
};

extern const TBuiltinDesc g_builtinTable[BuiltinTableSize];

inline const TBuiltinDesc *BuiltinAt(TBuiltinRow row) { return &g_builtinTable[row]; }
// The row of a table descriptor, -1 for a dynamic one or null.
int BuiltinRow(const TBuiltinDesc *d);

// Syntax classes (high 16 bits of the category word).
enum TSyntaxClass : std::uint32_t {
    kSyntaxNone = 0,
    kInfix = 1,
    kDivision = 2,
    kNegation = 3,
    kPostfixPower = 4,
    kFactorial = 5,
    kFunction = 6,
    kRoot = 8,
    kParenthesis = 9,
    kIntegral = 0x0B,
    kSum = 0x0C,
    kDerivative = 0x0D,
    kAbs = 0x0E,
    kControl = 0x0F,
    kWhere = 0x10,
    kExpPower = 0x11,
    kPiecewise = 0x12,
    kWordOperator = 0x13,
    kQuote = 0x14,
    kBackQuote = 0x15,
};
inline constexpr std::uint32_t kNoGroup = 0x4D;

// Difference of the first unequal units after folding ASCII a-z to A-Z.
int CompareTextNoCase(const char16_t *a, const char16_t *b);
// The first record from first on whose name matches; a separator ends the
// search when n is 0 and is otherwise crossed (n counts down). The closing
// separator of the table always ends it.
const TBuiltinDesc *FindBuiltin(const char16_t *name, const TBuiltinDesc *first, int n);
// From row 0: n = 0 built-ins, 1 also keywords, 2 also alternate spellings.
const TBuiltinDesc *FindBuiltinByName(const char16_t *name, int n);
// A one-character name, never one of the operator rows.
const TBuiltinDesc *FindBuiltinChar(char16_t c);
// A call of row d over these n arguments whose handler reads only its
// arguments and answers at once, changing nothing unless it succeeds (home
// variables, arithmetic, SIN, COS, a store into a home variable): the
// interpreter may call it without a frame, and again through a frame when its
// answer is not a plain value.
enum class TFramelessCall : std::uint8_t { None, Pure, HomeStore };
TFramelessCall FramelessCallKind(const TBuiltinDesc *d, TVexaObj *const *args, int n);
inline bool IsFramelessCall(const TBuiltinDesc *d, TVexaObj *const *args, int n)
{
    return FramelessCallKind(d, args, n) != TFramelessCall::None;
}
// A plain reference to a home variable (A-Z, θ): storing a real into it
// only fails before it changes anything.
bool IsHomeVariableRef(const TVexaObj *ref);
// The decimal operation of a binary arithmetic row (+, -, *, /), or null:
// its handler reads two reals, applies the operation and answers RealResult.
using TRealBinaryOperation = TErrorCode (*)(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TRealBinaryOperation RowRealOperation(const TBuiltinDesc *d);
// A pure row of one argument that also answers many list items at once (SIN,
// COS), or null: it writes values[i] for the leading items that it answers
// as its handler answers each alone, all of them plain values, and says how
// many; count is at most RowItemsMax.
inline constexpr int RowItemsMax = 64;
using TRowItemsFunction = int (*)(TVexaObj *const *items, int count, TVexaObj **values);
TRowItemsFunction RowItemsFunction(const TBuiltinDesc *d);

// Dynamic descriptors: zeroed blocks from a pool of 8, else from the heap.
TBuiltinDesc *AllocDescriptor();
void FreeDescriptor(const TBuiltinDesc *desc);
int DescriptorPoolFreeCount();
TBuiltinDesc *NewDynamicDescriptor(const char16_t *name, TBuiltinHandler handler, TStoreHandler store, int minArgs,
                                   int maxArgs, std::intptr_t parameter, std::uintptr_t data);

// An app's descriptor groups, as its class lists them.
struct TBuiltinGroup {
    int count;
    const TBuiltinDesc *descs;
};
struct TBuiltinGroupList {
    int count;
    const TBuiltinGroup *groups;
};
// Searches the first list from its last group to its first (within a group
// from the last descriptor), then the second list the same way; names
// compare exactly. Mode 1 considers app functions (BuiltinAppFunction) only.
const TBuiltinDesc *FindAppFunction(const TBuiltinGroupList &first, const TBuiltinGroupList &second,
                                    const char16_t *name, int mode);

// Handlers of the language core.
TVexaObj *FastVar(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ConstantHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *KillHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *DerivVariable(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
TVexaObj *DerivConstant(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation);
