// Test fixture for the curve layer: a stand-in system of home variables
// A-Z, θ and named user variables installed as the evaluation services, a
// break key that a test holds down, expressions parsed from text (lower-case
// names are user functions of one argument), and the leak guard's check that
// every object made was freed. The CAS is off: integrals are the
// calculator's own.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/plot/curves/object_refs.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"

#include <string>

class CurveFixture : public ObjectLeakGuard {
protected:
    void SetUp() override;
    void TearDown() override;

    // One expression parsed from text, held by the handle.
    static TObjRef Parse(const char16_t *text);
    // A user variable holding a user function name(param) = body.
    static void DefineFunction(const char16_t *name, const char16_t *param, const char16_t *body);
    static void SetHomeReal(char letter, double value);
    static void HoldBreakKey(bool held);
    // The key goes down at the n-th poll from now (a key already held when a
    // run starts does not interrupt it).
    static void PressBreakKeyAtPoll(int n);
    // How often the interpreter asked for the break key.
    static int BreakKeyPolls();

    static TBcdReal Real(double value);
    static double Double(const TBcdReal &value);
    // A number as the reference tables write it, as a real.
    static TBcdReal RealFromText(const std::string &text);
};
