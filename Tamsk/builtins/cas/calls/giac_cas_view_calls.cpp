// The CAS view's calls into giac: reading an entry with the position of a
// syntax error, the automatic simplification, and the approximate, exact
// and simplify operations on history values.
#include "Tamsk/builtins/cas/core/giac_lib.h"

#include "Tamsk/builtins/cas/callbacks/cas_messages.h"
#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/builtins/cas/conversion/giac_converter.h"
#include "Tamsk/builtins/cas/core/giac_calls.h"
#include "Tamsk/builtins/cas/geometry/giac_geo_text.h"
#include "Tamsk/builtins/cas/guards/time/giac_stack.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <cstdlib>
#include <cstring>

#include <string>
#include <vector>

using namespace casbind;

namespace {

// Parts visited by the walk for approximate numbers before it gives up.
constexpr std::size_t kWalkLimit = 200000;

const char *OperatorName(TCasViewOp op)
{
    // Anything but exact and simplify falls to approx, matching the default branch in
    // CasApplyUnary.
    return op == CasOpExact ? "exact" : op == CasOpSimplify ? "simplify" : "approx";
}

// The UTF-16 index of the byte offset of a UTF-8 text.
int Utf16Index(const std::string &utf8, std::size_t offset)
{
    // Counts lead bytes and skips continuation bytes (10xxxxxx). A lead byte from 0xF0 up starts a
    // character outside the BMP, which takes a surrogate pair, hence 2. For "aé😀b" and offset 7
    // the sum is 1 + 1 + 2 = 4, the index of b.
    int units = 0;
    for (std::size_t i = 0; i < utf8.size() && i < offset; ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) == 0x80)
            continue;
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace

void PrepareCasView(int simplification)
{
    TCasLock lock;
    const giac::context *ctx = CurrentGiac();
    // Values other than 1 and 2 leave the context's current setting as it is.
    if (simplification == 1)
        giac::autosimplify("regroup", ctx);
    else if (simplification == 2)
        giac::autosimplify("simplify", ctx);
}

// Returns a new handle, or null with the UTF-16 index of the error in errorPosition. Null text and
// an exception also give null, with the position left at 0.
void *CasParseEntry(const char16_t *text, int *errorPosition)
{
    *errorPosition = 0;
    if (!text)
        return nullptr;
    TCasLock lock;
    try {
        const std::string utf8 = WideToUtf8(text);
        giac::gen g;
        TCasParseError error;
        if (CasParseText(utf8, CurrentGiac(), &g, &error))
            return NewCasValue(g);
        const int column = error.column;
        const std::string &token = error.token;
        // The lexer's column is the end of the offending token; a text that
        // ends too early is marked at its end.
        int position = static_cast<int>(Utf8ToWide(utf8).size());
        // The column counts bytes, so it is converted to UTF-16 before the token's length is taken
        // off. In "2+é)" with the token ")" ending at byte 5, the index is 4 - 1 = 3, where the
        // parenthesis stands. A token longer than the text before the column would give a negative
        // number, which becomes 0.
        if (token != "end of input")
            position = Utf16Index(utf8, column > 0 ? std::size_t(column) : 0) - static_cast<int>(Utf8ToWide(token).size());
        *errorPosition = position > 0 ? position : 0;
        return nullptr;
    } catch (const std::exception &) {
        return nullptr;
    }
}

// A null context means the current one, and a null value pointer asks only whether the text
// parses. On success errorByte stays 0 and errorToken null.
bool CasParseInContext(void *context, const char *utf8, void **value, int *errorByte, const char **errorToken)
{
    // The token stays readable until the next parse.
    static thread_local std::string token;
    *errorByte = 0;
    *errorToken = nullptr;
    TCasLock lock;
    try {
        const giac::context *ctx = context ? &static_cast<TCasContext *>(context)->giac : CurrentGiac();
        giac::gen g;
        TCasParseError error;
        const bool read = utf8 && CasParseText(utf8, ctx, &g, &error);
        // Copied into the thread's string because error dies with this block while the caller
        // still reads the token.
        token = error.token;
        if (read) {
            if (value)
                *value = NewCasValue(g);
            return true;
        }
        // The position after the offending token, counted from 1.
        *errorByte = error.column + 1;
    } catch (const std::exception &) {
        // Leaves a failure without a place: byte 0 and a null token.
        token.clear();
    }
    *errorToken = token.empty() ? nullptr : token.c_str();
    return false;
}

void *CasAutoSimplify(const void *handle)
{
    if (!handle || CasValueOf(handle)->foreign)
        return nullptr;
    TCasLock lock;
    try {
        // Follows the autosimplify setting of the current context, the one PrepareCasView changes.
        // The argument's handle is left alone and the result gets its own.
        return NewCasValue(giac::add_autosimplify(CasValueOf(handle)->value, CurrentGiac()));
    } catch (const std::exception &) {
        return nullptr;
    }
}

// Builds the unevaluated call, such as exact(x), whereas CasApplyUnary computes the result.
void *CasWrapUnary(TCasViewOp op, const void *handle)
{
    if (!handle || CasValueOf(handle)->foreign)
        return nullptr;
    TCasLock lock;
    try {
        giac::gen f;
        // The type must be checked before _FUNCptr is read below, as that member is only
        // meaningful for a _FUNC value.
        if (!FindCasCommandExact(OperatorName(op), &f) || f.type != giac::_FUNC)
            return nullptr;
        return NewCasValue(giac::gen(giac::symbolic(*f._FUNCptr, CasValueOf(handle)->value)));
    } catch (const std::exception &) {
        return nullptr;
    }
}

void *CasApplyUnary(TCasViewOp op, const void *handle)
{
    if (!handle || CasValueOf(handle)->foreign)
        return nullptr;
    TCasLock lock;
    TCasNesting nesting;
    // A refused nesting gives null, unlike a failed evaluation, which gives a value describing the
    // error.
    if (!nesting.Entered())
        return nullptr;
    const giac::context *ctx = CurrentGiac();
    // A reference into the handle, which must therefore stay alive until the evaluation ends.
    const giac::gen &x = CasValueOf(handle)->value;
    try {
        TCasDeadline deadline;
        return NewCasValue(CasTimedResult(CasStackEvaluation([&] {
            switch (op) {
            case CasOpExact:
                return giac::exact(x, ctx);
            case CasOpSimplify:
                return giac::simplify(x, ctx);
            default:
                return giac::evalf(x, 1, ctx);
            }
        })));
    } catch (const std::exception &e) {
        // The deadline object is already destroyed here by unwinding, so the timeout is asked of
        // the class. It goes first, so that a timeout is not reported with the exception's own
        // text.
        return NewCasValue(TCasDeadline::TimedOut() ? CasTimeoutValue() : CasErrorValue(e.what()));
    }
}

bool CasHasApproximate(const void *handle)
{
    if (!handle || CasValueOf(handle)->foreign)
        return false;
    TCasLock lock;
    // An explicit stack replaces recursion, so a deeply nested value cannot exhaust the call
    // stack. It holds pointers into the value, which stays unchanged during the walk.
    std::vector<const giac::gen *> stack{&CasValueOf(handle)->value};
    for (std::size_t visited = 0; !stack.empty() && visited < kWalkLimit; ++visited) {
        const giac::gen &g = *stack.back();
        stack.pop_back();
        switch (g.type) {
        case giac::_DOUBLE_:
        case giac::_REAL:
        case giac::_FLOAT_:
            return true;
        case giac::_CPLX:
            stack.push_back(&g._CPLXptr[0]);
            stack.push_back(&g._CPLXptr[1]);
            break;
        case giac::_FRAC:
            stack.push_back(&g._FRACptr->num);
            stack.push_back(&g._FRACptr->den);
            break;
        case giac::_SYMB:
            // Several arguments arrive as one vector in feuille, which the _VECT case then opens.
            // For a sum whose arguments end in 0.5, the visits are the sum, the vector and then
            // 0.5, as the last part pushed is the first popped.
            stack.push_back(&g._SYMBptr->feuille);
            break;
        case giac::_VECT:
            for (const giac::gen &e : *g._VECTptr)
                stack.push_back(&e);
            break;
        default:
            break;
        }
    }
    // Also the answer when the walk hit kWalkLimit, so false does not prove that a huge value is
    // exact.
    return false;
}

char16_t *CasGeometricText(const void *handle)
{
    TCasLock lock;
    try {
        const giac::gen *value = CasGenOf(handle);
        if (!value || !IsGeometricValue(*value))
            return nullptr;
        // Shown within the CAS time limit, as any answer.
        const TCasDeadline deadline;
        return WStrNewCopy(
            Utf8ToWide(OnCasStack([&] { return CasGeometryToText(*value, &CurrentCasContext()->giac, true); })));
    } catch (const std::exception &) {
        // A timeout is shown as a translated message in place of the text; other failures give
        // null, the same as a value that is not geometric.
        if (TCasDeadline::TimedOut())
            return WStrNewCopy(Utf8ToWide(CasTranslate(kCasTimeoutText)));
        return nullptr;
    }
}
