// The CAS working on the calculator's names: reading, calling and storing
// app variables and functions from CAS text, and the calculator's commands
// that the CAS serves (Home settings, pixel drawing, keys and dialogs).
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/builtins/cas/callbacks/cas_calc_names.h"
#include "Tamsk/builtins/cas/callbacks/cas_device.h"
#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/builtins/cas/calls/cas_variables.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_library.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/entry_evaluation.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/home/process_hooks.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"
#include "tests/support/host_root.h"
#include "tests/support/png_writer.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::u16string &text) { return ::Narrow(text.c_str()); }

// A Function app class of two names: the variable Xmin (reals only) and
// the definition F1 = X^2+1, read as its expression or called with a value.
TVexaObj *g_xmin = nullptr;

// The value of a tree made for the call, owned by nobody (count as made).
TVexaObj *ValueOf(TVexaObj *tree)
{
    HoldObject(tree);
    TVexaObj *value = EvalObject(tree);
    HoldObject(value);
    DropObjectRef(tree);
    UnholdObject(value);
    return value;
}

TVexaObj *GetF1(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    if (argc == 0) {
        const char16_t *position = nullptr;
        return ParseText(u"X^2+1", &position);
    }
    TVexaObj *square = NewBinaryCallByName(u"^", args[0], StaticReal(2));
    return ValueOf(NewBinaryCallByName(u"+", square, StaticReal(1)));
}

// Deep(n) asks the CAS for Deep(n)+1: endless without a bound.
TVexaObj *GetDeep(const TBuiltinDesc *, TVexaObj **, int)
{
    const char16_t *position = nullptr;
    return ValueOf(ParseText(u"CAS(\"Deep(1)+1\")", &position));
}

TVexaObj *GetXmin(const TBuiltinDesc *, TVexaObj **, int) { return g_xmin ? g_xmin : StaticZero(); }

TVexaObj *SetXmin(const TBuiltinDesc *, TVexaObj *value, TVexaObj **, int)
{
    if (!IsObjectOfType(value, ObjReal))
        return ErrorObject(ErrBadArgumentType);
    if (g_xmin)
        ReleaseObjectRef(g_xmin);
    g_xmin = CopyObject(value);
    RetainObject(g_xmin);
    return value;
}

const TBuiltinDesc g_functionVars[] = {
    {u"Xmin", GetXmin, SetXmin, 0, 0, 0, 0, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0},
};
const TBuiltinDesc g_functionFunctions[] = {
    {u"F1", GetF1, nullptr, 0, 1, 0xFFFF, 0, nullptr, BuiltinAppFunction, nullptr, 0, 0, 0, nullptr, nullptr, 0},
    {u"Deep", GetDeep, nullptr, 0, 1, 0xFFFF, 0, nullptr, BuiltinAppFunction, nullptr, 0, 0, 0, nullptr, nullptr, 0},
};
const TAppVarGroup g_functionGroup = {1, 1, g_functionVars, 0};
const TAppVarGroup g_functionFunctionGroup = {2, 2, g_functionFunctions, 0};

// The digits of a number as shown (without group separators).
std::string Digits(const std::string &shown)
{
    std::string out;
    for (const char c : shown) {
        if (c >= '0' && c <= '9')
            out += c;
    }
    return out;
}

class CasCalcHooks : public ObjectLeakGuard {
protected:
    void SetUp() override
    {
        ObjectLeakGuard::SetUp();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = TestHostRoot() + "/cas_calc_hooks/" + info->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        SetHostFileRoot(m_root);
        // The hook tables as found, put back afterwards: the system's
        // services installed below replace the global keys' hooks that the
        // Home screens layer on them (the CAS key would no longer open the
        // CAS view for the tests after).
        m_hooks = TProcessHooks::Capture();
        // Other fixtures of this binary clear the services filled at load.
        InstallSystemServices();
        InstallAppServices();
        InstallCasBinding();
        TAppClass functionClass;
        functionClass.varGroupCount = 1;
        functionClass.varGroups = &g_functionGroup;
        functionClass.functionGroupCount = 1;
        functionClass.functionGroups = &g_functionFunctionGroup;
        InstallAppClass(0, functionClass, nullptr);
        m_context = std::make_unique<CFirmwareContext>();
        m_context->select();
        std::snprintf(m_context->System()->folderName, sizeof m_context->System()->folderName, "%s", "C");
        m_context->System()->Start(false);
    }
    void TearDown() override
    {
        m_context.reset();
        // The apps as the firmware installs them at load, for the tests
        // after.
        ResetAppTable();
        InstallFirmwareApps();
        m_hooks.Restore();
        if (g_xmin)
            ReleaseObjectRef(g_xmin);
        g_xmin = nullptr;
        SetHostFileRoot(TestHostRoot());
        ObjectLeakGuard::TearDown();
    }
    void StartApp(int number)
    {
        CApp *app = m_context->findApp(AppEnglishName(number));
        ASSERT_NE(app, nullptr) << number;
        m_context->System()->StartApp(app, false);
    }
    std::string Eval(const std::u16string &text) { return Utf8(m_context->evaluateToText(text)); }
    // CAS text evaluated through the CAS built-in.
    std::string Cas(const std::string &text) { return Eval(u"CAS(\"" + Latin1ToUtf16(text) + u"\")"); }
    TCalcSettings &Settings() { return m_context->System()->settings; }
    // The text evaluated with user interaction allowed: its integer value,
    // -1000 for anything else.
    static std::int64_t Interactive(const char16_t *text)
    {
        const char16_t *position = nullptr;
        TVexaObj *tree = ParseText(text, &position);
        if (!tree || IsErrorObject(tree))
            return -1000;
        RetainObject(tree);
        TVexaObj *value = EvalObjectWith(tree, 0, 100000);
        RetainObject(value);
        ReleaseObjectRef(tree);
        std::int64_t n = -1000;
        if (!GetInt64Value(value, &n, false))
            n = -1000;
        ReleaseObjectRef(value);
        return n;
    }

    std::unique_ptr<CFirmwareContext> m_context;
    TProcessHooks m_hooks;
    std::string m_root;
};

TEST_F(CasCalcHooks, GraphingFunctionIsCalledWithOrWithoutItsApp)
{
    StartApp(0);
    // The definition comes back as a CAS function of X, which the CAS applies.
    EXPECT_EQ(CalcGraphingKind(nullptr, u"F1"), 1);
    EXPECT_EQ(Cas("F1(2)"), "5");
    EXPECT_EQ(Cas("F1(3)+F1(0)"), "11");
    StartApp(1);
    // Found by the calculator's name resolution and called by it.
    EXPECT_EQ(CalcGraphingKind(nullptr, u"F1"), 0);
    EXPECT_EQ(Cas("F1(2)"), "5");
    EXPECT_EQ(CalcGraphingKind(u"Function", u"F1"), 1);
}

TEST_F(CasCalcHooks, HomeUserFunctionsBecomeCasPrograms)
{
    // MYF(N) = N^2+1 and TWO(P,Q) = P*Q, functions of one expression.
    const struct {
        const char16_t *name;
        std::vector<const char16_t *> parameters;
        const char16_t *body;
    } functions[] = {{u"MYF", {u"N"}, u"N^2+1"}, {u"TWO", {u"P", u"Q"}, u"P*Q"}};
    for (const auto &f : functions) {
        const char16_t *position = nullptr;
        TVexaObj *expression = ParseText(f.body, &position);
        ASSERT_FALSE(IsErrorObject(expression));
        std::vector<const char16_t *> texts{f.name};
        texts.insert(texts.end(), f.parameters.begin(), f.parameters.end());
        TVexaObj *program = NewProgramFromItems(&expression, 1);
        TVexaObj *function =
            NewUserFunctionFromTexts(texts.data(), static_cast<int>(f.parameters.size()), nullptr, program);
        ASSERT_FALSE(IsErrorObject(function));
        m_context->System()->StoreUserVar(f.name, function);
    }
    EXPECT_EQ(Cas("MYF(3)"), "10");
    EXPECT_EQ(Cas("TWO(6,7)"), "42");
    EXPECT_EQ(Cas("MYF(x)"), "x^2+1");
}

TEST_F(CasCalcHooks, CalculatorAndCasCallingEachOtherEndInAnError)
{
    StartApp(0);
    const std::string deep = Cas("Deep(1)");
    EXPECT_NE(deep.find("Insufficient memory"), std::string::npos) << deep;
    EXPECT_EQ(Cas("2+3"), "5") << "and the CAS still works";
}

TEST_F(CasCalcHooks, QualifiedAppVariableIsStoredThroughTheCalculator)
{
    EXPECT_EQ(Cas("Function::Xmin:=3"), "3");
    EXPECT_EQ(Eval(u"Function.Xmin"), "3");
    EXPECT_EQ(Cas("Function::Xmin+1"), "4");
    // The calculator's refusal comes back as the calculator's error.
    EXPECT_NE(Cas("Function::Xmin:=[1,2]"), "[1,2]");
    EXPECT_EQ(Eval(u"Function.Xmin"), "3");
}

TEST_F(CasCalcHooks, StoresWrittenInTheCalculatorsSyntaxStoreInTheCas)
{
    // := and ▶ inside CAS(...) are the CAS's store, which gives a reserved
    // Home name to Home.
    EXPECT_EQ(Eval(u"CAS(X:=7)"), "7");
    EXPECT_EQ(Cas("X+1"), "8");
    EXPECT_EQ(Eval(u"CAS(9▶Y)"), "9");
    EXPECT_EQ(Cas("Y*2"), "18");
    EXPECT_EQ(Eval(u"X"), "7") << "the CAS stored Home's X";
    // A name that is not the calculator's stays the CAS's.
    EXPECT_EQ(Cas("k:=4"), "4");
    EXPECT_EQ(Cas("k+1"), "5");
    // An app's variable named in the calculator's syntax is the app's.
    EXPECT_EQ(Eval(u"CAS(Function.Xmin:=4)"), "4");
    EXPECT_EQ(Eval(u"Function.Xmin"), "4");
}

TEST_F(CasCalcHooks, QualifiedNamesOfSixtyFourUnitsAreRefused)
{
    // qualifier + name + 1 = 64 is refused; 63 is looked up (and unknown).
    const std::string qualifier = "Function";
    const std::string longName(64 - 1 - qualifier.size(), 'Q');
    EXPECT_EQ(CalcNameKind(u"Function", u"Xmin"), 1);
    TVexaObj *result = nullptr;
    const std::u16string name = Latin1ToUtf16(longName);
    EXPECT_EQ(CalcRecall(u"Function", name.c_str(), nullptr, 0, false, &result), CalcNameRefused);
    EXPECT_EQ(result, nullptr);
    const std::u16string shorter = Latin1ToUtf16(longName.substr(1));
    EXPECT_EQ(CalcRecall(u"Function", shorter.c_str(), nullptr, 0, false, &result), CalcNameUnknown);
    EXPECT_NE(Cas(qualifier + "::" + longName).find("Bad Argument"), std::string::npos);
}

TEST_F(CasCalcHooks, NameKinds)
{
    const struct {
        const char16_t *qualifier;
        const char16_t *name;
        int kind;
    } cases[] = {
        {nullptr, u"Function", 2},
        {nullptr, u"Xmin", 1},
        {u"Function", u"Xmin", 1},
        {u"Nowhere", u"Xmin", 0},
        {nullptr, u"NoSuchName", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CalcNameKind(c.qualifier, c.name), c.kind) << Narrow(c.name);
}

TEST_F(CasCalcHooks, ReservedHomeNamesReadHomesValues)
{
    // A-Z read Home's value when the CAS holds none; lower case stays symbolic.
    EXPECT_EQ(Eval(u"X:=5;CAS(\"X+X\")"), "10");
    EXPECT_EQ(Cas("factor(x^2-1)"), "(x-1)*(x+1)");
}

TEST_F(CasCalcHooks, HomeSettingsAreReadAndSet)
{
    // Answers show in the format just set (Fixed): compare their numbers.
    EXPECT_EQ(std::stod(Cas("HFormat(2)")), 2);
    EXPECT_EQ(Settings().format, 1u);
    EXPECT_EQ(std::stod(Cas("HFormat()")), 2);
    const struct {
        const char *text;
        bool refused;
    } cases[] = {
        {"HFormat(0)", true}, {"HFormat(7)", true}, {"HDigits(12)", true}, {"HDigits(11)", false},
        {"HAngle(3)", true},  {"HAngle(2)", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Cas(c.text).find("Bad Argument") != std::string::npos, c.refused) << c.text;
    EXPECT_EQ(Settings().format, 1u);
    EXPECT_EQ(Settings().digits, 11u);
    EXPECT_EQ(Settings().angle, 1u);
    EXPECT_EQ(std::stod(Cas("HAngle()")), 2);
}

TEST_F(CasCalcHooks, AnsIsTheCasViewsLastAnswer)
{
    EXPECT_EQ(Cas("Ans+1"), "1");
    TVexaObj *seven = ParseText(u"7", nullptr);
    ASSERT_NE(seven, nullptr);
    RetainObject(seven);
    void *answer = CasServices().objectToCas(seven);
    ReleaseObjectRef(seven);
    ASSERT_NE(answer, nullptr);
    TCasHistoryStore &history = m_context->System()->casHistory;
    TCasHistoryStore::Drop(history.answer);
    history.answer = answer;
    EXPECT_EQ(Cas("Ans*x"), "7*x");
    // A copy: the answer itself is unchanged by a store into the result.
    EXPECT_EQ(Cas("Ans+1"), "8");
    EXPECT_EQ(Cas("Ans"), "7");
}

// Two construction objects of the Geometry app: GA a point value, KK a
// parameter whose current value is 3.
struct TGeoObjects {
    void *ga = nullptr;
    void *k = nullptr;
    std::string qualifier;
} g_geo;

void *GeoLookup(const char16_t *qualifier, const char *name)
{
    g_geo.qualifier = Utf8(qualifier);
    if (std::string(name) == "GA")
        return g_geo.ga;
    return std::string(name) == "KK" ? g_geo.k : nullptr;
}

TEST_F(CasCalcHooks, GeometryObjectsAreReadAndStoredInTheirApp)
{
    g_geo.ga = CasHandleFromText("point(1,2)", false);
    g_geo.k = CasHandleFromText("parameter(KK,0,10,3)", false);
    ASSERT_NE(g_geo.ga, nullptr);
    ASSERT_NE(g_geo.k, nullptr);
    SetGeoObjectLookup(GeoLookup);
    // Outside the Geometry app the names are the CAS's own.
    EXPECT_EQ(Cas("GA"), "GA");
    StartApp(15);
    EXPECT_EQ(Cas("KK+1"), "4");
    EXPECT_NE(Cas("GA").find("point"), std::string::npos);
    EXPECT_NE(Cas("GA(2)").find("Bad Argument"), std::string::npos);
    EXPECT_NE(Cas("GA[1]:=5").find("Bad Argument"), std::string::npos);
    EXPECT_EQ(Cas("GA:=7"), "7");
    EXPECT_EQ(Cas("GA*2"), "14");
    EXPECT_EQ(g_geo.qualifier, "");
    SetGeoObjectLookup(nullptr);
    for (void *handle : {g_geo.ga, g_geo.k})
        CasHooks().release(handle);
}

TEST_F(CasCalcHooks, EntryTextsAreCheckedByTheCasParser)
{
    const struct {
        const char16_t *text;
        int entryIndex;  // -1: parses
    } cases[] = {
        {u"x^2+1", -1},
        {u"1+*2", 2},
        {u"1+", 2},
        {u"a+)", 2},
    };
    for (const auto &c : cases) {
        void *value = nullptr;
        EXPECT_EQ(CasParseErrorIndex(c.text, &value), c.entryIndex) << Utf8(c.text);
        EXPECT_EQ(value != nullptr, c.entryIndex < 0) << Utf8(c.text);
        if (value)
            CasHooks().release(value);
        // The CAS view reads the same texts alike.
        int position = 0;
        void *entry = CasParseEntry(c.text, &position);
        EXPECT_EQ(entry ? -1 : position, c.entryIndex) << Utf8(c.text);
        if (entry)
            CasHooks().release(entry);
    }
}

TEST_F(CasCalcHooks, CasVariablesAreListedStoredAndPurged)
{
    Cas("purge(aa,ff)");
    CasVariablesClear();
    EXPECT_TRUE(CasVariableNameList(false).empty());
    Cas("aa:=5");
    Cas("ff(x):=x^2");
    const std::vector<std::u16string> all = CasVariableNameList(false);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(CasVariableNameList(true), std::vector<std::u16string>{u"ff"});
    EXPECT_EQ(CasVariableValueText(u"aa"), u"5");
    EXPECT_EQ(CasVariableType(u"nothere"), -1);
    EXPECT_GT(CasVariableSize(u"ff"), 0u);
    // A typed text is stored as the CAS reads it; a bad one changes nothing.
    EXPECT_TRUE(CasVariableStore(u"aa", u"x+1"));
    EXPECT_EQ(Cas("aa*2"), "2*(x+1)");
    EXPECT_FALSE(CasVariableStore(u"aa", u"1+*2"));
    EXPECT_FALSE(CasVariableStore(u"sin", u"1"));
    EXPECT_EQ(CasVariableValueText(u"aa"), u"x+1");
    CasVariablePurge(u"aa");
    EXPECT_EQ(CasVariableNameList(false), std::vector<std::u16string>{u"ff"});
    CasVariablesClear();
    EXPECT_TRUE(CasVariableNameList(false).empty());
}

TEST_F(CasCalcHooks, PixelCommandsCheckTheirArguments)
{
    const struct {
        const char *text;
        const char *answer;
    } cases[] = {
        {"PIXON_P(G0,1,1,4)", "Bad Argument"},
        {"PIXON_P(G0,1,1)", "1"},
        {"PIXON_P(1,1)", "1"},
        {"PIXON_P(G0,1)", "Bad Argument"},
        {"PIXON_P(G0,1,1,0,9)", "Bad Argument"},
        {"DIMGROB_P(G0,10,10)", "Bad Argument"},
        {"DIMGROB_P(G2,100000,100000)", "Bad Argument"},
        {"GETKEY(0)", "1"},
        // The dialogs check their arguments, then refuse to wait: the
        // desktop's evaluation forbids interaction.
        {"MSGBOX(1)", "No input"},
        {"MSGBOX(1,1)", "No input"},
        {"MSGBOX(1,2,3)", "Invalid dimension"},
        {"INPUT(A)", "No input"},
        {"INPUT(aa,1,2,3)", "No input"},
        {"INPUT(1)", "Bad Argument"},
        {"INPUT(A,1,2,3,4)", "Invalid dimension"},
        {"CHOOSE(A,1,2)", "No input"},
        {"CHOOSE(A,1)", "Invalid dimension"},
        {"CHOOSE(1,2,3)", "Bad Argument"},
        {"CHOOSE(A,1,[])", "Bad Argument"},
    };
    for (const auto &c : cases)
        EXPECT_NE(Cas(c.text).find(c.answer), std::string::npos) << c.text << " gave " << Cas(c.text);
}

TEST_F(CasCalcHooks, AppsViewsAndFreeze)
{
    StartApp(1);
    // Without interaction nothing switches.
    EXPECT_NE(Cas("STARTVIEW(-1)").find("No input"), std::string::npos);
    EXPECT_NE(Cas("STARTVIEW(-9)").find("Bad Argument"), std::string::npos);
    EXPECT_NE(Cas("STARTVIEW(1,2,3)").find("Bad Argument"), std::string::npos);
    EXPECT_EQ(m_context->System()->currentApp->Number(), 1);
    // With interaction: the app of that name starts; an unknown one answers 0.
    EXPECT_EQ(Interactive(u"CAS(\"STARTAPP(\"\"Function\"\")\")"), 1);
    EXPECT_EQ(m_context->System()->currentApp->Number(), 0);
    EXPECT_EQ(Interactive(u"CAS(\"STARTAPP(\"\"Nowhere\"\")\")"), 0);
    EXPECT_EQ(Interactive(u"CAS(\"STARTVIEW(-1)\")"), 1);
    g_desktop->flags &= ~kDesktopUnchanged;
    EXPECT_EQ(Cas("FREEZE(0)"), "1");
    EXPECT_NE(g_desktop->flags & kDesktopUnchanged, 0u);
}

TEST_F(CasCalcHooks, NoEvaluationWaitsForAKey)
{
    // Every way into the CAS serves the calculator's GETKEY, which answers
    // at once (giac's own would wait for a key on the console).
    void *key = CasHandleFromText("GETKEY(0)", true);
    ASSERT_NE(key, nullptr);
    TVexaObj *value = CasServices().casToObject(key);
    CasHooks().release(key);
    RetainObject(value);
    std::int64_t n = 0;
    EXPECT_TRUE(GetInt64Value(value, &n, false));
    EXPECT_EQ(n, -1);
    ReleaseObjectRef(value);
    EXPECT_EQ(Interactive(u"CAS.GETKEY(0)"), -1);
}

TEST_F(CasCalcHooks, DimGrobRowsGivePaletteColours)
{
    // In calculator syntax (a list of rows) and in the CAS's own (a vector).
    for (const char16_t *text : {u"CAS.DIMGROB_P(G1,3,2,0,{5,0})", u"CAS(\"DIMGROB_P(G1,3,2,0,[5,0])\")"}) {
        ASSERT_EQ(Cas("DIMGROB_P(G1,1,1,3)"), "1");
        ASSERT_EQ(Eval(text), "1") << Utf8(text);
        void *g1 = CasDeviceBitmap(1);
        ASSERT_NE(g1, nullptr);
        ASSERT_EQ(CasDeviceWidth(g1), 3);
        EXPECT_EQ(CasDeviceHeight(g1), 2);
        const int expected[2][3] = {{1, 1, 0}, {0, 0, 0}};
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(CasDeviceGetPixel(g1, x, y), CasPaletteColour(expected[y][x]) >> 1) << x << "," << y;
        }
    }
    void *g1 = CasDeviceBitmap(1);
    // A row past 31 bits: a big integer read bit by bit.
    ASSERT_EQ(Cas("DIMGROB_P(G1,20,1,3,[2^38])"), "1");
    EXPECT_EQ(CasDeviceGetPixel(g1, 19, 0), CasPaletteColour(1) >> 1);
    EXPECT_EQ(CasDeviceGetPixel(g1, 3, 0), CasPaletteColour(0) >> 1);
}

TEST_F(CasCalcHooks, CopiesAndInversions)
{
    // G1: a 4 x 2 black and white pattern; G5 its right half; G6 a scaled copy.
    ASSERT_EQ(Cas("DIMGROB_P(G1,4,2,3,[0xA0,5])"), "1");
    ASSERT_EQ(Cas("SUBGROB_P(G1,2,0,4,2,G5)"), "1");
    void *g5 = CasDeviceBitmap(5);
    ASSERT_EQ(CasDeviceWidth(g5), 2);
    ASSERT_EQ(CasDeviceHeight(g5), 2);
    void *g1 = CasDeviceBitmap(1);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(CasDeviceGetPixel(g5, x, y), CasDeviceGetPixel(g1, x + 2, y)) << x << "," << y;
    }
    // A slot copied into itself keeps its pixels.
    ASSERT_EQ(Cas("SUBGROB_P(G5,G5)"), "1");
    EXPECT_EQ(CasDeviceGetPixel(g5, 0, 0), CasDeviceGetPixel(g1, 2, 0));
    ASSERT_EQ(Cas("DIMGROB_P(G6,8,4,3)"), "1");
    ASSERT_EQ(Cas("BLIT_P(G6,0,0,8,4,G1,0,0,4,2)"), "1");
    void *g6 = CasDeviceBitmap(6);
    EXPECT_EQ(CasDeviceGetPixel(g6, 5, 1), CasDeviceGetPixel(g1, 2, 0));
    ASSERT_EQ(Cas("INVERT_P(G6)"), "1");
    EXPECT_EQ(CasDeviceGetPixel(g6, 5, 1), CasDeviceGetPixel(g1, 2, 0) ^ 0x3FFF);
    EXPECT_NE(Cas("PIXON(G0,1,1)").find("Bad Argument"), std::string::npos);
    EXPECT_NE(Cas("GROBW_P(G1)").find("Bad Argument"), std::string::npos);
}

TEST_F(CasCalcHooks, ArcAnglesFollowTheAngleMode)
{
    // 0 to 90 in degrees is 0 to 1023 units: a quarter. In radians 90 is
    // more than a turn: the whole circle.
    Settings().angle = 1;
    ASSERT_EQ(Cas("DIMGROB_P(G3,41,41,3)"), "1");
    ASSERT_EQ(Cas("ARC_P(G3,20,20,10,0,0,90)"), "1");
    void *g3 = CasDeviceBitmap(3);
    const int white = CasPaletteColour(3) >> 1;
    const int quarterPixels[2] = {CasDeviceGetPixel(g3, 30, 20), CasDeviceGetPixel(g3, 10, 20)};
    EXPECT_NE(quarterPixels[0], white);
    EXPECT_EQ(quarterPixels[1], white);
    Settings().angle = 0;
    ASSERT_EQ(Cas("DIMGROB_P(G3,41,41,3)"), "1");
    ASSERT_EQ(Cas("ARC_P(G3,20,20,10,0,0,90)"), "1");
    EXPECT_NE(CasDeviceGetPixel(g3, 10, 20), white);
    EXPECT_NE(CasDeviceGetPixel(g3, 30, 20), white);
}

TEST_F(CasCalcHooks, DrawingOnTheScreen)
{
    ASSERT_EQ(Cas("RECT_P(G0,0,0,319,239,3)"), "1");
    ASSERT_EQ(Cas("LINE_P(G0,10,10,300,200,0)"), "1");
    ASSERT_EQ(Cas("RECT_P(G0,40,150,120,220,0,1)"), "1");
    ASSERT_EQ(Cas("ARC_P(G0,220,80,50,2,0,7)"), "1");
    ASSERT_EQ(Cas("PIXON_P(G0,1,1)"), "1");
    EXPECT_GT(std::stoi(Digits(Cas("TEXTOUT_P(\"\"CAS\"\",G0,200,180,2,0)"))), 200);
    EXPECT_EQ(Digits(Cas("GETPIX_P(G0,1,1)")), "0");
    EXPECT_EQ(Digits(Cas("GETPIX_P(G0,80,200)")), std::to_string(CasPaletteColour(1) >> 1));
    EXPECT_EQ(Digits(Cas("GETPIX_P(G0,270,80)")), std::to_string(CasPaletteColour(2) >> 1));
    CDesktop *desktop = g_desktop;
    ASSERT_NE(desktop, nullptr);
    const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR "/screens", "cas_drawing.png");
    EXPECT_TRUE(test_support::WriteRgb555Png(path, desktop->ScreenPixels(), kScreenWidth, kScreenHeight, 2 * kScreenWidth));
}

} // namespace
