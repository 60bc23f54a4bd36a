/*
 * Runs the calculator's app library against a folder of app files: Start loads or creates the
 * apps, and the tests then copy, delete, look up, reload and start them. Three things have to
 * agree after each change: the table of apps, appOrder with one place per app, and the files on
 * disk. The later tests go through an app's descriptor entries and state words, its start hook and
 * views, its help topics and its plot window. Some of them replace classes in the shared app
 * table, so the fixture puts that table back after each test.
 */
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/system/apps/app_library.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/core/help_topic.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/system/apps/app_test_support.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// The snapshot member is taken when the fixture is constructed, before a test body can install a
// class, so it holds the table as the test found it.
class AppLibrary : public SystemTest {
protected:
    // The order matters: the system goes first, then the loaded strings, then the table is
    // restored, and the base class cleans up last.
    void TearDown() override
    {
        // The apps give back what their states hold while their table is
        // still the one they were made from.
        system.reset();
        FreeLoadedStrings();
        m_table.Restore();
        SystemTest::TearDown();
    }
    const AppTableSnapshot m_table;
    // Compares the stored name exactly, so a built-in is found only with its leading ampersand.
    // Unlike FindApp it pays no heed to exam mode, which lets a test get hold of a disabled app.
    // The pointer belongs to the system; the result is null when no name fits.
    CApp *App(const char16_t *name)
    {
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (std::u16string_view(system->apps[i]->Name()) == name)
                return system->apps[i];
        return nullptr;
    }
    // Turns exam mode on and sets one bit in a byte array: feature 52 is bit 4 of byte 6. Bits
    // only add up within a test, as nothing here clears them.
    void DisableFeature(int feature)
    {
        system->examState.active = 1;
        system->examState.features[feature / 8] |= static_cast<std::uint8_t>(1u << (feature % 8));
    }
};

TEST_F(AppLibrary, EmptyFolderGivesTheEighteenAppsAtTheirPositions)
{
    system->Start(false);
    ASSERT_EQ(system->settings.appCount, 18u);
    for (int n = 0; n < AppCount; ++n) {
        // With an empty folder an app's index in the table equals its number. Other tests rely on
        // this when they index the table with an app number.
        EXPECT_EQ(system->apps[n]->Number(), n);
        EXPECT_TRUE(system->apps[n]->IsBuiltIn()) << n;
    }
    // Entry n is the place of app n, not the app at place n: app 1 stands at place 8 and app 17 at
    // place 1.
    EXPECT_EQ(Positions(*system),
              (std::vector<std::uint32_t>{0, 8, 4, 5, 6, 15, 16, 17, 13, 9, 12, 14, 10, 11, 7, 2, 3, 1}));
    EXPECT_EQ(system->currentApp, system->apps[0]);
    EXPECT_EQ(Narrow(system->apps[0]->Name()), "&Function");
    EXPECT_TRUE(std::filesystem::exists(PathOf("&Function.vexaapp")));
    EXPECT_TRUE(std::filesystem::exists(PathOf("&Function.vexaappnote")));
    // The built-in's file holds the header and the app's 52-byte default
    // state (whose content the app's own tests check).
    const Bytes file = FileBytes("&Trig Explorer.vexaapp");
    const Bytes header = AppFileBytes({13, 16, 1, 0, 4, 0}, {});
    // The size has to be asserted before the comparison below, which reads as many bytes from the
    // file as the header has and checks no end.
    ASSERT_EQ(file.size(), AppFileBytes({13, 16, 1, 0, 4, 0}, {Bytes(52, 0)}).size());
    EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
}

TEST_F(AppLibrary, DuplicatePositionsAreRebuiltWithCopiesFromEighteen)
{
    system->Start(false);
    ASSERT_TRUE(system->apps[0]->SaveAsCopy(u"MyFunc", 0));
    ASSERT_EQ(system->settings.appCount, 19u);
    // Place 6 now occurs twice and place 5 not at all, so the order is no longer a permutation and
    // has to be rebuilt.
    system->appOrder[3] = system->appOrder[4];
    system->CheckAppOrder();
    // The rebuild gives the built-ins their default places and puts copies from 18 on. Index 0 now
    // holds MyFunc and gets 18, while the new &Function at index 18 gets 0.
    EXPECT_EQ(Positions(*system),
              (std::vector<std::uint32_t>{18, 8, 4, 5, 6, 15, 16, 17, 13, 9, 12, 14, 10, 11, 7, 2, 3, 1, 0}));
    // A valid order stays as it is.
    std::swap(system->appOrder[1], system->appOrder[2]);
    // Two places were swapped, but each still occurs once. Such an order is the user's
    // arrangement, and the check must not reset it.
    const std::vector<std::uint32_t> kept = Positions(*system);
    system->CheckAppOrder();
    EXPECT_EQ(Positions(*system), kept);
}

TEST_F(AppLibrary, FindAppByNameInAnyLanguage)
{
    system->Start(false);
    // The same string number carries the name in three languages, so a name typed in one language
    // still finds the app when another is in use.
    ASSERT_TRUE(InstallStrings({{0, {{255, u"Function"}, {415, u"Statistics 1Var"}}},
                                {2, {{255, u"Fonction"}}},
                                {3, {{255, u"Funktion"}}}},
                               420));
    ASSERT_TRUE(system->apps[6]->SaveAsCopy(u"My_Polar", 0));
    CApp *copy = App(u"My_Polar");
    // A name matches with or without the ampersand, and an underscore equals a space, as in
    // Statistics_1Var. Case counts, a beginning such as Funct is not enough, and empty text finds
    // nothing.
    struct Case {
        const char16_t *text;
        CApp *expected;
    } cases[] = {
        {u"Function", system->apps[0]},      {u"Fonction", system->apps[0]},
        {u"Funktion", system->apps[0]},      {u"&Function", system->apps[0]},
        {u"Statistics_1Var", system->apps[2]}, {u"My Polar", copy},
        {u"&My_Polar", copy},                {u"function", nullptr},
        {u"Funct", nullptr},                 {u"", nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(system->FindApp(c.text), c.expected) << Narrow(c.text);
}

TEST_F(AppLibrary, FindAppLeavesOutWhatExamModeDisables)
{
    system->Start(false);
    ASSERT_TRUE(system->apps[0]->SaveAsCopy(u"Copy", 0));
    // Disabling copies hides the copy but leaves built-ins such as Solve to be found.
    DisableFeature(ExamFeatureAppCopies);
    EXPECT_EQ(system->FindApp(u"Copy"), nullptr);
    EXPECT_NE(system->FindApp(u"Solve"), nullptr);
    DisableFeature(52);   // the Solve app's bit
    EXPECT_EQ(system->FindApp(u"Solve"), nullptr);
    // Made current directly, since FindApp no longer returns it. Showing a view has to refuse by
    // itself and not count on the lookup having done so.
    system->currentApp = App(u"&Solve");
    EXPECT_FALSE(system->ShowAppView(0, nullptr));
}

TEST_F(AppLibrary, DeletingABuiltInResetsItAndKeepsIt)
{
    system->Start(false);
    CApp *function = system->apps[0];
    // Saved before anything is changed, so that the file bytes of the untouched state are there to
    // compare with after the reset.
    function->Save();
    const Bytes fresh = FileBytes("&Function.vexaapp");
    const std::uint8_t first = static_cast<const std::uint8_t *>(function->GetData())[0];
    static_cast<std::uint8_t *>(function->GetDataForWrite())[0] = 0x5A;
    // The note is an allocated block of four zero characters, which the test hands to the app and
    // does not free itself.
    function->SetNote(static_cast<char16_t *>(std::calloc(4, sizeof(char16_t))));
    function->Save();
    system->DeleteApp(function);
    ASSERT_EQ(system->settings.appCount, 18u);
    // The reset works on the same object, so pointers to a built-in stay valid across DeleteApp.
    // Its file is written back to the fresh bytes too.
    EXPECT_EQ(system->apps[0], function);
    EXPECT_EQ(static_cast<const std::uint8_t *>(function->GetData())[0], first);
    EXPECT_EQ(FileBytes("&Function.vexaapp"), fresh);
}

TEST_F(AppLibrary, DeletingACopyRemovesItsFilesAndClosesThePositions)
{
    system->Start(false);
    // Saving app 0 as First turns that entry into the copy and appends a new &Function at index
    // 18, so the tests find copies by name.
    ASSERT_TRUE(system->apps[0]->SaveAsCopy(u"First", 0));
    ASSERT_TRUE(system->apps[1]->SaveAsCopy(u"Second", 0));
    CApp *first = App(u"First");
    // The app to delete is made the current one, which forces the deletion to choose another. The
    // pointer must not be used after DeleteApp.
    system->currentApp = first;
    system->DeleteApp(first);
    EXPECT_EQ(App(u"First"), nullptr);
    EXPECT_NE(system->currentApp, nullptr);
    EXPECT_FALSE(std::filesystem::exists(PathOf("First.vexaapp")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("First.vexaappnote")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("First.vexaappprgm")));
    // Once sorted, the places have to read 0, 1, 2 and so on: a removed app may leave neither a
    // gap nor a duplicate.
    std::vector<std::uint32_t> sorted = Positions(*system);
    std::sort(sorted.begin(), sorted.end());
    for (std::uint32_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(sorted[i], i);
}

TEST_F(AppLibrary, SaveAsMovesTheStateToTheNewNameAndLeavesAFreshOriginal)
{
    system->Start(false);
    CApp *function = system->apps[0];
    // One changed byte serves as a marker to tell which of the two apps ends up with the edited
    // state.
    static_cast<std::uint8_t *>(function->GetDataForWrite())[4] = 7;
    ASSERT_TRUE(function->SaveAsCopy(u"Mine", 0));
    ASSERT_EQ(system->settings.appCount, 19u);
    // The object that was &Function is now the copy, so a pointer held by a caller follows the
    // user's data and not the built-in.
    EXPECT_EQ(Narrow(function->Name()), "Mine");
    EXPECT_FALSE(function->IsBuiltIn());
    CApp *fresh = system->apps[18];
    EXPECT_EQ(Narrow(fresh->Name()), "&Function");
    // The new original takes over place 0, and the copy moves to the first place after the
    // built-ins, 18.
    EXPECT_EQ(system->appOrder[18], 0u);
    EXPECT_EQ(system->appOrder[0], 18u);
    EXPECT_EQ(static_cast<const std::uint8_t *>(function->GetData())[4], 7);
    // Load reads the file again, which shows that the state reached the disk and not only the
    // object. The result is not in the system's table, so the test deletes it.
    CApp *reread = CApp::Load(u"Mine");
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(static_cast<const std::uint8_t *>(reread->GetData())[4], 7);
    delete reread;
}

TEST_F(AppLibrary, SaveAsOntoATakenOrInvalidNameChangesNothing)
{
    system->Start(false);
    ASSERT_TRUE(system->apps[3]->SaveAsCopy(u"Taken", 0));
    const std::vector<std::uint32_t> positions = Positions(*system);
    const Bytes before = FileBytes("&Function.vexaapp");
    // The first five names already belong to a built-in or to the copy made above, with or without
    // the ampersand. The others are malformed: a leading digit, no text, and a slash, which would
    // act as a path separator in a file name.
    for (const char16_t *name : {u"Solve", u"Polar", u"&Polar", u"Taken", u"Statistics_2Var", u"1st", u"", u"a/b"}) {
        EXPECT_FALSE(system->apps[0]->SaveAsCopy(name, 0)) << Narrow(name);
        EXPECT_EQ(system->settings.appCount, 19u);
        EXPECT_EQ(Narrow(system->apps[0]->Name()), "&Function");
    }
    EXPECT_EQ(Positions(*system), positions);
    // A refusal must come before anything is written, so the original's file has to be unchanged
    // byte for byte.
    EXPECT_EQ(FileBytes("&Function.vexaapp"), before);
}

TEST_F(AppLibrary, SavedCopiesComeBackWithTheirPositions)
{
    system->Start(false);
    ASSERT_TRUE(system->apps[5]->SaveAsCopy(u"Orbit", 0));
    const std::vector<std::uint32_t> positions = Positions(*system);
    // The second system knows only what is in the folder, so everything has to be saved before it
    // starts.
    system->SaveAll();
    auto other = NewSystem();
    other->Start(false);
    ASSERT_EQ(other->settings.appCount, 19u);
    EXPECT_EQ(Positions(*other), positions);
    EXPECT_EQ(Narrow(other->apps[5]->Name()), "Orbit");
    // The name is the user's, but the number still ties the copy to its built-in class.
    EXPECT_EQ(other->apps[5]->Number(), AppParametric);
}

TEST_F(AppLibrary, AppFilesInTheFolderJoinTheLibrary)
{
    WriteFile("Extra.vexaapp", AppFileBytes({9, 7, 0, 0, 4, 0}, {Bytes(112, 3)}));
    // The 40-letter name is left out although its content equals that of Extra, so the count stops
    // at 19.
    WriteFile(std::string(40, 'L') + ".vexaapp", AppFileBytes({9, 7, 0, 0, 4, 0}, {Bytes(112, 3)}));
    system->Start(false);
    ASSERT_EQ(system->settings.appCount, 19u);
    EXPECT_EQ(Narrow(system->apps[18]->Name()), "Extra");
    EXPECT_EQ(system->apps[18]->Number(), AppLinearSolver);
    // An app that joins from the folder without a stored place goes behind the others: 18
    // built-ins occupy 0 to 17, so it gets 18.
    EXPECT_EQ(system->appOrder[18], 18u);
}

// Files that must not reach past the app table or take a wrong-sized state.
TEST_F(AppLibrary, HostileAppFilesLoadWithDefaults)
{
    // The library's own reading, on the table's built-in classes (an app's
    // own class checks its blocks further).
    ResetAppTable();
    system->Start(false);
    // The first three header values are the app number, the version and the angle override. A
    // number outside the table falls back to Function. A state block that is one byte off Polar's
    // 460, or from an older version, is dropped as a whole, while a bad override alone costs only
    // the override.
    struct Case {
        const char *what;
        Bytes file;
        int number;
        std::uint8_t firstByte;
        std::int32_t angle;
    } cases[] = {
        {"app number 40", AppFileBytes({40, 28, 0, 0, 4, 0}, {Bytes(492, 9)}), AppFunction, 0, 0},
        {"negative number", AppFileBytes({-1, 28, 0, 0, 4, 0}, {Bytes(492, 9)}), AppFunction, 0, 0},
        {"12-byte file", AppFileBytes({6, 22, 0}, {}), AppFunction, 0, 0},
        {"chunk 0 too short", AppFileBytes({6, 22, 0, 0, 4, 0}, {Bytes(459, 9)}), AppPolar, 0, 0},
        {"chunk 0 too long", AppFileBytes({6, 22, 0, 0, 4, 0}, {Bytes(461, 9)}), AppPolar, 0, 0},
        {"chunk past the end", [] {
             // The block announces 460 bytes but only 10 follow, so a reader that trusted the
             // length would run past the end of the file.
             Bytes b = AppFileBytes({6, 22, 0, 0, 4, 0}, {});
             AppendU32(b, 460);
             b.resize(b.size() + 10, 9);
             return b;
         }(), AppPolar, 0, 0},
        {"older version", AppFileBytes({6, 21, 2, 0, 4, 0}, {Bytes(460, 9)}), AppPolar, 0, 0},
        {"override out of range", AppFileBytes({6, 22, 77, 0, 4, 0}, {Bytes(460, 9)}), AppPolar, 9, 0},
        {"sound file", AppFileBytes({6, 22, 2, 0, 4, 0}, {Bytes(460, 9)}), AppPolar, 9, 2},
    };
    for (const Case &c : cases) {
        // Each row overwrites the same file and loads it anew. Damaged content still yields an app
        // with defaults; only a missing file gives null.
        WriteFile("Hostile.vexaapp", c.file);
        CApp *app = CApp::Load(u"Hostile");
        ASSERT_NE(app, nullptr) << c.what;
        const auto *state = static_cast<const std::uint8_t *>(app->GetData());
        ASSERT_NE(state, nullptr) << c.what;
        EXPECT_EQ(app->Number(), c.number) << c.what;
        EXPECT_EQ(state[0], c.firstByte) << c.what;
        // The last byte is checked along with the first, to catch a state that was filled only in
        // part.
        EXPECT_EQ(state[app->Class().stateSize - 1], c.firstByte) << c.what;
        EXPECT_EQ(app->Descriptor().angle, c.angle) << c.what;
        delete app;
    }
    EXPECT_EQ(CApp::Load(u"Missing"), nullptr);
}

TEST_F(AppLibrary, AppModesTakeOnlyTheirRange)
{
    system->Start(false);
    CApp *app = system->apps[0];
    struct Case {
        int which;
        int value;
        bool accepted;
    } cases[] = {
        {0, 0, true}, {0, 2, true},  {0, 3, false},  {0, -1, false}, {1, 6, true}, {1, 7, false},
        {2, 11, true}, {2, 12, false}, {3, 2, true}, {3, 3, false},
    };
    for (const Case &c : cases) {
        const TBuiltinDesc *entry = &AppModesGroup().entries[c.which];
        TVexaObj *value = NewRealFromInt(c.value, true);
        // The calls name no app: the entry acts on the current one, which is app 0 after Start.
        TVexaObj *answer = entry->store(entry, value, nullptr, 0);
        EXPECT_EQ(!IsErrorObject(answer), c.accepted) << c.which << " " << c.value;
        // The value is also read after a refusal, which must still give an object, but it is
        // compared only when the store was accepted.
        TVexaObj *read = entry->handler(entry, nullptr, 0);
        if (c.accepted) {
            EXPECT_EQ(RealOf(read), c.value) << c.which;
        }
        ReleaseObject(read);
        ReleaseObject(value);
    }
    // The text 2 is not converted to the number 2, although that would be in range: the type is
    // checked as well.
    TVexaObj *text = NewStringFromText(u"2", 1, false);
    EXPECT_EQ(ErrorObjectCode(AppModesGroup().entries[0].store(&AppModesGroup().entries[0], text, nullptr, 0)),
              ErrBadArgumentType);
    ReleaseObject(text);
    // The angle override is the app's: Home's angle stays.
    EXPECT_EQ(app->Descriptor().angle, 2);
    // The override 2 was left by the second row, as the refused 3 and -1 changed nothing. It reads
    // as angle mode 1, one less than stored, while the Home setting stays 0.
    EXPECT_EQ(system->GetAngleMode(), 1);
    EXPECT_EQ(system->settings.angle, 0u);
}

TEST_F(AppLibrary, StateAccessorsReadAndWriteTheirFields)
{
    system->Start(false);
    CApp *app = system->apps[AppLinearSolver];
    TBuiltinDesc real{}, integer{}, bit{};
    // The low byte of a parameter is the word index in the state. The next byte is the largest
    // value for an integer, here 5 in word 6, and the bit number for a bit, here bit 3 of word 7.
    real.parameter = 2;
    integer.parameter = 6 | (5 << 8);
    bit.parameter = 7 | (3 << 8);
    real.owner = integer.owner = bit.owner = reinterpret_cast<TAppHandle *>(app);
    TVexaObj *value = NewRealFromInt(-42, true);
    // The store returns the very object it was given, so value is released once, further down, and
    // not a second time through the result.
    EXPECT_EQ(SetAppVarRealUnchecked(&real, value, nullptr, 0), value);
    TVexaObj *read = GetAppVarReal(&real, nullptr, 0);
    EXPECT_EQ(RealOf(read), -42.0);
    ReleaseObject(read);
    // The unchecked store took -42, but this one runs a test that accepts positive numbers only
    // and answers with an error object.
    EXPECT_TRUE(IsErrorObject(SetAppVarReal(&real, value, AppTestPositiveReal)));
    ReleaseObject(value);
    EXPECT_TRUE(app->flags & AppFlagStateChanged);

    struct IntCase {
        int value;
        bool accepted;
    } ints[] = {{0, true}, {5, true}, {6, false}, {-1, false}};
    for (const IntCase &c : ints) {
        TVexaObj *n = NewRealFromInt(c.value, true);
        EXPECT_EQ(!IsErrorObject(SetAppVarInt(&integer, n, nullptr, 0)), c.accepted) << c.value;
        ReleaseObject(n);
    }
    // Still 5, the last accepted value: the refused 6 and -1 must not have touched the word.
    EXPECT_EQ(ReadStateWord(static_cast<const std::uint8_t *>(app->GetData()), 112, 6), 5u);

    TVexaObj *one = NewRealFromInt(1, true);
    SetAppVarBit(&bit, one, nullptr, 0);
    ReleaseObject(one);
    read = GetAppVarBit(&bit, nullptr, 0);
    EXPECT_EQ(RealOf(read), 1.0);
    ReleaseObject(read);
    // Bit 3 alone makes the word 8.
    EXPECT_EQ(ReadStateWord(static_cast<const std::uint8_t *>(app->GetData()), 112, 7), 8u);
}

TEST_F(AppLibrary, IndependentVariableNames)
{
    system->Start(false);
    const std::pair<int, const char *> cases[] = {
        {AppFunction, "X"}, {AppParametric, "T"}, {AppPolar, "\u03B8"}, {AppSequence, "N"},
        // The Solve variable: A until an equation is checked.
        {AppSolve, "A"},
    };
    for (const auto &[number, name] : cases)
        EXPECT_EQ(Narrow(AppIndependentVarName(system->apps[number])), name) << number;
    // The letter variables count from A at 0, so N is number 13.
    EXPECT_EQ(AppIndependentVar(system->apps[AppSequence]), system->realVars[13]);
}

TEST_F(AppLibrary, EvaluationSeesTheLibrary)
{
    system->Start(false);
    const TEvalServices &eval = EvalServices();
    // The interpreter reaches the apps only through these function pointers, so they have to be
    // set before the calls below.
    ASSERT_TRUE(eval.appCount && eval.findApp && eval.appFunction);
    EXPECT_EQ(eval.appCount(), 18);
    TAppHandle *polar = eval.findApp(u"Polar");
    ASSERT_NE(polar, nullptr);
    EXPECT_EQ(eval.appFeature(polar), 187);
    const TBuiltinDesc *angle = eval.appFunction(polar, u"AAngle", 0);
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->store, SetAppMode);
    // The third argument is part of the match: the same name with 1 finds no entry.
    EXPECT_EQ(eval.appFunction(polar, u"AAngle", 1), nullptr);
}

} // namespace

namespace {

// The hooks below capture nothing and report through these globals. A view of -1 means that no
// view was entered.
int g_appStarts = 0, g_enteredAppView = -1;
bool g_startAnswer = true;

// The middle entry has no enter hook and so cannot be shown. The last field is the exam feature
// that disables the view, 77 for view 2.
const TAppViewEntry kViews[3] = {
    {[](const TAppViewEntry *e) { g_enteredAppView = e->view; }, nullptr, nullptr, 0, 0, nullptr, 0, 0, nullptr, 30},
    {},
    {[](const TAppViewEntry *e) { g_enteredAppView = e->view; }, nullptr, nullptr, 0, 2, nullptr, 0, 0, nullptr, 77},
};

TEST_F(AppLibrary, StartAppRunsTheHookAndShowsTheFirstView)
{
    system->Start(false);
    TAppClass c;
    c.start = [](CApp *) { ++g_appStarts; return g_startAnswer; };
    c.viewCount = 3;
    c.views = kViews;
    // Installed after Start, so an app that is already loaded has to use the new class.
    ASSERT_TRUE(InstallAppClass(AppFunction, c, nullptr));
    struct Case {
        bool run;
        bool answer;
        int started;
        int entered;
    } cases[] = {{false, true, 0, -1}, {true, true, 1, 0}, {true, false, 1, -1}};
    // Without run the app only becomes current. With run the hook is called, and its answer
    // decides whether view 0 is entered. A refusal still leaves the new app current.
    for (const Case &c : cases) {
        g_appStarts = 0;
        g_enteredAppView = -1;
        g_startAnswer = c.answer;
        // Another app is made current first, so that the check after StartApp cannot pass by
        // accident.
        system->currentApp = system->apps[1];
        system->StartApp(system->apps[0], c.run);
        EXPECT_EQ(system->currentApp, system->apps[0]);
        EXPECT_EQ(g_appStarts, c.started) << c.run << c.answer;
        EXPECT_EQ(g_enteredAppView, c.entered) << c.run << c.answer;
    }
    // A view without an enter hook, beyond the count, or disabled by exam
    // mode is refused.
    EXPECT_FALSE(system->ShowAppView(1, nullptr));
    // With three views the valid numbers are 0 to 2, so 3 has to be stopped before the array is
    // read.
    EXPECT_FALSE(system->ShowAppView(3, nullptr));
    EXPECT_TRUE(system->ShowAppView(2, nullptr));
    EXPECT_EQ(UiServices().currentAppView(), 2);
    DisableFeature(77);
    EXPECT_FALSE(system->ShowAppView(2, nullptr));
}

TEST_F(AppLibrary, HelpTopicOfTheWordAtTheCursor)
{
    // Static, because the installed class points to these tables and stays in the app table until
    // TearDown, after this function has returned.
    static const TBuiltinDesc kFunctions[] = {
        {u"PLOTFN", nullptr, nullptr, 0, 2, 0, 0, nullptr, BuiltinAppFunction | AppEntryHasHelp, nullptr, 901, 0, 0,
         nullptr, nullptr, 0},
    };
    // Zoomy carries a topic but lacks the help flag, so the search has to answer 0 and not 902.
    static const TBuiltinDesc kVariables[] = {
        {u"Zoomy", nullptr, nullptr, 0, 0, 0, 0, nullptr, 0, nullptr, 902, 0, 0, nullptr, nullptr, 0},
        {u"Xmax2", nullptr, nullptr, 0, 0, 0, 0, nullptr, AppEntryHasHelp, nullptr, 903, 0, 0, nullptr, nullptr, 0},
    };
    static const TAppVarGroup kFunctionGroup{AppGroupFunctions, 1, kFunctions, 0};
    static const TAppVarGroup kVariableGroup{AppGroupPlot, 2, kVariables, 0};
    TAppClass c;
    c.functionGroupCount = 1;
    c.functionGroups = &kFunctionGroup;
    c.varGroupCount = 1;
    c.varGroups = &kVariableGroup;
    // The names are given to Polar while app 0 is the current app, so the search has to look
    // beyond the current app.
    ASSERT_TRUE(InstallAppClass(AppPolar, c, nullptr));
    // Taken from the builtin table, so the expectation follows the table if the topic is
    // renumbered.
    const int sin = static_cast<int>(FindBuiltinByName(u"SIN", 1)->topic);
    // The cursor may stand anywhere in the word, inside its arguments or behind a closed call: in
    // PLOTFN(1,(2+3)), position 16 is the end of the text and still gives 901. Case does not
    // matter, but the whole word has to fit, so Xmax22 finds nothing. A position of -1, or 7 in a
    // text of six characters, gives 0.
    struct Case {
        const char16_t *text;
        int position;
        int topic;
    } cases[] = {
        {u"PLOTFN", 6, 901},        {u"PLOTFN", 0, 901},       {u"PLOTFN", 3, 901},
        {u"2+plotfn(", 9, 901},     {u"PLOTFN(1,(2+3)),", 16, 901}, {u"PLOTFN(1, 2", 11, 901},
        {u"Xmax2+1", 5, 903},       {u"xmax2", 2, 903},        {u"Zoomy", 5, 0},
        {u"SIN(X)", 6, sin},        {u"(1+2)", 5, 0},          {u"12345", 5, 0},
        {u"", 0, 0},                {u"PLOTFN", 7, 0},         {u"PLOTFN", -1, 0},
        {u"Xmax22", 6, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindHelpTopicForWord(c.text, c.position), c.topic) << Narrow(c.text) << " @" << c.position;
}

} // namespace

namespace {

TEST_F(AppLibrary, PlotWindowOfThePlotApps)
{
    system->Start(false);
    for (int n = 0; n < AppCount; ++n) {
        CApp *app = system->apps[n];
        auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
        // The four bounds lie at words 0, 4, 8 and 12. Each value is unique to its app and bound,
        // such as 23 for app 3 and bound 1, so a mixed-up order or another app's window shows at
        // once.
        for (int i = 0; i < 4; ++i)
            WriteStateReal(state, app->Class().stateSize, 4 * i, realv::Int(10 * (i + 1) + n));
        TBcdReal window[4] = {};
        // The plotting apps form two ranges of numbers. For the others the call has to return
        // false, and the loop below then leaves the window unchecked.
        const bool plots = n <= AppStatistics2Var || (n >= AppParametric && n <= AppSequence);
        EXPECT_EQ(app->GetPlotWindow(&window[0], &window[1], &window[2], &window[3]), plots) << n;
        for (int i = 0; plots && i < 4; ++i)
            EXPECT_EQ(RealToDouble(&window[i]), 10 * (i + 1) + n) << n << " " << i;
    }
}

} // namespace
