#include "tests/Tamsk/plot/curves/curve_test_fixture.h"

#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/plot/curves/curve_vars.h"

#include <string>
#include <vector>

namespace {

TVexaObj *g_home[27];
// Names and values are parallel: index i in one belongs to index i in the other. The services hand
// out pointers into both, and adding a function can move the elements, so such a pointer must not
// be kept across DefineFunction.
std::vector<std::u16string> g_userNames;
std::vector<TVexaObj *> g_userValues;
bool g_breakHeld = false;
int g_breakPolls = 0;
// The poll count starts at 0 and goes up, so -1 is reached by no poll and means no press is
// planned.
int g_pressAtPoll = -1;
TCasServices g_savedCas;

// Lower-case names other than the constants e and i.
int LowerCaseArity(const char16_t *name, int, void *)
{
    // Just the one-letter names are constants; a longer name that starts with e or i still counts
    // as a function.
    const bool constant = (name[0] == u'e' || name[0] == u'i') && name[1] == 0;
    return name[0] >= u'a' && name[0] <= u'z' && !constant ? 0x200 : -1;
}

void ReleaseSlot(TVexaObj *&slot)
{
    // The slot is cleared through the reference, so a second call on it does nothing.
    if (slot)
        ReleaseObjectRef(slot);
    slot = nullptr;
}

TEvalServices FakeServices()
{
    TEvalServices s;
    s.isKeyHeld = [](int key) {
        // Polls for any key are counted. The key goes down inside the poll that reaches the
        // number, so that same poll already reports it if it asks for key 46.
        if (++g_breakPolls == g_pressAtPoll)
            g_breakHeld = true;
        return key == 46 && g_breakHeld;
    };
    s.homeVarSlot = [](int i) { return &g_home[i]; };
    s.userVarCount = [] { return static_cast<int>(g_userNames.size()); };
    s.userVarName = [](int i) { return g_userNames[static_cast<std::size_t>(i)].c_str(); };
    s.userVarSlot = [](int i) { return &g_userValues[static_cast<std::size_t>(i)]; };
    return s;
}

} // namespace

void CurveFixture::SetUp()
{
    ObjectLeakGuard::SetUp();
    for (TVexaObj *&slot : g_home) {
        slot = StaticZero();
        // Each slot owns a reference even to the shared zero, so ReleaseSlot can treat zeros and
        // stored values alike.
        RetainObject(slot);
    }
    g_breakHeld = false;
    g_breakPolls = 0;
    g_pressAtPoll = -1;
    SetEvalServices(FakeServices());
    // The calculator's own integrator and derivative: no CAS context runs in
    // these tests, whatever a calculator started earlier installed.
    g_savedCas = CasServices();
    SetCasServices(TCasServices{});
    SetCurveDerivativeHook(nullptr);
}

void CurveFixture::TearDown()
{
    for (TVexaObj *&slot : g_home)
        ReleaseSlot(slot);
    for (TVexaObj *&value : g_userValues)
        ReleaseSlot(value);
    g_userNames.clear();
    g_userValues.clear();
    SetEvalServices(TEvalServices{});
    SetCasServices(g_savedCas);
    ObjectLeakGuard::TearDown();
}

TObjRef CurveFixture::Parse(const char16_t *text)
{
    const char16_t *position = nullptr;
    TObjRef ref(ParseText(text, &position, nullptr, LowerCaseArity, nullptr, false, true));
    // A parse error fails the test but does not end it: the error object is still returned to the
    // caller.
    EXPECT_FALSE(IsErrorObject(ref.Get())) << "does not parse";
    return ref;
}

void CurveFixture::DefineFunction(const char16_t *name, const char16_t *param, const char16_t *body)
{
    const char16_t *position = nullptr;
    TVexaObj *parsed = ParseText(body, &position, nullptr, LowerCaseArity, nullptr);
    const char16_t *texts[2] = {name, param};
    TVexaObj *f = NewUserFunctionFromTexts(texts, 1, nullptr, parsed);
    // This reference belongs to the table and is given up in TearDown.
    RetainObject(f);
    g_userNames.emplace_back(name);
    g_userValues.push_back(f);
}

void CurveFixture::SetHomeReal(char letter, double value)
{
    const TBcdReal real = Real(value);
    // Letters map from 'A' = 0, so 'X' is slot 23. The letter must be a capital, since the index
    // is not checked.
    TVexaObj *&slot = g_home[letter - 'A'];
    ReleaseSlot(slot);
    slot = NewRealObject(&real, 0, false);
    RetainObject(slot);
}

void CurveFixture::HoldBreakKey(bool held) { g_breakHeld = held; }

// The count is relative: after 10 polls, n = 3 plans the press for the 13th.
void CurveFixture::PressBreakKeyAtPoll(int n) { g_pressAtPoll = g_breakPolls + n; }

int CurveFixture::BreakKeyPolls() { return g_breakPolls; }

TBcdReal CurveFixture::Real(double value)
{
    TBcdReal real;
    DoubleToReal(value, &real);
    return real;
}

double CurveFixture::Double(const TBcdReal &value) { return RealToDouble(&value); }

TBcdReal CurveFixture::RealFromText(const std::string &text)
{
    // std::stod throws if the text does not begin with a number.
    return Real(std::stod(text));
}
