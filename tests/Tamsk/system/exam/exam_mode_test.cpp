/*
 * Covers the exam mode: its configuration files, the state of a running exam in testmode.settings,
 * and what beginning, ticking and ending do to the rest of the calculator. Time comes from two
 * globals the fixture installs as the host clock, so a test moves time by assigning to them. Many
 * tests write a state file and then call Start, which restores, shortens or clears the exam;
 * others fill `examState` by hand and call BeginExamMode. ExamTick does the periodic work, showing
 * the lights or ending an exam whose time is over. Outcomes are checked both in memory and on
 * disk, because a restart relies on the file.
 */
#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_file_writer.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/exam/exam_identity.h"
#include "Tamsk/system/exam/exam_mode.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "tests/Tamsk/system/apps/app_test_support.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>

namespace {

// Unix time in seconds at the start of each test; end times are counted from it.
constexpr std::int64_t kNow = 1800000000;
std::int64_t g_now = kNow;
// The local time in the order year, month, day, hour, minute, second. It is independent of g_now:
// moving one does not move the other.
TLocalTime g_clock{2026, 12, 13, 12, 34, 56, 0};

class ExamMode : public SystemTest {
protected:
    void SetUp() override
    {
        SystemTest::SetUp();
        g_now = kNow;
        THostSource source;
        // The lambdas capture nothing and read the globals, so later assignments to these show at
        // the next clock call.
        source.unixTime = [] { return g_now; };
        source.localTime = [](TLocalTime &now) { now = g_clock; };
        SetHostSource(source);
        // The global pointers lead to members of this fixture, so TearDown has to clear them
        // before the fixture goes away.
        g_eventQueue = &m_queue;
        g_timers = &m_timers;
        m_savedKeyHooks = SystemKeyHooks();
        m_savedExamHooks = ExamHooks();
    }
    void TearDown() override
    {
        // Goes first, while the queue, the timers and the test clock are still installed for
        // whatever the destructor uses.
        system.reset();
        g_eventQueue = nullptr;
        g_timers = nullptr;
        ResetHostSource();
        FreeLoadedStrings();
        // The hooks the firmware installed are back for the tests after.
        SetSystemKeyHooks(m_savedKeyHooks);
        SetExamHooks(m_savedExamHooks);
        SystemTest::TearDown();
    }
    TSystemKeyHooks m_savedKeyHooks;
    TExamHooks m_savedExamHooks;
    // testmode.settings of an active exam ending after the given seconds.
    void WriteActiveState(std::int64_t secondsLeft, std::uint8_t options, std::initializer_list<int> features)
    {
        // `secondsLeft` may be negative, which gives an exam that is already over.
        TExamState state;
        state.active = 1;
        state.options = options;
        state.endTime = kNow + secondsLeft;
        // The features form a bit field: number 30 is bit 6 of byte 3.
        for (int n : features)
            state.features[n / 8] |= static_cast<std::uint8_t>(1u << (n % 8));
        Bytes bytes(ExamStateBytes);
        state.WriteBytes(bytes.data());
        WriteFile("testmode.settings", bytes);
    }
    TExamState StateOnDisk() const
    {
        TExamState state;
        const Bytes bytes = FileBytes("testmode.settings");
        // A file that cannot be read fails the test here; otherwise the returned state could pass
        // for one without an exam.
        EXPECT_TRUE(state.ReadBytes(bytes.data(), bytes.size()));
        return state;
    }

private:
    TEventQueue m_queue;
    TTimerTable m_timers;
};

TEST_F(ExamMode, ConfigurationRecordLayout)
{
    ExamConfig config;
    config.Init(u"Physics");
    config.SetTimeout(90);
    config.SetOptions(0x0B);
    config.SetPassword(u"0123456789012345678901234567890123456789");
    // Number 7 is the top bit of the first feature byte, and 8191 the top bit of byte 8191 / 8 =
    // 1023, the last one. The field is therefore 1024 bytes long.
    config.SetDisabled(7, true);
    config.SetDisabled(8191, true);
    Bytes bytes(ExamConfigBytes);
    config.WriteBytes(bytes.data());
    // The offsets follow from the field sizes: the name has 32 units or 64 bytes, the features end
    // at 64 + 1024 = 1088, the password takes 64 bytes more up to 1152, and the timeout is two
    // bytes, low byte first, before the options.
    EXPECT_EQ(bytes[0], 'P');
    EXPECT_EQ(bytes[64], 0x80);
    EXPECT_EQ(bytes[64 + 1023], 0x80);
    EXPECT_EQ(bytes[1088], '0');
    EXPECT_EQ(bytes[1088 + 62], 0);   // 31 characters and a NUL
    EXPECT_EQ(bytes[1152] | bytes[1153] << 8, 90);
    EXPECT_EQ(bytes[1154], 0x0B);

    // A name and a password without their NUL end within 32 units; a short
    // record keeps the rest.
    Bytes hostile(ExamConfigBytes, 'A');
    ExamConfig read;
    read.Init(u"Kept");
    read.SetTimeout(30);
    // 64 bytes cover just the name. It is replaced and cut to 31 characters so that it stays
    // terminated, while the timeout of 30 survives because the record ends before it.
    read.ReadBytes(hostile.data(), 64);
    EXPECT_EQ(std::u16string_view(read.name).size(), 31u);
    EXPECT_EQ(read.timeout, 30);
    read.ReadBytes(hostile.data(), hostile.size());
    EXPECT_EQ(std::u16string_view(read.password).size(), 31u);
}

TEST_F(ExamMode, EmptyFolderGetsOneDefaultExam)
{
    system->Start(false);
    ASSERT_EQ(system->examModes.size(), 1u);
    EXPECT_EQ(Narrow(system->examModes[0].name), "Default Exam");
    EXPECT_EQ(FileBytes("Default Exam.vexaexammode").size(), ExamConfigBytes);
    const auto perms = std::filesystem::status(PathOf("Default Exam.vexaexammode")).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    // Loading again replaces the records read before; if it appended, the default exam would be
    // there twice.
    system->LoadExamModes();
    system->SaveExamModes();
    EXPECT_EQ(system->examModes.size(), 1u);
}

// The desktop writes a calculator's files behind while a content list comes
// in: the exam file, which holds the exit password, is the owner's alone
// all the same.
TEST_F(ExamMode, WrittenBehindTheExamFileIsTheOwnersAlone)
{
    {
        const THostFilesBehind behind;
        system->Start(false);
        ASSERT_EQ(system->examModes.size(), 1u);
    }
    // The file is looked at after the flush, once the delayed write has reached the disk with its
    // permissions.
    ASSERT_TRUE(FlushHostFiles());
    EXPECT_EQ(FileBytes("Default Exam.vexaexammode").size(), ExamConfigBytes);
    const auto perms = std::filesystem::status(PathOf("Default Exam.vexaexammode")).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

TEST_F(ExamMode, FrenchDefaultCountsAsTheDefault)
{
    ASSERT_TRUE(InstallStrings({{0, {{1758, u"Default Exam"}}}, {2, {{1758, u"Examen par d\u00E9faut"}}}}, 1759));
    ExamConfig french;
    french.Init(u"Examen par d\u00E9faut");
    Bytes bytes(ExamConfigBytes);
    french.WriteBytes(bytes.data());
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, "fa" would become part of \xA9.
    WriteFile("Examen par d\xC3\xA9" "faut.vexaexammode", bytes);
    system->Start(false);
    // The French file counts as the default exam, so the start does not add an English one beside
    // it.
    ASSERT_EQ(system->examModes.size(), 1u);
    EXPECT_EQ(system->FindExamModeIndex(u"Examen par d\u00E9faut"), 0);
    EXPECT_EQ(system->FindExamMode(u"Default Exam"), nullptr);
}

TEST_F(ExamMode, DeleteExamModeRemovesFileAndRecord)
{
    system->Start(false);
    ExamConfig extra;
    extra.Init(u"Quiz");
    system->examModes.push_back(extra);
    system->SaveExamModes();
    ASSERT_TRUE(std::filesystem::exists(PathOf("Quiz.vexaexammode")));
    // Indexes outside the records, above as well as below, are ignored, so both records are still
    // there.
    system->DeleteExamMode(5);
    system->DeleteExamMode(-1);
    EXPECT_EQ(system->examModes.size(), 2u);
    system->DeleteExamMode(system->FindExamModeIndex(u"Quiz"));
    EXPECT_EQ(system->examModes.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(PathOf("Quiz.vexaexammode")));
}

TEST_F(ExamMode, RestoredStateIsCutToEightHours)
{
    WriteActiveState(10 * 3600, 0, {});
    system->Start(false);
    EXPECT_TRUE(system->examState.active);
    // Ten hours were left in the file and 8 * 3600 = 28800 seconds remain. The shortened end is
    // also written back, so that another start does not meet the longer one again.
    EXPECT_EQ(system->examState.endTime, kNow + 8 * 3600);
    EXPECT_EQ(StateOnDisk().endTime, kNow + 8 * 3600);
    // A timer number other than 0 means the exam tick is running; an exam that is over leaves 0.
    EXPECT_NE(system->examTimer, 0);
    const auto perms = std::filesystem::status(PathOf("testmode.settings")).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::others_all, std::filesystem::perms::none);
}

TEST_F(ExamMode, ExpiredStateIsClearedAtStart)
{
    WriteActiveState(-5, 0, {});
    system->Start(false);
    EXPECT_FALSE(system->examState.active);
    EXPECT_FALSE(StateOnDisk().active);
    EXPECT_EQ(system->examTimer, 0);
}

TEST_F(ExamMode, CasDisabledClearsCasModeAndRefusesTheCasKey)
{
    TCalcSettings settings = DefaultCalcSettings();
    settings.casMode = 1;
    WriteFile("calc.settings", ImageBytes(settings));
    WriteActiveState(600, 0, {7});
    // Static because the hook below captures nothing; set to 0 by hand for repeated runs.
    static int casOpened = 0;
    casOpened = 0;
    TSystemKeyHooks hooks;
    hooks.goCas = [] { ++casOpened; };
    SetSystemKeyHooks(hooks);
    system->Start(false);
    // The saved settings ask for casMode 1, but the restored exam disables feature 7 and wins over
    // them.
    EXPECT_EQ(system->settings.casMode, 0);
    EXPECT_TRUE(IsExamDisabled(7));
    TQueueEntry entry;
    entry.event.type = kEventKey;
    entry.event.key = 10;
    bool handled = false;
    // The dispatcher returns false yet sets `handled`: the key is used up and does not reach its
    // hook, so the counter stays 0.
    EXPECT_FALSE(SystemKeyDispatcher(&entry, &handled));
    EXPECT_TRUE(handled);
    EXPECT_EQ(casOpened, 0);
}

TEST_F(ExamMode, BeginAppliesAngleOptionsDegreesLast)
{
    system->Start(false);
    // With 0x08 alone the angle becomes radians, and with 0x04 added degrees, as the degrees step
    // comes last. For the Function app this lands in the home setting, 0 or 1. The triangle solver
    // instead gets its own override, 1 or 2, and the home angle stays 0.
    struct Case {
        std::uint8_t options;
        int app;
        int homeAngle;
        int appOverride;
    } cases[] = {
        {0x0C, AppFunction, 1, 0},
        {0x08, AppFunction, 0, 0},
        {0x0C, AppTriangleSolver, 0, 2},
        {0x08, AppTriangleSolver, 0, 1},
    };
    for (const Case &c : cases) {
        system->settings.angle = 0;
        system->currentApp = system->apps[c.app];
        // The third and fourth cases use the same app, so the override left by one must be gone
        // before the next.
        system->apps[c.app]->Reset();
        system->examState = TExamState{};
        system->examState.active = 1;
        system->examState.options = c.options;
        system->examState.endTime = kNow + 600;
        system->BeginExamMode(false);
        EXPECT_EQ(system->settings.angle, static_cast<std::uint32_t>(c.homeAngle)) << int(c.options) << " " << c.app;
        EXPECT_EQ(system->apps[c.app]->Descriptor().angle, c.appOverride) << int(c.options) << " " << c.app;
        EXPECT_TRUE(StateOnDisk().active);
        system->EndExamMode();
    }
}

TEST_F(ExamMode, BeginWithCopiesDisabledResetsBuiltIns)
{
    system->Start(false);
    // Marks the app's data with a value other than the 0 it has after a reset, so the check below
    // can see that the reset took place.
    static_cast<std::uint8_t *>(system->apps[0]->GetDataForWrite())[0] = 1;
    system->examState.active = 1;
    system->examState.endTime = kNow + 600;
    system->examState.features[0] = 0x03;   // bit 0 is cleared by the check
    system->BeginExamMode(false);
    EXPECT_EQ(static_cast<const std::uint8_t *>(system->apps[0]->GetData())[0], 0);
    EXPECT_EQ(system->examState.features[0], 0x02);
}

TEST_F(ExamMode, LightPatternMatchesTheReference)
{
    // From tests/Tamsk/system/data/make_exam_lights.py.
    struct Case {
        // Hour, minute, second, day, month, year; the assignment to g_clock below puts them into
        // the order of TLocalTime.
        int clock[6];
        std::uint8_t options;
        const char16_t *password;
        std::vector<int> features;
        std::uint32_t crc;
    } cases[] = {
        {{12, 34, 56, 13, 12, 2026}, 0x02, u"secret", {7, 30}, 0xD5EE6E8Fu},
        {{23, 59, 9, 29, 2, 2024}, 0x06, u"", {}, 0x5EE78184u},
        {{0, 0, 0, 1, 1, 2000}, 0x0F, u"pa55word", {1, 9, 8191}, 0x379951C5u},
    };
    system->Start(false);
    for (const Case &c : cases) {
        g_clock = TLocalTime{c.clock[5], c.clock[4], c.clock[3], c.clock[0], c.clock[1], c.clock[2], 0};
        TExamState &s = system->examState;
        // Starts from a cleared state, so the password copied below without its NUL is still
        // terminated and no feature bit is left from the previous case.
        s = TExamState{};
        s.active = 1;
        s.options = c.options;
        s.endTime = kNow + 600;
        for (int i = 0; c.password[i]; ++i)
            s.password[i] = c.password[i];
        for (int n : c.features)
            s.features[n / 8] |= static_cast<std::uint8_t>(1u << (n % 8));
        EXPECT_EQ(ExamLightPattern(*system), c.crc) << c.clock[0];
        // The tick shows the pattern on the lights, bit i on light i. 0xD5EE6E8F ends in binary
        // 11, so lights 0 and 1 are on; 0x5EE78184 ends in 00, so both are off.
        ExamTick(*system);
        for (int i = 0; i < ExamLightCount; ++i)
            EXPECT_EQ(GetLed(i), static_cast<int>((c.crc >> i) & 1)) << i;
    }
    // g_clock is a global that SetUp does not reset, so its usual value is put back for the tests
    // that follow.
    g_clock = TLocalTime{2026, 12, 13, 12, 34, 56, 0};
    system->examState.options = 0;
    // Cleared first, so that light 0 can only have been lit by the next tick. Without options the
    // pattern is not shown and light 1 stays off.
    for (int i = 0; i < ExamLightCount; ++i)
        SetLed(i, 0);
    ExamTick(*system);
    EXPECT_EQ(GetLed(0), 1);
    EXPECT_EQ(GetLed(1), 0);
}

TEST_F(ExamMode, ExpiredTickEndsTheExam)
{
    WriteActiveState(60, ExamOptionLights, {});
    system->Start(false);
    ASSERT_TRUE(system->examState.active);
    // Removes what the start may have queued, so that the one event counted below comes from the
    // tick.
    g_eventQueue->Clear();
    // One second past the end of the 60-second exam.
    g_now = kNow + 61;
    ExamTick(*system);
    EXPECT_FALSE(system->examState.active);
    EXPECT_FALSE(StateOnDisk().active);
    EXPECT_EQ(system->examTimer, 0);
    for (int i = 0; i < ExamLightCount; ++i)
        EXPECT_EQ(GetLed(i), 0) << i;
    ASSERT_EQ(g_eventQueue->Count(), 1);
    EXPECT_EQ(g_eventQueue->Peek()->event.type, kEventKey);
    EXPECT_EQ(g_eventQueue->Peek()->event.KeyCode(), 5);
}

TEST_F(ExamMode, IdentityIsAMultiplyAndAddOverTheName)
{
    EXPECT_EQ(ExamIdentityOfName(u""), ExamIdentityOfName(nullptr));
    EXPECT_NE(ExamIdentityOfName(u"LAB-PC-01"), ExamIdentityOfName(u"LAB-PC-02"));
    // Each unit multiplies the value so far by the constant and adds the unit, in unsigned 64-bit
    // arithmetic that wraps. A null name counts as an empty one, and units after the first 1024
    // have no influence.
    EXPECT_EQ(ExamIdentityOfName(u"ab"), (ExamIdentityOfName(u"a") * 0x100000001B3ull) + u'b');
    std::u16string longName(2000, u'x');
    EXPECT_EQ(ExamIdentityOfName(longName.c_str()), ExamIdentityOfName(longName.substr(0, 1024).c_str()));
    EXPECT_EQ(ComputeExamIdentity(), ComputeExamIdentity());
}

} // namespace

namespace {

TEST_F(ExamMode, BeginOverTheLinkErasesMemoryAndKeepsThePeerName)
{
    // Static, since the hook captures nothing and hands out a pointer into the string, which has
    // to outlive the call.
    static const std::u16string peer(40, u'P');
    TExamHooks hooks;
    hooks.linkPeerName = [] { return peer.c_str(); };
    SetExamHooks(hooks);
    system->Start(false);
    ASSERT_TRUE(system->apps[0]->SaveAsCopy(u"Copy", 0));
    TVexaObj *five = NewRealFromInt(5, true);
    RetainObject(five);
    // The slot takes over one reference to the new value and gives up its reference to the old
    // one.
    ReleaseObjectRef(system->realVars[0]);
    system->realVars[0] = five;
    auto *note = static_cast<char16_t *>(std::calloc(3, sizeof(char16_t)));
    note[0] = u'h';
    ASSERT_GE(system->AddNote(u"Notes", note, 4, true), 0);
    system->SaveNotes();
    // The file must exist beforehand, or its absence after the exam begins would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(PathOf("Notes.vexanote")));

    system->examState.active = 1;
    system->examState.options = ExamOptionEraseMemory;
    system->examState.endTime = kNow + 600;
    // true marks a start over the link, which takes the peer name from the hook. Its 40 characters
    // are cut to 31, in memory as well as in the file.
    system->BeginExamMode(true);
    EXPECT_EQ(std::u16string(system->examState.peerName), peer.substr(0, 31));
    EXPECT_EQ(std::u16string(StateOnDisk().peerName), peer.substr(0, 31));
    // The copied app is gone along with its file, as are the notes, and the real variable is back
    // at 0.
    EXPECT_EQ(system->settings.appCount, 18u);
    EXPECT_FALSE(std::filesystem::exists(PathOf("Copy.vexaapp")));
    EXPECT_EQ(system->noteCount, 0);
    EXPECT_FALSE(std::filesystem::exists(PathOf("Notes.vexanote")));
    EXPECT_EQ(RealOf(system->realVars[0]), 0.0);
    system->EndExamMode();
}

} // namespace
