/*
 * Sends keys through the two stages of key handling. SystemKeyFilter applies Shift and Alpha and
 * either keeps the key or rewrites it to a plane code; SystemKeyDispatcher then turns the code
 * into typed text, another key or an action. What the dispatcher asks about the entry line is
 * answered by hooks that read g_entry, so a test describes the situation by assigning to it. The
 * Shift and Alpha state, the settings and the app order live in the system object and carry over
 * from key to key, so the order of calls within a test matters.
 */
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/system/apps/app_test_support.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// What the entry line and the focused window answer in a case.
struct TEntryState {
    int context = EntryContextNone;
    // Zero stands for an empty entry line: the entryEmpty hook is derived from this field, so the
    // two answers cannot disagree.
    char16_t before = 0;
    bool equationEditor = false;
};
TEntryState g_entry;

class KeyHandling : public SystemTest {
protected:
    // The queue and the hooks are in place before Start runs. The old hooks are read before they
    // are replaced, so that TearDown can restore them.
    void SetUp() override
    {
        SystemTest::SetUp();
        g_eventQueue = &m_queue;
        g_entry = TEntryState{};
        m_savedHooks = SystemKeyHooks();
        TSystemKeyHooks hooks;
        hooks.entryContext = [] { return g_entry.context; };
        hooks.entryEmpty = [] { return g_entry.before == 0; };
        hooks.charBeforeCursor = [] { return g_entry.before; };
        hooks.focusIsEquationEditor = [] { return g_entry.equationEditor; };
        SetSystemKeyHooks(hooks);
        system->Start(false);
    }
    void TearDown() override
    {
        // The system is destroyed while the queue and the test's hooks are still set. The queue
        // pointer is cleared next, because m_queue dies with the fixture.
        system.reset();
        g_eventQueue = nullptr;
        // The hooks the firmware installed are back for the tests after.
        SetSystemKeyHooks(m_savedHooks);
        SystemTest::TearDown();
    }
    TSystemKeyHooks m_savedHooks;
    // The key through the filter: its plane code, or -1 when the filter
    // kept it.
    int Filter(int key)
    {
        TQueueEntry entry;
        entry.event.type = kEventKey;
        entry.event.key = key;
        // True means that the filter consumed the key. Otherwise it has rewritten the entry in
        // place, and the plane code is read back from there.
        return SystemKeyFilter(&entry) ? -1 : entry.event.KeyCode();
    }
    // The text the dispatcher types for a plane code ("" for none).
    std::string Typed(int code, int *cursor = nullptr)
    {
        // Goes straight to the dispatcher, so Shift and Alpha play no part unless the code came
        // from Filter.
        TQueueEntry entry;
        entry.event.type = kEventKey;
        entry.event.key = code;
        bool handled = false;
        // The dispatcher types by changing the key event into a text event, so both its return
        // value and the event's type are checked. The cursor argument is left untouched when
        // nothing is typed.
        if (!SystemKeyDispatcher(&entry, &handled) || entry.event.type != kEventText)
            return "";
        if (cursor)
            *cursor = entry.event.cursor;
        return Narrow(entry.event.text);
    }

private:
    TEventQueue m_queue;
};

TEST_F(KeyHandling, ShiftThenAlphaTypesLowerCase)
{
    EXPECT_EQ(Filter(KeyShift), -1);
    EXPECT_EQ(Filter(KeyAlpha), -1);
    const int code = Filter(14);
    // The planes add up: 51 for Shift and 102 for Alpha, so key 14 becomes 167.
    EXPECT_EQ(code, 14 + 51 + 102);
    EXPECT_EQ(Typed(code), "a");
    // Both modifiers last for one key and are used up by the letter.
    EXPECT_FALSE(system->alpha);
    EXPECT_FALSE(system->shift);
}

TEST_F(KeyHandling, AlphaTwiceLocksAndAThirdUnlocks)
{
    Filter(KeyAlpha);
    EXPECT_EQ(Filter(21), 21 + 102);   // one letter, then Alpha ends
    EXPECT_EQ(Filter(21), 21);
    Filter(KeyAlpha);
    Filter(KeyAlpha);
    EXPECT_TRUE(system->alphaLock);
    // No Alpha press stands between the two letters, so the lock alone keeps the plane.
    EXPECT_EQ(Typed(Filter(21)), "G");
    EXPECT_EQ(Typed(Filter(22)), "H");
    EXPECT_EQ(Filter(KeyUp), KeyUp);   // arrows keep their plane
    EXPECT_EQ(Filter(KeyHome), KeyHome);
    Filter(KeyShift);
    EXPECT_EQ(Typed(Filter(21)), "g");   // Shift under the lock: lower case once
    Filter(KeyAlpha);
    // One press must clear the lock and the flags that go with it, after which key 21 passes
    // through unchanged.
    EXPECT_FALSE(system->alpha || system->alphaLock || system->lowerCase);
    EXPECT_EQ(Filter(21), 21);
}

TEST_F(KeyHandling, SeparatorSettingPicksDotAndCommaTexts)
{
    struct Case {
        int separator;
        bool cas;
        const char *dot;
        const char *comma;
    } cases[] = {
        {0, false, ".", ","}, {4, false, ",", ";"}, {8, false, ",", ";"},
        {9, false, ".", ","}, {4, true, ".", ","},
    };
    for (const Case &c : cases) {
        system->settings.separator = static_cast<std::uint32_t>(c.separator);
        system->casViewShown = c.cas;
        EXPECT_EQ(Typed(KeyDot), c.dot) << c.separator << c.cas;
        EXPECT_EQ(Typed(KeyComma), c.comma) << c.separator << c.cas;
    }
}

TEST_F(KeyHandling, SinTypesByEntryMode)
{
    // The bare word gets a leading space only where none precedes it: after X it is " SIN ", after
    // a space "SIN ". The forms with brackets go with cursor -1, the bare words with 0.
    struct Case {
        const char *what;
        std::uint32_t entryMode;
        bool cas;
        int context;
        char16_t before;
        const char *text;
        int cursor;
    } cases[] = {
        {"algebraic, plain", 1, false, EntryContextNone, 0, "SIN()", -1},
        {"RPN, expression after a letter", 2, false, 4, u'X', " SIN ", 0},
        {"RPN, expression after a space", 2, false, 4, u' ', "SIN ", 0},
        {"RPN, plain", 2, false, 0, u'X', "SIN()", -1},
        {"RPN, text mode", 2, false, EntryContextText, u'X', "SIN()", -1},
        {"CAS view", 1, true, EntryContextNone, 0, "sin()", -1},
    };
    for (const Case &c : cases) {
        // Plain assignment, so the other bits of homeFlags are cleared for each case.
        system->settings.homeFlags = c.entryMode << HomeFlagEntryShift;
        system->casViewShown = c.cas;
        g_entry.context = c.context;
        g_entry.before = c.before;
        // No case expects 99, so a cursor that was never written fails the check.
        int cursor = 99;
        EXPECT_EQ(Typed(KeySin, &cursor), c.text) << c.what;
        EXPECT_EQ(cursor, c.cursor) << c.what;
    }
}

TEST_F(KeyHandling, EexDropsItsOneAfterADigit)
{
    // After a digit or a point the exponent sign continues a number; after a letter or on an empty
    // line it needs a 1 in front. The equation editor gets no 1 even when the line is empty, and
    // the CAS view types a plain e.
    struct Case {
        char16_t before;
        bool editor;
        bool cas;
        const char *text;
    } cases[] = {
        {0, false, false, "1\u1D07"}, {u'2', false, false, "\u1D07"}, {u'.', false, false, "\u1D07"},
        {u'X', false, false, "1\u1D07"}, {0, true, false, "\u1D07"}, {0, false, true, "1e"},
    };
    for (const Case &c : cases) {
        g_entry.before = c.before;
        g_entry.equationEditor = c.editor;
        system->casViewShown = c.cas;
        EXPECT_EQ(Typed(KeyEex), c.text) << char(c.before);
    }
}

TEST_F(KeyHandling, ShiftHelpCyclesTheCommandKeyMode)
{
    // The presses build on each other: from mode 0 to 1, 2 and back to 0. Shift is pressed anew
    // each time because it lasts for one key.
    const int modes[] = {1, 2, 0};
    for (int mode : modes) {
        Filter(KeyShift);
        EXPECT_EQ(Filter(KeyHelp), -1);
        EXPECT_EQ(system->settings.commandKeyMode, mode);
    }
}

TEST_F(KeyHandling, XttnTypesTheIndependentVariable)
{
    system->currentApp = system->apps[AppParametric];
    EXPECT_EQ(Typed(KeyXttn), "T");
    // The same key gives the variable in lower case in the CAS view.
    system->casViewShown = 1;
    EXPECT_EQ(Typed(KeyXttn), "t");
}

TEST_F(KeyHandling, LinkCommandBringsTheNamedAppForward)
{
    // Saved before the key is sent, because the dispatcher reorders both arrays and these indices
    // then mean something else.
    const std::uint32_t position = system->appOrder[AppParametric];
    CApp *parametric = system->apps[AppParametric];
    system->menuPosition = AppParametric;
    bool handled = false;
    TQueueEntry entry;
    entry.event.type = kEventKey;
    entry.event.key = kKeyLinkCommand;
    // False together with handled set: the command is finished and no key or text is left to pass
    // on.
    EXPECT_FALSE(SystemKeyDispatcher(&entry, &handled));
    EXPECT_TRUE(handled);
    EXPECT_EQ(system->apps[0], parametric);
    EXPECT_EQ(system->appOrder[0], position);
    EXPECT_EQ(system->currentApp, parametric);
    // The app moves to the front and the others shift down, so Function is now second.
    EXPECT_EQ(system->apps[1]->Number(), AppFunction);

    const std::vector<std::uint32_t> before = Positions(*system);
    // With this menu position the same key must leave both the order and the current app as they
    // are.
    system->menuPosition = 40;
    SystemKeyDispatcher(&entry, &handled);
    EXPECT_EQ(Positions(*system), before);
    EXPECT_EQ(system->currentApp, parametric);
}

} // namespace

namespace {

TEST_F(KeyHandling, UserKeysRunInCommandKeyMode)
{
    const std::u16string source = u"KEY KA_Sin() BEGIN RETURN \"xyz\"; END; KEY K_Cos() BEGIN RETURN 23; END;";
    // One element more than the source, zeroed by calloc: the copy below writes no terminator of
    // its own.
    auto *text = static_cast<char16_t *>(std::calloc(source.size() + 1, sizeof(char16_t)));
    std::copy(source.begin(), source.end(), text);
    ASSERT_TRUE(system->currentApp->Program().SetText(text, true, false));
    // Code 123 is 21 + 102, the Alpha plane, and so reaches KA_Sin; code 22 is the unshifted key
    // of K_Cos. A key of 0 marks the row that checks the typed text instead.
    struct Case {
        int mode;
        int code;
        bool again;
        bool handled;
        int key;
        int modeAfter;
    } cases[] = {
        {1, 22, true, false, 23, 0},   // an integer result becomes the key
        {2, 123, false, true, 123, 2}, // a text result is typed; mode 2 stays
        {0, 22, true, false, 0, 0},    // without the mode the key types COS
    };
    for (const Case &c : cases) {
        // Set anew for each row, since a row may change it: mode 1 serves one key and falls back
        // to 0, while mode 2 lasts.
        system->settings.commandKeyMode = static_cast<std::uint8_t>(c.mode);
        TQueueEntry entry;
        entry.event.type = kEventKey;
        entry.event.key = c.code;
        bool handled = false;
        EXPECT_EQ(SystemKeyDispatcher(&entry, &handled), c.again) << c.code;
        EXPECT_EQ(handled, c.handled) << c.code;
        if (c.key) {
            EXPECT_EQ(entry.event.KeyCode(), c.key) << c.code;
        } else {
            EXPECT_EQ(Narrow(entry.event.text), "COS()") << c.code;
        }
        EXPECT_EQ(system->settings.commandKeyMode, c.modeAfter) << c.code;
    }
}

} // namespace
