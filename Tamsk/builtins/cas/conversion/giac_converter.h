// CGenToObject: the two-way converter between one calculator object and one
// CAS value. Built from either side, it converts once, keeps the other side
// and a sticky status: 0 converted, 3 converted with some part approximated
// (written as text), 1 out of memory, 2 cannot convert.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/toolboxes/object_header.h"

#include <string>

namespace casbind {

enum TConvertCode : int {
    ConvertOk = 0,
    ConvertNoMemory = 1,
    ConvertFailed = 2,
    ConvertApproximated = 3,
};
inline bool ConvertSucceeded(int code) { return code == ConvertOk || code == ConvertApproximated; }

// Conversion flags of the CAS-to-object direction.
inline constexpr int TopLevelFlag = 1;     // a non-numeric vector is tried numerically once
inline constexpr int NumberPartFlag = 2;   // integers become reals even when CAS values are kept

// Nesting deeper than this is refused (code 2) in both directions: user data
// can be deep, and neither walk may run out of stack.
inline constexpr int ConvertDepthLimit = 512;

class CGenToObject {
public:
    // Object to CAS value: the object is borrowed.
    CGenToObject(const TVexaObj *source, TCasContext *context);
    // CAS value to object.
    CGenToObject(const giac::gen &value, TCasContext *context, bool keepCasValues);
    CGenToObject(const CGenToObject &) = delete;
    CGenToObject &operator=(const CGenToObject &) = delete;

    // The CAS value, converting it on the first call; the status.
    int EnsureGen(giac::gen *out);
    giac::gen GetGen(int *code);
    // The object: the source object itself when built from one, else the
    // converted result (null on failure), which belongs to the caller.
    TVexaObj *GetObject(int *code);
    // Whether the CAS value failed to convert for nesting deeper than the
    // conversion goes (ConvertDepthLimit), or deeper than it can be printed.
    bool TooDeep() const { return m_tooDeep; }

private:
    int ObjectToGen(giac::gen *out, const TVexaObj *obj, int depth);
    int CallToGen(giac::gen *out, const TVexaObj *call, int depth);
    int UnitToGen(giac::gen *out, const TVexaObj *unit, int depth);
    giac::gen RealToGen(const TBcdReal *x) const;
    // A matrix element: a packed real, or a complex as two packed reals.
    giac::gen CompactRealToGen(TCompactReal word) const;
    giac::gen CompactComplexToGen(const TCompactReal *words) const;

    int GenToObject(TVexaObj **out, const giac::gen &g, int flags, int depth);
    // A numeric expression that holds an integer beyond the calculator's
    // reals: its value, approximated in the CAS (saturated beyond the reals,
    // as a big integer is), not the function of a saturated argument.
    int BeyondRealsToObject(TVexaObj **out, const giac::gen &g, int depth);
    int ComplexToObject(TVexaObj **out, const giac::gen &g, int flags, int depth);
    int IdentifierToObject(TVexaObj **out, const giac::gen &g);
    int VectorToObject(TVexaObj **out, const giac::gen &g, int flags, int depth);
    int SymbolicToObject(TVexaObj **out, const giac::gen &g, int flags, int depth);
    int GeneralCall(TVexaObj **out, const std::u16string &name, const giac::gen *args, int n, int depth);
    // A two-dimensional geometric object pnt(data, ...) as the calculator
    // writes it: point, circle, segment, line, half_line, polygon, or
    // plotparam(expression, parameter, start, end) for a curve (a curve
    // without its parametric form does not convert).
    int GeometryToObject(TVexaObj **out, const giac::gen &pnt, const giac::gen &data, int depth);
    int PointToObject(TVexaObj **out, const giac::gen &z, int depth);
    int CasUnitToObject(TVexaObj **out, const giac::vecteur &pair, int depth);
    int TextObject(TVexaObj **out, const giac::gen &g);

    int m_status = 0;
    const TVexaObj *m_source = nullptr;
    TVexaObj *m_result = nullptr;
    giac::gen m_gen;
    bool m_genValid = false;
    TCasContext *m_context;
    bool m_keepCasValues = false;
    bool m_tooDeep = false;
    std::u16string m_qualifier;
};

// The converters as the language reaches them: the CAS value of an object
// (the integer 0 when nothing converts) and the object of a CAS value (the
// static error object of code 24 when nothing converts).
giac::gen ObjectToCas(const TVexaObj *obj, int *code = nullptr);
TVexaObj *CasToObject(const giac::gen &g);
// The object of a CAS answer that the calculator shows: as CasToObject, but
// an answer nested too deeply to convert is the nesting error's text, as
// giac's own refusals are.
TVexaObj *CasAnswerToObject(const giac::gen &g);

// Text across the border: a lone surrogate on the way out and an ill-formed
// part of UTF-8 on the way in each become U+FFFD; everything else is kept.
std::string WideToUtf8(const char16_t *text);
std::string WideToUtf8(const std::u16string &text);
std::u16string Utf8ToWide(const std::string &text);

// A CAS command applied to arguments: f of the one argument or of the
// sequence of them. A quoted argument (the calculator's 'e') is the
// expression itself: a command that evaluates its arguments gets giac's
// quote of it, which it does not evaluate; one that takes them as written
// (integrate, limit ...) gets the expression, which it evaluates: false
// (nothing applied) when a quoted argument of such a command stores into a
// name, which the quote keeps from running.
bool ApplyCasCommand(const giac::unary_function_ptr &f, giac::vecteur arguments, giac::gen *out);

// True when the value is zero or non-negative; a complex is judged by its
// non-zero part, true when both parts are non-zero.
bool IsNonNegativeGen(const giac::gen &g, const giac::context *ctx);

} // namespace casbind
