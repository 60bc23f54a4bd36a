// What the CAS view, its history file and the CAS Settings form ask of the
// binding, in the current calculator's CAS context. Values travel as CAS
// value handles (cas_handle.h); every new handle belongs to the caller.
#pragma once

#include <cstdint>

// ---- the chunks of cas.settings ----

inline constexpr int CasHistoryVectorLimit = 129;

// The history vector: the values of slots 0 .. n - 1 (0 the newest), then
// an integer whose bit k is the result mark of slot n - 1 - k. Null when a
// value is missing or memory runs out.
void *CasHistoryVector(void *const *values, const bool *results, int n);
// The slots of a history vector: false unless the handle holds a vector of
// 1 .. 129 elements whose last one is an integer. Then *n is the number of
// slots, values[0 .. n - 1] new handles (0 the newest) and results their
// marks.
bool CasHistoryFromVector(const void *handle, void **values, bool *results, int *n);

// The CAS settings of the context that the form edits. giac keeps the
// recursion limit and Newton's iterations for the whole process: each
// calculator's context has its own, which its computations use.
struct TCasSettings {
    bool radians = true;
    int format = 0;             // 0 standard, 1 scientific, 2 engineering
    int digits = 12;            // significant digits
    int integerBase = 0;        // 0 decimal, 16, 8
    bool exactIntegers = true;
    bool approximate = false;
    bool complexVariables = false;
    bool withSqrt = true;
    bool complexMode = false;
    bool allTrigSolutions = false;
    bool increasingPowers = false;
    int evalLevel = 5;
    int progEvalLevel = 1;
    int recursionLimit = 100;
    double epsilon = 1e-12;
    double probaEpsilon = 1e-15;
    int newtonIterations = 60;
};
TCasSettings GetCasSettings();
// Each setting limited to what the form accepts.
void SetCasSettings(const TCasSettings &settings);

// The settings as one vector value (a new handle), and the settings of such
// a vector applied to the context: false, nothing changed, when the value
// is not a vector of numbers as CasSettingsVector writes it.
void *CasSettingsVector();
bool ApplyCasSettingsVector(const void *handle);

// ---- the CAS view ----

// The view's start: the rule of automatic simplification for a setting
// (0 none: unchanged, 1 regroup, 2 simplify).
void PrepareCasView(int simplification);
// The value of an entry's text read in the context: a new handle, or null
// after a syntax error with *errorPosition the UTF-16 index of the start of
// the offending token (at least 0).
void *CasParseEntry(const char16_t *text, int *errorPosition);
// The entry line's CAS parse check in a calculator's CAS context (null: the
// current one): true with a new handle in *value (when asked); else false
// with the byte position after the offending token, counted from 1, in
// *errorByte and the token (readable until the next parse; null when there
// is none).
bool CasParseInContext(void *context, const char *utf8, void **value, int *errorByte, const char **errorToken);
// A new handle of the value with the context's automatic simplification
// applied, null on failure.
void *CasAutoSimplify(const void *handle);
// What the view's operations push, each a new handle (null on failure):
// approx(x), exact(x) or simplify(x) unevaluated, and the values giac's
// numeric evaluation (level 1), exact conversion and simplification give.
enum TCasViewOp : int { CasOpApprox = 0, CasOpExact = 1, CasOpSimplify = 2 };
void *CasWrapUnary(TCasViewOp op, const void *handle);
void *CasApplyUnary(TCasViewOp op, const void *handle);
// Whether the value holds an approximate number anywhere (bounded walk).
bool CasHasApproximate(const void *handle);
// The view's text of a geometric value (a pnt(...), or a list ending in
// one): the commands that make its objects, point(1,2), circle(...),
// plotparam(...); "Done" for one too large to write. A new UTF-16 text
// (std::malloc); null for any other value, which the CAS printer writes.
char16_t *CasGeometricText(const void *handle);
