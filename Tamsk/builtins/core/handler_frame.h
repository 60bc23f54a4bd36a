// What every built-in handler shares: a checked reach of its arguments, the
// pair key that binary handlers switch on, the finishing of real, complex,
// integer and matrix results with the flags of the operand they come from,
// and the one-step sub-evaluation of the unit routines (FetchUnitArg and
// EvaluateCallNode), which keep their place in the frame's phase counter.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/numbers/complex_matrix/bcd_complex.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/toolboxes/object_header.h"

// The arguments of one handler call: args[0..count-1], then the context.
class THandlerArgs {
public:
    THandlerArgs(TVexaObj **args, int argc) : m_args(args), m_count(argc < 0 ? ~argc : argc) {}
    int Count() const { return m_count; }
    // Argument i, null outside 0..Count()-1.
    TVexaObj *operator[](int i) const { return m_args && i >= 0 && i < m_count ? m_args[i] : nullptr; }
    TEvalContext *Context() const { return HandlerContext(m_args, m_count); }

private:
    TVexaObj **m_args;
    int m_count;
};

// 256 x type of b + type of a; a missing operand counts as type 0xFF.
inline int TypePair(const TVexaObj *a, const TVexaObj *b)
{
    const int ta = a ? ObjectType(a) : 0xFF;
    const int tb = b ? ObjectType(b) : 0xFF;
    return 256 * tb + ta;
}
constexpr int Pair(TObjType a, TObjType b) { return 256 * static_cast<int>(b) + static_cast<int>(a); }

// The per-type flags of an operand (upper bits of its type byte).
inline std::uint8_t ObjectFlags(const TVexaObj *obj) { return obj ? static_cast<std::uint8_t>(obj->type & ObjFlagMask) : 0; }

// A finished real: a failing status gives its error object (a new one for
// 66); otherwise the value rounded to 12 digits, carrying the sexagesimal
// mark when flags hold it.
TVexaObj *RealAnswer(TErrorCode status, TBcdReal *value, std::uint8_t flags);
// A finished complex with the polar flags of flags; a failing status gives
// its error object.
TVexaObj *ComplexAnswer(TErrorCode status, const TBcdComplex *value, std::uint8_t flags);
// The block that a routine of the numeric library made into *block, or the
// error of its status (the block freed). The block is read after the status
// is known, whatever order the caller's arguments are evaluated in.
TVexaObj *MatrixAnswer(TErrorCode status, TVexaMatrice **block);
// The error object of a status (a new one for 66).
TVexaObj *StatusObject(TErrorCode status);

// Reads an operand as a real (integers with their signedness, a complex
// with imaginary part +0) or as a complex (reals and integers widened).
bool ReadReal(const TVexaObj *obj, TBcdReal *out);
bool ReadComplex(const TVexaObj *obj, TBcdComplex *out);
inline bool IsScalarType(TObjType t) { return t == ObjReal || t == ObjInteger; }

// One sub-evaluation without a teller. First call (phase 0): the phase
// becomes 1 and *out the request to evaluate node; re-entry: *out the
// evaluated value, now the caller's. True when the caller must return *out
// as it is (a request, or an error).
bool FetchUnitArg(TVexaObj **args, int argc, TVexaObj **out, TVexaObj *node);
// The value half of a unit routine: the call of desc on first (and second
// when not null) is evaluated through FetchUnitArg. True when *out must be
// returned as it is, false when *out is the value to go on with. The new
// operands that the caller made (count 0) are taken over.
bool EvaluateCallNode(const TBuiltinDesc *desc, TVexaObj *first, TVexaObj *second, TVexaObj **args, int argc,
                      TVexaObj **out);
// The first record of the built-in table with that name (exact spelling).
const TBuiltinDesc *RecordNamed(const char16_t *name);

// Whether this call of the handler is a re-entry after a sub-evaluation.
bool IsHandlerReentry(TVexaObj **args, int argc);
