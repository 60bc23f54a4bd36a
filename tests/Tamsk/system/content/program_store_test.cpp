/*
 * Tests a single CProgram against its file: compiling a text builds the name table and the values,
 * and the file holds them as chunks in the order table, variable values, text. The tests follow a
 * program through Init, SetText, loading on demand, Close and Delete, and compare its state with
 * the bytes on disk. Init with true starts a new program and writes it at once, while with false
 * it takes up an existing file and reads the rest when something asks for it. The fixture's system
 * must be started first, as it receives the line and the deferred report of a syntax error.
 */
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/language/programs/program_syntax_error.h"
#include "Tamsk/ui/popups/message_box.h"
#include "tests/Tamsk/system/core/system_fixture.h"
#include "tests/support/eval_time_limit_scope.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

class ProgramStore : public SystemTest {
protected:
    void SetUp() override
    {
        SystemTest::SetUp();
        system->Start(false);
    }
};

// One exported variable, one private variable and one exported function, so that the markers and
// the order of the table show.
constexpr std::u16string_view kExample = u"EXPORT A1:=5; B1:=2; EXPORT FA(X) BEGIN RETURN X; END;";

// Splits a file into its chunks, each a four-byte length, lowest byte first, and then that many
// bytes. A chunk that claims more bytes than are left ends the loop and is not returned, so the
// tests count complete chunks.
std::vector<Bytes> Chunks(const Bytes &file)
{
    std::vector<Bytes> out;
    std::size_t at = 0;
    while (at + 4 <= file.size()) {
        // The top byte is made unsigned before the shift; as an int, a value of 128 or more would
        // be shifted into the sign bit. Bytes 12, 0, 0, 0 give 12.
        const std::uint32_t n = file[at] | file[at + 1] << 8 | file[at + 2] << 16 | std::uint32_t(file[at + 3]) << 24;
        at += 4;
        if (at + n > file.size())
            break;
        out.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
    return out;
}

// Lists the table's texts, two per entry. An empty second text is still a text, so only a null
// pointer ends the loop.
std::vector<std::u16string> Texts(const CProgram &p)
{
    std::vector<std::u16string> out;
    for (int t = 0; const char16_t *text = p.GetExportName(t, 0); ++t)
        out.emplace_back(text);
    return out;
}

TEST_F(ProgramStore, TheExampleProgramsNameTableAndFile)
{
    CProgram p;
    p.Init(u"P", true, nullptr, 0);
    EXPECT_EQ(Chunks(FileBytes("P.vexaprgm")).size(), 2u) << "an empty program is written at once";
    ASSERT_TRUE(p.SetText(DupText(kExample), false, false));
    EXPECT_EQ(p.VarCount(), 2u);
    EXPECT_EQ(p.FunctionCount(), 1u);
    EXPECT_EQ(p.ViewCount(), 0u);
    EXPECT_EQ(p.KeyCount(), 0u);
    // The first text of each pair is a marker and the name: 1 for the exported A1 and FA, 0 for
    // the private B1. The second is empty, as neither a view nor a key is involved.
    const std::vector<std::u16string> expected{u"1A1", u"", u"0B1", u"", u"1FA", u""};
    EXPECT_EQ(Texts(p), expected);
    EXPECT_EQ(p.CountExportedVars(), 1);
    EXPECT_EQ(RealOf(*p.ValueSlot(0)), 5.0);
    EXPECT_EQ(RealOf(*p.ValueSlot(1)), 2.0);
    EXPECT_EQ(p.ExportedFunctionIndex(u"FA"), 0);
    EXPECT_EQ(p.ExportedFunctionIndex(u"fa"), -1);
    char16_t marker = 0;
    // Private variables are found as well; the marker tells the caller which kind it got.
    EXPECT_EQ(p.FindVariable(u"B1", &marker), 1);
    EXPECT_EQ(marker, u'0');

    const std::vector<Bytes> chunks = Chunks(FileBytes("P.vexaprgm"));
    // The function has no chunk of its own, since it is compiled from the text again. Unlike a
    // note's file, the text chunk includes the terminator.
    ASSERT_EQ(chunks.size(), 4u) << "table, A1, B1, text";
    EXPECT_EQ(chunks[0], Bytes(p.Table(), p.Table() + p.TableUsed()));
    EXPECT_EQ(chunks[3], Utf16LeBytes(kExample, true));
    // SetText has already written the file, so nothing is left to save.
    EXPECT_EQ(p.Flags() & ProgramFlagChanged, 0u);
}

TEST_F(ProgramStore, SameTextKeepsValuesAndWritesNothing)
{
    {
        CProgram p;
        p.Init(u"P", true, nullptr, 0);
        ASSERT_TRUE(p.SetText(DupText(kExample), false, false));
        // The value is changed to 7 behind the text's back, so that a later load shows whether it
        // takes the stored value or runs A1:=5 again. The slot needs its own reference, hence the
        // release of the old object and the retain of the new one.
        TVexaObj **a1 = p.ValueSlot(0);
        ReleaseObjectRef(*a1);
        *a1 = NewRealFromInt(7, true);
        RetainObject(*a1);
        p.MarkChanged();
        ASSERT_EQ(p.SaveIfChanged(), 0);
    }
    const auto path = PathOf("P.vexaprgm");
    // Setting the time back a day makes a rewrite visible even if it would produce the same bytes.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(path, old);
    const Bytes before = FileBytes("P.vexaprgm");

    CProgram known;
    known.Init(u"P", false, nullptr, 0);
    EXPECT_EQ(known.Flags() & ProgramFlagLoaded, 0u);
    EXPECT_EQ(known.GetSize(), static_cast<std::int32_t>(before.size())) << "a known program is its file";
    // The table alone answers that ZZ is not exported, so the text need not be loaded. FA is in
    // the table, and asking for it loads and compiles the program.
    EXPECT_EQ(known.FindFunction(u"ZZ"), nullptr);
    EXPECT_EQ(known.Flags() & ProgramFlagLoaded, 0u) << "ZZ is not exported: nothing read";
    TVexaObj *fa = known.FindFunction(u"FA");
    ASSERT_TRUE(IsObjectOfType(fa, ObjUserFunction));
    EXPECT_EQ(RealOf(*known.ValueSlot(0)), 7.0) << "the stored value stays";
    EXPECT_EQ(std::filesystem::last_write_time(path), old) << "nothing was rewritten";
    EXPECT_EQ(FileBytes("P.vexaprgm"), before);
    EXPECT_GT(known.GetSize(), static_cast<std::int32_t>(known.TableUsed()));

    // One more variable: the table is rebuilt and every value starts again.
    const std::u16string more = std::u16string(kExample) + u" EXPORT c1:=3;";
    ASSERT_TRUE(known.SetText(DupText(more), true, true));
    EXPECT_EQ(known.VarCount(), 3u);
    EXPECT_EQ(RealOf(*known.ValueSlot(0)), 5.0);
    EXPECT_EQ(RealOf(*known.ValueSlot(1)), 3.0) << "exported ones first";
    EXPECT_NE(FileBytes("P.vexaprgm"), before);
}

// Lines count from 1. The report is a deferred action, which the test runs by hand where the event
// loop would do it. A failed compile leaves no variables but keeps the text, so that it can be
// corrected.
TEST_F(ProgramStore, SyntaxErrorsRecordTheirLine)
{
    CProgram p;
    p.Init(u"P", true, nullptr, 0);
    EXPECT_FALSE(p.SetText(DupText(u"EXPORT A1:=1;\nEXPORT B1:=2;\nEXPORT C1:=;"), false, false));
    EXPECT_EQ(system->programErrorLine, 3);
    ASSERT_NE(system->deferredAction, nullptr);
    EXPECT_EQ(p.VarCount(), 0u);
    EXPECT_NE(p.GetText(), nullptr) << "the text stays";
    system->deferredAction(system->deferredArgument);
    EXPECT_EQ(system->deferredAction, nullptr) << "the report clears itself";
    auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::u16string(box->Text()).find(u"3") != std::u16string::npos, true);
    MessageBoxOk();

    std::u16string far(2001, u'\n');
    far += u"EXPORT C1:=;";
    EXPECT_FALSE(p.SetText(DupText(far), false, false));
    EXPECT_EQ(system->programErrorLine, 2002);
    system->deferredAction(system->deferredArgument);
    EXPECT_EQ(dynamic_cast<CMessageBox *>(g_desktop->Focus()), nullptr) << "lines above 2000 are not shown";

    // Cleared by hand, so that the last check sees only what the quiet SetText does.
    system->programErrorLine = 0;
    system->deferredAction = nullptr;
    EXPECT_FALSE(p.SetText(DupText(u"EXPORT C1:=;"), true, false));
    EXPECT_EQ(system->deferredAction, nullptr) << "quiet: only written";
}

// Declarations that never end are stopped at the system's time limit: the
// program compiles, its variable keeps the value it had, and the compile
// tells the stop.
TEST_F(ProgramStore, ALoopingTopLevelEndsWithinItsBudget)
{
    // WHILE 1 never ends by itself, so without the short limit the compile would run for the full
    // normal time.
    const TEvalTimeLimitScope limit(TEvalTimeLimitScope::Short);
    CProgram p;
    p.Init(u"P", true, nullptr, 0);
    EXPECT_TRUE(p.SetText(DupText(u"LP1() BEGIN WHILE 1 DO END; END; EXPORT A1:=LP1();"), true, false));
    EXPECT_EQ(p.VarCount(), 1u);
    EXPECT_TRUE(IsObjectOfType(*p.ValueSlot(0), ObjReal));
    EXPECT_TRUE(LastProgramDeclarationsStopped());
    // The stop belongs to the last compile only: a text that ends normally clears it.
    EXPECT_TRUE(p.SetText(DupText(u"EXPORT A1:=2;"), true, false));
    EXPECT_FALSE(LastProgramDeclarationsStopped());
}

// A damaged table is dropped whole: the program starts with the bare header, and Init writes the
// empty program over the file, even though it was asked to take up an existing one.
TEST_F(ProgramStore, ATableThatOverrunsItsBytesStartsEmpty)
{
    struct Case {
        const char *what;
        Bytes table;
    };
    Bytes counts{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes unended = counts;
    unended[0] = 1;
    // The loop also takes the literal's closing NUL, so 8 bytes follow the header: the first text
    // is complete, but the second text of the entry is not there.
    for (char16_t c : u"1A1")
        unended.insert(unended.end(), {static_cast<std::uint8_t>(c), 0});
    Bytes hugeCount{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Case cases[] = {{"short", Bytes{1, 2, 3}}, {"counts past the bytes", counts},
                          {"text without its end", unended}, {"huge count", hugeCount}};
    for (const Case &c : cases) {
        Bytes file;
        AppendChunk(file, c.table);
        WriteFile("Q.vexaprgm", file);
        CProgram p;
        p.Init(u"Q", false, nullptr, 0);
        EXPECT_EQ(p.VarCount(), 0u) << c.what;
        EXPECT_EQ(p.TableUsed(), ProgramTableHeader) << c.what;
        EXPECT_EQ(Chunks(FileBytes("Q.vexaprgm")).size(), 2u) << c.what << ": the empty program is written";
    }
}

// For a view the first text holds the view's title and the second the function's name; for a key
// the first holds the key's name. K_On is found by key and not through FunctionAt, and GO1 is not
// found as a key.
TEST_F(ProgramStore, FunctionsByViewAndKey)
{
    CProgram p;
    p.Init(u"P", true, nullptr, 0);
    ASSERT_TRUE(p.SetText(DupText(u"VIEW \"Go\" GO1() BEGIN RETURN 1; END; KEY K_On() BEGIN RETURN 2; END;"), true,
                          false));
    EXPECT_EQ(p.ViewCount(), 1u);
    EXPECT_EQ(p.KeyCount(), 1u);
    const std::vector<std::u16string> expected{u"0Go", u"GO1", u"1K_On", u""};
    EXPECT_EQ(Texts(p), expected);
    EXPECT_TRUE(IsObjectOfType(p.FunctionAt(0), ObjUserFunction));
    EXPECT_EQ(p.FunctionAt(1), nullptr);
    EXPECT_TRUE(IsObjectOfType(p.FindKeyFunction(u"K_On"), ObjUserFunction));
    EXPECT_EQ(p.FindKeyFunction(u"GO1"), nullptr);
}

TEST_F(ProgramStore, ReadsTheTextOfAFileByPath)
{
    CProgram p;
    p.Init(u"P", true, nullptr, 0);
    ASSERT_TRUE(p.SetText(DupText(kExample), true, false));
    // Needs no CProgram, only the path, and has to get past the table and two values to reach the
    // text. The caller frees the result.
    char16_t *text = ReadProgramFileText(Latin1ToUtf16(PathOf("P.vexaprgm")).c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), kExample);
    std::free(text);
}

TEST_F(ProgramStore, DeleteAndClose)
{
    CProgram p;
    p.Init(u"P", true, nullptr, 0);
    ASSERT_TRUE(p.SetText(DupText(kExample), true, false));
    // Close drops what was loaded but not the table. The flags are checked before ValueSlot,
    // because that call loads the program again.
    p.Close();
    EXPECT_EQ(p.Flags(), 0u);
    EXPECT_EQ(p.VarCount(), 2u) << "the table stays known";
    EXPECT_EQ(RealOf(*p.ValueSlot(0)), 5.0) << "loaded again from the file";
    p.Delete();
    EXPECT_FALSE(std::filesystem::exists(PathOf("P.vexaprgm")));
    EXPECT_EQ(p.VarCount(), 0u);
    // An empty program counts as loaded, as there is no file left to read, and has no change
    // waiting to be saved.
    EXPECT_EQ(p.Flags(), ProgramFlagLoaded);
}

} // namespace
