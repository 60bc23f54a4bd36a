// giac evaluates a value to a number of bits (accurate_evalf, with which
// the binding takes a value beyond the doubles, and giac some of its own)
// by setting the digits of the settings it shares with every computation
// (those of no context), evaluating, and setting them back. An error
// thrown in between (the sine of a float too large for it, refused, or a
// computation stopped at its limit) left them set, to 20 digits and more,
// for every later computation: giac then raised an integer to a power past
// the size the big-integer guard refuses by a road of its own, which
// approximates the integer at those digits, and answered its own overflow
// error where that guard answers "Too many digits". The evaluation here
// gives the shared digits back however it ends.
#include "Tamsk/builtins/cas/guards/numbers/cas_shared_digits_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"

namespace {

constexpr const char *kEvaluateToBits = "_ZN4giac14accurate_evalfERKNS_3genEi";
constexpr const char *kEvaluateToBitsFailure = "Too many digits";

using TEvaluateToBits = giac::gen (*)(const giac::gen &, int);

// The shared digits, given back as they were when this ends.
class CSharedDigitsKept {
public:
    CSharedDigitsKept() : m_digits(giac::decimal_digits(giac::context0)) {}
    ~CSharedDigitsKept() { giac::decimal_digits(giac::context0) = m_digits; }
    CSharedDigitsKept(const CSharedDigitsKept &) = delete;
    CSharedDigitsKept &operator=(const CSharedDigitsKept &) = delete;

private:
    int m_digits;
};

} // namespace

bool InstallCasSharedDigitsGuard() { return casbind::AllFound({kEvaluateToBits}); }

namespace giac {

gen accurate_evalf(const gen &g, int nbits)
{
    static const auto library = casbind::Required<TEvaluateToBits>(kEvaluateToBits, kEvaluateToBitsFailure);
    const CSharedDigitsKept kept;
    return library(g, nbits);
}

} // namespace giac
