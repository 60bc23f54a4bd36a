/*
 * Checks how the system evaluates the entry line: which value comes back, where the cursor goes
 * after an error, which message appears and when the line moves into the history. The entry line
 * and the CAS parser are replaced through their hooks, so the tests set the text and the parser's
 * answer in g_line and g_cas and read the effects there. A line that succeeds is taken and pushed
 * if the caller asks for it, while a failed one stays in place for correction.
 */
#include "Tamsk/system/core/entry_evaluation.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/popups/message_box.h"
#include "tests/Tamsk/system/core/system_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A stand-in for the entry line: its text and cursor.
struct TLine {
    std::u16string text;
    // Stays -1 until setCursor is called.
    int cursor = -1;
} g_line;

// A stand-in CAS: fails at errorByte with token, or parses.
struct TCas {
    bool ok = true;
    int errorByte = 0;
    const char *token = "";
    std::string seen;
} g_cas;

class EntryEvaluation : public SystemTest {
protected:
    void SetUp() override
    {
        SystemTest::SetUp();
        g_line = TLine{};
        g_cas = TCas{};
        m_savedLine = EntryLineHooks();
        m_savedCas = CasParseHooks();
        TEntryLineHooks hooks;
        hooks.text = [] { return static_cast<const char16_t *>(g_line.text.c_str()); };
        hooks.setCursor = [](int position) { g_line.cursor = position; };
        // Hands out a copy and empties the line, so an empty g_line.text shows that the line was
        // taken.
        hooks.takeText = [] {
            char16_t *taken = DupWideText(g_line.text.data(), static_cast<int>(2 * g_line.text.size()));
            g_line.text.clear();
            return taken;
        };
        SetEntryLineHooks(hooks);
        TCasParseHooks cas;
        cas.parse = [](void *, const char *utf8, void **, int *errorByte, const char **token) {
            g_cas.seen = utf8;
            *errorByte = g_cas.errorByte;
            *token = g_cas.token;
            return g_cas.ok;
        };
        SetCasParseHooks(cas);
        system->Start(false);
    }
    // A box left open is closed while the desktop still exists, so the base class comes last.
    void TearDown() override
    {
        CloseMessage();
        SetEntryLineHooks(m_savedLine);
        SetCasParseHooks(m_savedCas);
        SystemTest::TearDown();
    }
    // The text of the message box on show, which is then closed.
    static std::u16string CloseMessage()
    {
        auto *box = g_desktop ? dynamic_cast<CMessageBox *>(g_desktop->Focus()) : nullptr;
        if (!box)
            return u"<none>";
        // Copied first, since closing may destroy the box that owns the text.
        std::u16string text = box->Text();
        MessageBoxOk();
        return text;
    }

private:
    // The started program's own entry line and CAS parser, back after the test.
    TEntryLineHooks m_savedLine;
    TCasParseHooks m_savedCas;
};

// The cursor goes to the index of the offending character: 4 for the bracket in 1+2+) and 5 in
// 12345). Nothing enters the history.
TEST_F(EntryEvaluation, ASyntaxErrorPutsTheCursorAtIt)
{
    g_line.text = u"1+2+)";
    TVexaObj *result = system->EvaluateCommandLine(true);
    EXPECT_TRUE(IsErrorObject(result));
    EXPECT_EQ(g_line.cursor, 4);
    EXPECT_EQ(g_line.text, u"1+2+)") << "the line is unchanged";
    EXPECT_EQ(CloseMessage(), std::u16string(UiString(ErrorStringBase + ErrorObjectCode(result))));
    EXPECT_EQ(system->entryHistory[0], nullptr);

    g_line.text = u"12345)";
    ReleaseObject(system->EvaluateCommandLine(true));
    EXPECT_EQ(g_line.cursor, 5);
    CloseMessage();
}

TEST_F(EntryEvaluation, AGoodLineIsEvaluatedAndPushed)
{
    g_line.text = u"6*7";
    TVexaObj *result = system->EvaluateCommandLine(true);
    EXPECT_EQ(RealOf(result), 42.0);
    ReleaseObject(result);
    EXPECT_EQ(std::u16string(system->entryHistory[0]), u"6*7");
    EXPECT_EQ(g_line.text, u"");
    EXPECT_EQ(CloseMessage(), u"<none>");
}

TEST_F(EntryEvaluation, SequencesAndReals)
{
    g_line.text = u"1;2;3+4";
    // The last expression gives the result, 3+4 = 7. With false the line is not taken, so the next
    // call evaluates the same text again.
    TVexaObj *result = system->EvaluateCommandLineSequence(false);
    EXPECT_EQ(RealOf(result), 7.0);
    ReleaseObject(result);
    TBcdReal value = system->EvaluateCommandLineToReal(true);
    EXPECT_EQ(RealToDouble(&value), 7.0);
    EXPECT_EQ(g_line.text, u"");

    g_line.text = u"\"text\"";
    // A result that is not a real gives 0 and a message, and the line is kept although a push was
    // asked for.
    value = system->EvaluateCommandLineToReal(true);
    EXPECT_EQ(RealToDouble(&value), 0.0);
    EXPECT_EQ(CloseMessage(), std::u16string(UiString(StringInvalidInput)));
    EXPECT_EQ(g_line.text, u"\"text\"") << "nothing pushed";
}

// The parser's byte position lies past the token, so the token's length and one more are taken
// off: 3 - 1 - 1 = 1 for x+*3. At the end of input the position is used as it is, and a negative
// result becomes 0. The index counts characters, not UTF-8 bytes: the last text has 6 bytes but 4
// characters, and the answer is 2.
TEST_F(EntryEvaluation, CasParseErrorIndexRules)
{
    struct Case {
        const char *what;
        std::u16string text;
        bool ok;
        int errorByte;
        const char *token;
        int expected;
    };
    const Case cases[] = {
        {"parses", u"x+1", true, 0, "", -1},
        {"ends too early", u"x+", false, 2, "end of input", 2},
        {"token length and one", u"x+*3", false, 3, "*", 1},
        {"never below zero", u"abc", false, 1, "abc", 0},
        {"two-byte characters", u"\u00E9\u00E9+*", false, 6, "*", 2},
    };
    for (const Case &c : cases) {
        g_cas = TCas{c.ok, c.errorByte, c.token, {}};
        void *value = nullptr;
        EXPECT_EQ(CasParseErrorIndex(c.text.c_str(), &value), c.expected) << c.what;
        const char16_t *at = CasParseErrorPtr(c.text.c_str(), &value);
        EXPECT_EQ(at, c.expected < 0 ? nullptr : c.text.c_str() + c.expected) << c.what;
    }
    EXPECT_EQ(g_cas.seen, "\xC3\xA9\xC3\xA9+*");
}

TEST_F(EntryEvaluation, CheckCasCommandLine)
{
    g_line.text = u"x+*3";
    g_cas = TCas{false, 3, "*", {}};
    EXPECT_FALSE(system->CheckCasCommandLine());
    EXPECT_EQ(g_line.cursor, 1);
    EXPECT_EQ(CloseMessage(), std::u16string(UiString(StringSyntaxError)));
    // The line is not set again: the failed check left it in place, and this one pushes it.
    g_cas.ok = true;
    EXPECT_TRUE(system->CheckCasCommandLine());
    EXPECT_EQ(std::u16string(system->entryHistory[0]), u"x+*3");
    EXPECT_EQ(g_line.text, u"");
}

} // namespace
