// The firmware context: two calculators used alternately, the current pair
// of pointers, notes, variables, evaluation with its error reports and step
// budget, and names that must never become code.
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/firmware_context/firmware_context_names.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"
#include "tests/Tamsk/system/core/short_eval_limit.h"
#include "tests/support/host_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

// The two vectors grow in step, one entry each per message, so texts[i] and durations[i] belong
// together.
struct TStatusLog {
    std::vector<std::u16string> texts;
    std::vector<int> durations;
};
// The sink is a plain function with no argument for the fixture, so the log is global. SetUp
// empties it before the sink is installed, and a test can count messages from zero.
TStatusLog g_status;

// The text is copied into a string of its own, so the log does not depend on how long the caller
// keeps the pointer valid.
void RecordStatus(const char16_t *text, int ms)
{
    g_status.texts.emplace_back(text);
    g_status.durations.push_back(ms);
}

// Owns the calculators of a test and gives the test a file root named after it, so files of
// different tests in this fixture do not mix.
class FirmwareContextTest : public ObjectLeakGuard {
protected:
    void SetUp() override
    {
        ObjectLeakGuard::SetUp();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = TestHostRoot() + "/firmware_context/" + info->name();
        // A folder left by an earlier run of the same test is removed first; otherwise old files
        // could satisfy or upset the checks on files.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        SetHostFileRoot(m_root);
        g_status = {};
        SetFirmwareStatusSink(RecordStatus);
    }
    // The contexts go first, while the status sink and the test's file root are still in place.
    // The base class comes last, after the objects held by the contexts have been released.
    void TearDown() override
    {
        contexts.clear();
        SetFirmwareStatusSink(nullptr);
        SetHostFileRoot(TestHostRoot());
        ObjectLeakGuard::TearDown();
    }
    // The reference stays valid when further calculators are added, because the vector holds
    // pointers and only those move. It dies when its element is erased or the vector is cleared.
    CFirmwareContext &NewCalculator(const char *folder)
    {
        contexts.push_back(std::make_unique<CFirmwareContext>());
        CFirmwareContext &context = *contexts.back();
        // Selected before the folder name is set and the system started, so that Start runs with
        // this calculator as the current one.
        context.select();
        // The size bound cuts a long name to the array and keeps the terminating zero.
        std::snprintf(context.System()->folderName, sizeof context.System()->folderName, "%s", folder);
        context.System()->Start(false);
        return context;
    }
    std::string PathOf(const char *folder, const std::string &file) const { return m_root + "/" + folder + "/" + file; }

    std::vector<std::unique_ptr<CFirmwareContext>> contexts;

private:
    std::string m_root;
};

// A failed read gives -999, not 0, so a check that expects 0.0 for an unset variable cannot pass
// by a read that failed.
double RealVarOf(CFirmwareContext &context, int index)
{
    TBcdReal value{};
    return context.realVar(index, &value) ? RealToDouble(&value) : -999.0;
}

// The result carries a reference that the caller must drop, error or not. The check is an EXPECT,
// so the drop below it still runs after a failure.
void RunText(CFirmwareContext &context, std::u16string_view text)
{
    TVexaObj *result = context.evaluate(text, true, false);
    EXPECT_FALSE(IsErrorObject(result)) << "evaluating a text failed";
    DropObjectRef(result);
}

// Ln := the list literal (the language stores no Home lists by name yet).
void StoreList(CFirmwareContext &context, int n, std::u16string_view literal)
{
    // This reference is not dropped here on success: it passes to the variable's slot. A failing
    // ASSERT leaves only this helper, and the calling test goes on.
    TVexaObj *list = context.evaluate(literal, true, false);
    ASSERT_TRUE(IsObjectOfType(list, ObjList));
    TVexaObj **slot = context.System()->ListVarSlot(n);
    ASSERT_NE(slot, nullptr);
    // The slot's old list gives up its reference before the pointer is overwritten, or that list
    // would leak.
    DropObjectRef(*slot);
    *slot = list;
}

// Indices 0 to 25 are the letters and 26 is theta. 27, the first one past the end, gives an empty
// name, as do negative and large indices.
TEST(FirmwareContextNames, RealVarNames)
{
    const struct {
        int index;
        std::u16string name;
    } cases[] = {{0, u"A"}, {25, u"Z"}, {26, u"\u03B8"}, {27, u""}, {-1, u""}, {1000, u""}};
    for (const auto &c : cases)
        EXPECT_EQ(CFirmwareContext::realVarName(c.index), c.name) << "index " << c.index;
}

TEST(FirmwareContextNames, OnlyPlainIdentifiersGoIntoCalls)
{
    // Theta counts as a letter here, and digits and the underscore may follow the first character.
    for (std::u16string_view name : {u"A", u"F1", u"MyApp", u"θ", u"Function", u"x_2"})
        EXPECT_TRUE(IsPlainIdentifier(name));
    // Several of these would close a bracket or quote, or add a statement, once pasted into a call
    // text. The last one is plain letters but 32 characters long, and is refused for its length.
    for (std::u16string_view name : {u"", u"A)", u"A:=5", u"A;B", u"A\"", u"'A'", u"1A", u"A B", u"A.B",
                                     u"A(COLOR):=1;B", u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF"})
        EXPECT_FALSE(IsPlainIdentifier(name));
}

TEST(FirmwareContextNames, AnAppsVariableIsTwoPlainNames)
{
    // One plain name, or two joined by a single dot. The refused list has an empty name on either
    // side of the dot, a second dot, and call characters in either half.
    for (std::u16string_view name : {u"F1", u"Function.F1", u"MyFunction.F2", u"Statistics_2Var.S1"})
        EXPECT_TRUE(IsPlainVariableName(name));
    for (std::u16string_view name : {u"", u".F1", u"Function.", u"A.B.C", u"Function.F1)", u"A(1).F1", u"A.F1;B",
                                     u"Function F1", u"A.F1(COLOR):=1"})
        EXPECT_FALSE(IsPlainVariableName(name));
}

TEST_F(FirmwareContextTest, AnAppsDefinitionShowsAndTakesItsColour)
{
    CFirmwareContext &a = NewCalculator("A");
    const std::uint32_t first = a.color(u"Function.F1"), second = a.color(u"Function.F2");
    EXPECT_NE(first, 0u) << "the definitions have colours of their own";
    EXPECT_NE(first, second);
    RunText(a, u"Function.F1:=\"SIN(X)\"");
    // Read before the colour changes, so the comparison further down shows that setting a colour
    // leaves the definition's text alone.
    const std::u16string definition = a.evaluateToText(u"Function.F1");
    EXPECT_TRUE(a.setColor(u"Function.F1", 0xFF0000));
    EXPECT_EQ(a.color(u"Function.F1"), 0xFF0000u);
    EXPECT_EQ(a.color(u"Function.F2"), second);
    EXPECT_EQ(a.evaluateToText(u"Function.F1"), definition) << "the colour is no definition";
    // Pasted into a call, this name would close the bracket early and assign 1 to F1, so it must
    // be refused before any text is evaluated.
    EXPECT_FALSE(a.setColor(u"Function.F1):=1;(A", 0xFF0000));

    // The other apps whose rows have colours; a curve of two definitions
    // has one colour.
    const struct {
        // The colour is set through the first name and read back through the second. They differ
        // only for Parametric, where setting X3 must show at Y3.
        const char16_t *set;
        const char16_t *shared;
    } rows[] = {
        {u"Polar.R2", u"Polar.R2"},
        {u"Parametric.X3", u"Parametric.Y3"},
        {u"Sequence.U1", u"Sequence.U1"},
    };
    // Failure messages take narrow text. The row names are ASCII, so the cast loses nothing.
    const auto ascii = [](std::u16string_view text) {
        std::string out;
        for (char16_t c : text)
            out += static_cast<char>(c);
        return out;
    };
    for (const auto &row : rows) {
        EXPECT_NE(a.color(row.set), 0u) << ascii(row.set);
        EXPECT_TRUE(a.setColor(row.set, 0x00A5FF)) << ascii(row.set);
        EXPECT_EQ(a.color(row.shared), 0x00A5FFu) << ascii(row.set);
    }
}

TEST_F(FirmwareContextTest, ConstructionMakesAWhiteScreenCurrent)
{
    // A bare context instead of NewCalculator, so neither select() nor Start has run when the
    // desktop is checked.
    CFirmwareContext context;
    EXPECT_EQ(g_desktop, context.Desktop());
    ASSERT_NE(context.Desktop()->ScreenPixels(), nullptr);
    EXPECT_EQ(context.Desktop()->ScreenPixels()[0], 0x7FFF);
    // The first and the last pixel are probed, so a fill that stops short of the end is noticed.
    EXPECT_EQ(context.Desktop()->ScreenPixels()[kScreenWidth * kScreenHeight - 1], 0x7FFF);
    context.select();
    EXPECT_EQ(g_system, context.System());
}

TEST_F(FirmwareContextTest, DetachClearsOnlyItsOwnPointers)
{
    CFirmwareContext &a = NewCalculator("A");
    CFirmwareContext &b = NewCalculator("B");
    // NewCalculator left b current, so a is selected again; only then is b.detach() a call on a
    // context that is not current.
    a.select();
    b.detach();
    EXPECT_EQ(g_system, a.System()) << "detaching another context changes nothing";
    EXPECT_EQ(g_desktop, a.Desktop());
    a.detach();
    EXPECT_EQ(g_system, nullptr);
    EXPECT_EQ(g_desktop, nullptr);
}

TEST_F(FirmwareContextTest, DeletingAContextKeepsTheOtherCurrentAndLeaksNothing)
{
    CFirmwareContext &a = NewCalculator("A");
    NewCalculator("B");
    // The list and the note give the first context something to release when it is deleted.
    StoreList(a, 2, u"{1,2,3}");
    a.storeNote(u"Kept", u"text");
    // Calls on a came after b was made, so b is selected explicitly before a is deleted.
    contexts.back()->select();
    // The reference a dangles from here on. The vector keeps one context, which is b.
    contexts.erase(contexts.begin());
    EXPECT_EQ(g_system, contexts.back()->System());
    EXPECT_EQ(g_desktop, contexts.back()->Desktop());
    contexts.clear();
    EXPECT_EQ(g_system, nullptr);
    EXPECT_EQ(g_desktop, nullptr);
}

// No select() stands between the calls on a and b: each call must find its own calculator's data
// whichever was used last.
TEST_F(FirmwareContextTest, TwoContextsAlternateOnVariablesListsAndNotes)
{
    CFirmwareContext &a = NewCalculator("A");
    CFirmwareContext &b = NewCalculator("B");
    RunText(a, u"A:=1");
    RunText(b, u"A:=2");
    StoreList(a, 1, u"{10,20}");
    StoreList(b, 1, u"{30}");
    a.storeNote(u"Shared", u"from a");
    b.storeNote(u"Shared", u"from b");
    // Set in a only, so b's Z must still read 0.0 in the loop below.
    RunText(a, u"Z:=26");

    // The second round reads everything again after both contexts have been used, so a read that
    // disturbs the other calculator shows up.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(RealVarOf(a, 0), 1.0);
        EXPECT_EQ(RealVarOf(b, 0), 2.0);
        EXPECT_EQ(RealVarOf(a, 25), 26.0);
        EXPECT_EQ(RealVarOf(b, 25), 0.0);
        std::vector<std::u16string> texts;
        a.listElementTexts(1, texts);
        EXPECT_EQ(texts, (std::vector<std::u16string>{u"10", u"20"}));
        texts.clear();
        b.listElementTexts(1, texts);
        EXPECT_EQ(texts, (std::vector<std::u16string>{u"30"}));
        ASSERT_NE(a.findNote(u"Shared"), nullptr);
        EXPECT_EQ(std::u16string(a.findNote(u"Shared")->text), u"from a");
        EXPECT_EQ(std::u16string(b.findNote(u"Shared")->text), u"from b");
    }
    std::vector<std::u16string> none;
    // Nothing was stored in list 0, and 10 lies past the last list; neither may add a text.
    a.listElementTexts(0, none);
    a.listElementTexts(10, none);
    EXPECT_TRUE(none.empty());
    TBcdReal untouched = RealZero;
    EXPECT_FALSE(a.realVar(27, &untouched));
}

TEST_F(FirmwareContextTest, FortyNotesAreStoredAndWrittenWithTheirTerminator)
{
    CFirmwareContext &a = NewCalculator("A");
    for (int i = 0; i < 40; ++i) {
        // Forty distinct names from two letters: i = 0 gives NAa, 25 gives NZa, 26 starts over
        // with NAb, and 39 gives NNb.
        const std::u16string name = u"N" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                    std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
        const std::u16string text = u"note " + name;
        TNote *note = a.storeNote(name, text);
        ASSERT_NE(note, nullptr) << "note " << i;
        // The size is in bytes, two per character plus two for the terminator: "note NAa" has 8
        // characters and takes 18.
        EXPECT_EQ(note->size, 2 * text.size() + 2);
    }
    EXPECT_EQ(a.System()->noteCount, 40);
    // Storing under a name in use replaces that note, so the count stays at 40.
    TNote *replaced = a.storeNote(u"NAa", u"new");
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(a.System()->noteCount, 40);
    EXPECT_EQ(std::u16string(a.findNote(u"NAa")->text), u"new");
    // Three characters and the terminator make 2 * 3 + 2 = 8 bytes on disk, so the file too
    // includes the terminator.
    EXPECT_EQ(std::filesystem::file_size(PathOf("A", "NAa.vexanote")), 8u);
    // NNb is the last note stored; replacing the first must not have touched it.
    EXPECT_EQ(std::u16string(a.findNote(u"NNb")->text), u"note NNb");

    EXPECT_EQ(a.storeNote(u"1bad", u"x"), nullptr) << "a name no note may take";
    EXPECT_EQ(a.storeNote(std::u16string(32, u'N'), u"x"), nullptr);
    a.deleteNote(u"NAa");
    EXPECT_EQ(a.findNote(u"NAa"), nullptr);
    // 40 less the deleted one. The count also shows that the two refused names added no note.
    EXPECT_EQ(a.System()->noteCount, 39);
}

TEST_F(FirmwareContextTest, MatrixVarTakesOnlyM0ToM9)
{
    CFirmwareContext &a = NewCalculator("A");
    EXPECT_NE(a.matrixVar(u"M0"), nullptr);
    EXPECT_NE(a.matrixVar(u"M9"), nullptr);
    // The colon follows 9 in character order, so "M:" catches a digit check that reaches one too
    // far. "m1" shows that case matters, and "M10" that one digit is the limit.
    for (std::u16string_view name : {u"M", u"M10", u"X0", u"m1", u"M:", u"", u"L1"})
        EXPECT_EQ(a.matrixVar(name), nullptr);
    EXPECT_NE(a.listVar(0), nullptr);
    EXPECT_EQ(a.listVar(10), nullptr);
    EXPECT_EQ(a.listVar(-1), nullptr);
    TBcdComplex z{};
    // Complex variables run to index 9, like the lists above, and 10 is the first one refused.
    EXPECT_TRUE(a.complexVar(9, &z));
    EXPECT_FALSE(a.complexVar(10, &z));
}

TEST_F(FirmwareContextTest, ExamNamesOverThirtyOneAreRefused)
{
    CFirmwareContext &a = NewCalculator("A");
    ExamConfig config;
    config.Init(u"Mine");
    EXPECT_TRUE(a.saveExamMode(u"Mine", config));
    EXPECT_NE(a.findExamMode(u"Mine"), nullptr);
    const std::u16string longName(32, u'E');
    // The same config was accepted a moment ago, so the 32-character name alone causes the
    // refusal.
    EXPECT_FALSE(a.saveExamMode(longName, config));
    EXPECT_EQ(a.findExamMode(longName), nullptr);
    // A refused save must leave no file behind either, not just no entry in memory.
    EXPECT_FALSE(std::filesystem::exists(PathOf("A", std::string(32, 'E') + ".vexaexammode")));
}

TEST_F(FirmwareContextTest, ErrorReportsFollowTheReportFlag)
{
    CFirmwareContext &a = NewCalculator("A");
    // The first flag asks for parse errors to be reported, the second for parsing without
    // evaluation. An error object is returned either way and must be dropped like any result.
    TVexaObj *quiet = a.evaluateText(u"1+*", false, false);
    ASSERT_TRUE(IsErrorObject(quiet));
    EXPECT_TRUE(g_status.texts.empty()) << "a parse error with the flag clear shows nothing";
    DropObjectRef(quiet);

    TVexaObj *loud = a.evaluateText(u"1+*", true, false);
    ASSERT_TRUE(IsErrorObject(loud));
    ASSERT_EQ(g_status.texts.size(), 1u);
    EXPECT_EQ(g_status.durations[0], 2000);
    DropObjectRef(loud);

    // Lists of unequal length parse well and fail only when evaluated, so the message appears
    // although the report flag is clear. The count goes from 1 to 2.
    TVexaObj *failed = a.evaluateText(u"{1,2}+{1,2,3}", false, false);
    ASSERT_TRUE(IsErrorObject(failed));
    EXPECT_EQ(g_status.texts.size(), 2u) << "an evaluation error always shows";
    DropObjectRef(failed);

    TVexaObj *parsed = a.evaluateText(u"A:=77", false, true);
    EXPECT_FALSE(IsErrorObject(parsed));
    EXPECT_EQ(RealVarOf(a, 0), 0.0) << "parse only evaluates nothing";
    DropObjectRef(parsed);
    EXPECT_EQ(a.evaluateToText(u"6*7"), u"42");
    // A text that fails gives an empty string here, not the text of the error.
    EXPECT_EQ(a.evaluateToText(u"1+*"), u"");
}

// The tests of the system's time limit: a short one.
class FirmwareContextStopped : public FirmwareContextTest {
    // As a member it is made before SetUp and destroyed after TearDown, so the short limit covers
    // the whole test.
    ShortEvalLimit m_limit;
};

TEST_F(FirmwareContextStopped, WaitingCommandsAndEndlessLoopsReturnWithinTheBudget)
{
    CFirmwareContext &a = NewCalculator("A");
    // Commands that wait for the user, waits, and two loops whose conditions never end them; each
    // must be cut off by the time limit.
    for (std::u16string_view text : {u"MSGBOX(\"hi\")", u"INPUT(A)", u"CHOOSE(A,\"t\",\"x\",\"y\")", u"WAIT(-1)",
                                     u"WAIT(0)", u"WHILE 1 DO END", u"LOCAL k:=0;REPEAT k:=k+1 UNTIL 0"}) {
        // Run on a thread of its own, so that this thread can give up waiting. The 60 seconds
        // apply to each text separately.
        auto run = std::async(std::launch::async, [&] {
            TVexaObj *result = a.evaluate(text, false, false);
            DropObjectRef(result);
        });
        if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            // The evaluation cannot be stopped from here: fail loudly rather than hang.
            std::fprintf(stderr, "watchdog: an evaluation through the context does not return\n");
            // A future from std::async waits in its destructor for the task to end, so leaving the
            // loop or failing an ASSERT would hang just the same. Ending the process is the way
            // out.
            std::abort();
        }
    }
}

TEST_F(FirmwareContextTest, ColoursAndCheckMarksTakeOnlyPlainNames)
{
    CFirmwareContext &a = NewCalculator("A");
    RunText(a, u"A:=7");
    // Each name but the quoted one carries an assignment of 5 to A, which would run if the name
    // were pasted into a call. A was set to 7 beforehand so that the last check can tell.
    for (std::u16string_view name : {u"A):=5;(A", u"A:=5", u"B;A:=5", u"\"A\"", u"A)+(A:=5"}) {
        EXPECT_FALSE(a.setColor(name, 0xFF));
        EXPECT_EQ(a.color(name), 0u);
        EXPECT_FALSE(a.setChecked(name, 1, true));
        EXPECT_FALSE(a.isChecked(name, 1));
    }
    EXPECT_EQ(RealVarOf(a, 0), 7.0) << "no name ran code";
}

TEST(FirmwareContextColour, CallTextsUseTheFewestHexDigits)
{
    EXPECT_EQ(ColourAssignmentText(u"F1", 255), u"F1(COLOR):=#FF:24h");
    // The top byte is dropped, which leaves 00FF00, and then the leading zeros go, which leaves
    // FF00.
    EXPECT_EQ(ColourAssignmentText(u"F1", 0xFF00FF00), u"F1(COLOR):=#FF00:24h");
    // Zero keeps one digit; dropping all leading zeros would leave no number after the sign.
    EXPECT_EQ(ColourAssignmentText(u"F1", 0), u"F1(COLOR):=#0:24h");
    EXPECT_EQ(ReadColourText(u"#FF:24h"), 255u);
    EXPECT_EQ(ReadColourText(u"#ff8000:24h"), 0xFF8000u);
    // A text that is no colour reads as 0: here the leading sign is missing, and below the digits
    // are not hexadecimal or the text is empty.
    EXPECT_EQ(ReadColourText(u"12"), 0u);
    EXPECT_EQ(ReadColourText(u"#XYZ:24h"), 0u);
    EXPECT_EQ(ReadColourText(u""), 0u);
}

} // namespace
