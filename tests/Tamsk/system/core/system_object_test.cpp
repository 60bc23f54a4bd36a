/*
 * Runs the calculator's system object through start, reset, save, settings transfer and
 * destruction, each test on the fixture's `system` and its folder. Data goes from files through
 * Start into `settings` and the variable slots, and back to files through SaveAll; a second system
 * on the same folder proves the round trip. Values are often put straight into public fields, so a
 * test that fills a slot must keep the reference counts right itself. Free functions such as
 * ClockOffset find the system through g_system, which is set after Start and null again once the
 * system is destroyed.
 */
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/system/content/calc_settings_file.h"
#include "Tamsk/system/core/system_format.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/system/core/system_fixture.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

namespace {

class SystemObject : public SystemTest {};

TEST_F(SystemObject, EmptyFolderGivesTheDefaults)
{
    // The argument is the reset flag: false takes up saved files, true starts without reading
    // calc.settings.
    system->Start(false);
    EXPECT_EQ(g_system, system.get());
    const TCalcSettings &s = system->settings;
    EXPECT_EQ(s.language, 1u);
    EXPECT_EQ(system->GetNumberFormat(), 0);
    EXPECT_EQ(system->GetAngleMode(), 0);
    // GetDigits gives 11 although the stored setting below is 8, because number format 0 does not
    // use the setting.
    EXPECT_EQ(system->GetDigits(), 11);
    EXPECT_EQ(s.digits, 8u);
    EXPECT_EQ(GetForegroundColor(), 0x0000);
    EXPECT_EQ(GetBackgroundColor(), 0x7FFF);
    for (int i = 0; i < HomeRealVarCount; ++i) {
        ASSERT_TRUE(IsObjectOfType(system->realVars[i], ObjReal)) << i;
        EXPECT_EQ(RealOf(system->realVars[i]), 0.0) << i;
    }
    for (TVexaObj *z : system->complexVars)
        EXPECT_TRUE(IsObjectOfType(z, ObjComplex));
    for (TVexaObj *m : system->matrixVars) {
        ASSERT_TRUE(IsObjectOfType(m, ObjMatrix));
        // A matrix variable without a saved value is 1 x 1, never a matrix without rows, so code
        // that reads a slot after the start finds one element.
        EXPECT_EQ(MatrixOf(m)->rows, 1u);
        EXPECT_EQ(MatrixOf(m)->columns, 1u);
    }
    for (TVexaObj *l : system->listVars)
        EXPECT_TRUE(IsObjectOfType(l, ObjList));
    // Compares pointers: after the start `ans` is the shared zero object itself, not a new real
    // with the value 0.
    EXPECT_EQ(system->ans, StaticZero());
    ASSERT_TRUE(IsObjectOfType(system->rpnAns, ObjList));
    EXPECT_EQ(system->settings.historyCount, 0u);
    // The "settings" record was written for the next start.
    EXPECT_EQ(FileBytes("settings").size(), 84u);
}

TEST_F(SystemObject, DigitsFollowTheHomeFormat)
{
    // Format 0 gives 11 for a setting of 8 as well as of 2. The other formats give back the
    // setting: format 1 with 2 gives 2, format 3 with 11 gives 11. GetDigits needs nothing but
    // these two fields, so the test does without Start.
    struct Case {
        std::uint32_t format, digits;
        int want;
    } const cases[] = {{0, 8, 11}, {0, 2, 11}, {1, 2, 2}, {2, 0, 0}, {3, 11, 11}};
    for (const Case &c : cases) {
        system->settings.format = c.format;
        system->settings.digits = c.digits;
        EXPECT_EQ(system->GetDigits(), c.want) << c.format << "/" << c.digits;
    }
}

TEST_F(SystemObject, ReadsCalcSettingsAtStart)
{
    TCalcSettings saved = DefaultCalcSettings();
    saved.separator = 4;
    saved.angle = 1;
    saved.format = 1;
    saved.digits = 3;
    TBcdReal five{};
    IntToReal(5, &five);
    saved.realVars[0] = PackCompactReal(&five);
    // The count must agree with the chunks appended after the settings image; here one history
    // entry, the real 77, follows the record.
    saved.historyCount = 1;
    Bytes file = ImageBytes(saved);
    AppendChunk(file, FlatBytes(NewRealFromInt(77, false)));
    WriteFile("calc.settings", file);
    system->Start(false);
    EXPECT_EQ(system->GetAngleMode(), 1);
    EXPECT_EQ(system->GetNumberFormat(), 1);
    EXPECT_EQ(system->GetDigits(), 3);
    EXPECT_EQ(RealOf(system->realVars[0]), 5.0);
    EXPECT_EQ(RealOf(system->history[0]), 77.0);
    // The history entry 77 is not taken over as the last answer, which still starts as the shared
    // zero.
    EXPECT_EQ(system->ans, StaticZero());
}

TEST_F(SystemObject, ResetIgnoresCalcSettingsAndDeletesCasSettings)
{
    TCalcSettings saved = DefaultCalcSettings();
    saved.separator = 4;
    WriteFile("calc.settings", ImageBytes(saved));
    WriteFile("cas.settings", Bytes(12, 1));
    system->Start(true);
    // The file holds 4, so a 0 here shows that its settings were not applied, while the file
    // itself is left in the folder.
    EXPECT_EQ(system->settings.separator, 0u);
    EXPECT_FALSE(std::filesystem::exists(PathOf("cas.settings")));
    EXPECT_TRUE(std::filesystem::exists(PathOf("calc.settings")));
}

TEST_F(SystemObject, SavedVariablesComeBack)
{
    system->Start(false);
    TBcdReal value{};
    DoubleToReal(2.0 / 3.0, &value);
    TVexaObj *third = NewRealObject(&value, 0, true);
    // A slot owns one reference to its object. The new value is retained and the old one released
    // before the pointer is overwritten; without the release the old object would leak.
    RetainObject(third);
    ReleaseObjectRef(system->realVars[25]);
    system->realVars[25] = third;
    TBcdComplex z{};
    IntToReal(1, &z.re);
    IntToReal(-2, &z.im);
    TVexaObj *complex = NewComplexObject(&z, 0);
    RetainObject(complex);
    ReleaseObjectRef(system->complexVars[3]);
    system->complexVars[3] = complex;
    system->SaveAll();

    // Reads back through a second system, so the values checked can only have come from the files
    // SaveAll wrote and not from the memory of the first.
    auto other = NewSystem();
    other->Start(false);
    // Rounded to 12 digits on the way.
    EXPECT_DOUBLE_EQ(RealOf(other->realVars[25]), 0.666666666667);
    TBcdComplex back{};
    ASSERT_TRUE(GetComplexValue(other->complexVars[3], &back));
    EXPECT_EQ(RealToDouble(&back.re), 1.0);
    EXPECT_EQ(RealToDouble(&back.im), -2.0);
}

// The received fields differ from the defaults, so each check below tells whether a field was
// taken, cut to some of its bits, or left alone.
TEST_F(SystemObject, ApplyCalcSettingsCopiesOnlyItsFields)
{
    system->Start(false);
    TCalcSettings received = DefaultCalcSettings();
    received.displayLevel = 290;
    received.separator = 9;
    received.complexFlags = 0xFF;
    received.angle = 1;
    received.format = 2;
    received.digits = 4;
    received.language = 3;
    received.theme = 0xFF;
    received.homeFlags = 0xFFFFFFFF;
    received.fontSize = 5;
    received.bits = -16;
    received.base = 3;
    received.clockDisplay = 0xFF;
    received.casMode = 1;
    received.clockOffset = 99;
    received.historyCount = 7;
    TBcdReal four{};
    IntToReal(4, &four);
    received.realVars[1] = PackCompactReal(&four);
    received.complexVars[0][1] = PackCompactReal(&four);

    // The second argument is true and the real variable 1 arrives; the third is false and the
    // complex variables stay as they were. An accepted record is answered with a reference to that
    // same record.
    const TCalcSettings &answer = system->ApplyCalcSettings(received, true, false);
    EXPECT_EQ(&answer, &received);
    const TCalcSettings &s = system->settings;
    EXPECT_EQ(s.separator, 9u);
    // Of the 0xFF received the two low bits are taken, giving 3.
    EXPECT_EQ(s.complexFlags, 3u);
    EXPECT_EQ(s.angle, 1u);
    EXPECT_EQ(s.format, 2u);
    EXPECT_EQ(s.digits, 4u);
    EXPECT_EQ(s.language, 3u);
    // 0xFF arrives and 9 results: 1 is the received dark bit and 8 was set before.
    EXPECT_EQ(s.theme, 9u) << "only the dark bit; the accent stays";
    EXPECT_EQ(s.homeFlags, 0x1DCu | (DefaultCalcSettings().homeFlags & ~0x1DCu))
        << "bits 2, 3, 4, 6, 7 and 8 received, the others kept";
    EXPECT_EQ(s.fontSize, 5u);
    EXPECT_EQ(s.bits, -16);
    EXPECT_EQ(s.base, 3u);
    // Six low bits are taken: 0xFF & 0x3F is 0x3F.
    EXPECT_EQ(s.clockDisplay, 0x3Fu);
    // This field and the next three arrived as 290, 1, 99 and 7 and are not applied. The history
    // count in particular stays 0, as the record alone brings no history entries with it.
    EXPECT_EQ(s.displayLevel, 257u);
    EXPECT_EQ(s.casMode, 0u);
    EXPECT_EQ(s.clockOffset, 0);
    EXPECT_EQ(s.historyCount, 0u);
    EXPECT_EQ(RealOf(system->realVars[1]), 4.0);
    TBcdComplex z0{};
    ASSERT_TRUE(GetComplexValue(system->complexVars[0], &z0));
    EXPECT_EQ(RealToDouble(&z0.im), 0.0) << "complex values only when asked";

    // Another version: nothing applied, the system's own image answered.
    TCalcSettings other = received;
    other.version = 110;
    other.separator = 2;
    // The address tells the caller which case happened: `received` above when applied, the
    // system's own settings when the version does not match. The separator stays 9 and does not
    // become 2.
    EXPECT_EQ(&system->ApplyCalcSettings(other, true, true), &system->settings);
    EXPECT_EQ(system->settings.separator, 9u);
}

TEST_F(SystemObject, SeparatorFourMakesTheDecimalMarkAComma)
{
    system->Start(false);
    TBcdReal value{};
    DoubleToReal(1.5, &value);
    char16_t text[FormatRealBufferSize];
    EXPECT_EQ(Narrow(FormatRealDefault(&value, text)), "1.5");
    // The formatter reads the setting at each call, so a change of the field takes effect without
    // a further step.
    system->settings.separator = 4;
    EXPECT_EQ(Narrow(FormatRealDefault(&value, text)), "1,5");
    EXPECT_EQ(CurrentLanguageSettings().decimalMarkSetting, 4);
    EXPECT_EQ(DecimalMarkOfSetting(4), u',');
    // With a comma as decimal mark, a comma between list items would make {1,5} ambiguous; setting
    // 4 therefore separates items with a semicolon.
    EXPECT_EQ(ListSeparatorOfSetting(4), u';');
    EXPECT_EQ(CurrentQualifierMark(), u',');
}

TEST_F(SystemObject, FormatKilobytes)
{
    system->Start(false);
    struct Case {
        std::int64_t bytes;
        // The unit is 1024 bytes. Below one unit two decimals are shown, 512 / 1024 as 0.50; from
        // one unit on there is one, 1536 / 1024 as 1.5. Zero and negative counts both give 0KB.
        const char *want;
    } const cases[] = {{0, "0KB"}, {-5, "0KB"}, {512, "0.50KB"}, {1536, "1.5KB"}, {1024, "1.0KB"}, {10240, "10.0KB"}};
    for (const Case &c : cases) {
        // The four extra units leave room for the KB suffix after the longest number text.
        char16_t text[FormatRealBufferSize + 4];
        EXPECT_EQ(Narrow(FormatKilobytes(text, c.bytes)), c.want) << c.bytes;
    }
}

// Fields are changed directly and read through free functions and service tables that take no
// system argument. This is how code below the system layer reaches it.
TEST_F(SystemObject, LowerLayersReadTheCurrentSystem)
{
    system->Start(false);
    system->settings.clockOffset = 3600;
    system->settings.dateOffset = -2;
    EXPECT_EQ(ClockOffset(), 3600);
    EXPECT_EQ(DateOffset(), -2);
    system->settings.theme |= 1;
    system->settings.themeColours[4] = 0x1234;
    system->settings.fontSize = 2;
    system->shift = 1;
    system->lowerCase = 1;
    EXPECT_TRUE(IsDarkTheme());
    EXPECT_EQ(ThemeColour(4), 0x1234);
    EXPECT_EQ(SystemTextSize(), 2);
    // The two separate fields are joined into one set of flags.
    EXPECT_EQ(UiServices().keyboardState(), kKeyboardShift | kKeyboardLowerCase);
    EXPECT_EQ(SystemMenu(), &system->menu);
    // The slot is the variable's own place in the system, so a write through it changes the
    // variable. Index 26 is the last real slot, and 27 gives null, which a caller has to check
    // for.
    TVexaObj **slot = EvalServices().homeVarSlot(26);
    EXPECT_EQ(slot, &system->realVars[26]);
    EXPECT_EQ(EvalServices().complexVarSlot(9), &system->complexVars[9]);
    EXPECT_EQ(EvalServices().homeVarSlot(27), nullptr);
}

TEST_F(SystemObject, LinkProtocolVersion)
{
    EXPECT_EQ(GetLinkProtocolVersion(), 1);
    SetLinkProtocolVersion(2);
    // Before the start the setter has no effect and the getter answers 1; after it the same call
    // sets 2.
    EXPECT_EQ(GetLinkProtocolVersion(), 1);
    system->Start(false);
    EXPECT_EQ(GetLinkProtocolVersion(), 1);
    SetLinkProtocolVersion(2);
    EXPECT_EQ(GetLinkProtocolVersion(), 2);
    EXPECT_FALSE(system->CanSend());
    // 33554432 is 32 * 1024 * 1024.
    EXPECT_EQ(system->GetFreeMemory(), 33554432u);
}

TEST_F(SystemObject, StartThenDestructionLeaksNothing)
{
    // A file full of content, started twice over (the second start drops
    // what the first read), then destroyed; the guard and LeakSanitizer
    // check that nothing stays.
    CSystem &a = *system;
    a.Start(false);
    // These counts match the slots filled below, two of the history and one of the RPN stack.
    a.settings.historyCount = 2;
    a.settings.rpnCount = 1;
    for (TVexaObj **slot : {&a.history[0], &a.history[1], &a.rpnStack[0]}) {
        *slot = NewList2(NewStringFromText(u"x", -1, false), NewRealFromInt(1, false));
        RetainObject(*slot);
    }
    // This record comes from new, while the blocks below come from malloc and calloc. The system
    // takes them all over and releases them, so a field set here needs the allocator its release
    // expects.
    a.savedView = new TSavedView{2, 0};
    a.clipboard = static_cast<TClipboardRecord *>(std::malloc(sizeof(TClipboardRecord)));
    *a.clipboard = TClipboardRecord{0, 0, 4, static_cast<std::uint8_t *>(std::calloc(4, 1))};
    a.userVarCount = 1;
    a.userVars = static_cast<TUserVar *>(std::calloc(1, sizeof(TUserVar)));
    // The table is zeroed by calloc, so the unit after 'v' already ends the name.
    a.userVars[0].name[0] = u'v';
    a.userVars[0].value = NewRealFromInt(3, false);
    RetainObject(a.userVars[0].value);
    a.poll = TByteBlock{8, static_cast<std::uint8_t *>(std::calloc(8, 1))};
    a.pollAnswers = TByteBlock{8, static_cast<std::uint8_t *>(std::calloc(8, 1))};
    a.chatMessages[0] = static_cast<char16_t *>(std::calloc(2, 2));
    a.SaveAll();
    a.Start(false);
    a.Start(false);
    // One variable, not two or three: each start replaces the table with what the file holds and
    // does not append to it.
    EXPECT_EQ(a.userVarCount, 1);
    EXPECT_NE(a.clipboard, nullptr);
    // The reference `a` is dangling from here on, so the checks that follow use globals and free
    // functions.
    system.reset();
    EXPECT_EQ(g_system, nullptr);
    EXPECT_EQ(ClockOffset(), 0) << "the host keeps no pointer into a destroyed system";
}

TEST_F(SystemObject, CasContextComesFromTheBinding)
{
    // The hooks are lambdas without captures, so what they record must be static. Both are reset
    // by hand, because statics keep their values when the test is run again in one process.
    static int live = 0;
    static std::vector<std::pair<void *, bool>> radians;
    live = 0;
    radians.clear();
    TCasContextHooks hooks;
    hooks.create = []() -> void * { ++live; return new int(0); };
    hooks.destroy = [](void *c) { --live; delete static_cast<int *>(c); };
    hooks.setRadians = [](void *c, bool r) { radians.emplace_back(c, r); };
    // The installed hooks are kept for the end. They go back after system.reset(), so that the
    // context made by the test's create is also released by the test's destroy.
    const TCasContextHooks binding = CasContextHooks();
    SetCasContextHooks(hooks);
    system->Start(false);
    EXPECT_EQ(live, 1);
    system->CreateCasContext();
    // The start has already made a context; a further call still leaves one alive.
    EXPECT_EQ(live, 1);
    // The start sets the angle of the first app; only the change counts here.
    radians.clear();
    system->SetAngleMode(1);
    EXPECT_EQ(system->settings.angle, 1u);
    // One angle change calls the hook twice, first with the system's context and then with null,
    // so a hook must cope with a null context. Angle 1 is passed on as radians = false.
    ASSERT_EQ(radians.size(), 2u);
    EXPECT_EQ(radians[0], std::make_pair(system->casContext, false));
    // The cast gives the pair the element type of the vector; a plain nullptr would make a pair of
    // another type.
    EXPECT_EQ(radians[1], std::make_pair(static_cast<void *>(nullptr), false));
    system.reset();
    EXPECT_EQ(live, 0);
    SetCasContextHooks(binding);
}


// Values out of their ranges, as a damaged calc.settings may hold them,
// still give a number text.
TEST_F(SystemObject, OutOfRangeSettingsStillFormat)
{
    system->Start(false);
    TBcdReal value{};
    DoubleToReal(-1234.5678, &value);
    for (std::uint32_t format : {6u, 7u, 8u, 0xFFFFFFFFu})
        for (std::uint32_t digits : {12u, 15u, 16u, 0xFFFFFFFFu}) {
            system->settings.format = format;
            system->settings.digits = digits;
            // Gives separators out of range too: 42, 49, 56 and, as the unsigned product wraps,
            // 0xFFFFFFF9. The exact text is left open; it has to be non-empty and fit the usual
            // buffer.
            system->settings.separator = format * 7;
            char16_t text[FormatRealBufferSize];
            FormatRealDefault(&value, text);
            EXPECT_FALSE(Narrow(text).empty()) << format << "/" << digits;
        }
}

} // namespace
