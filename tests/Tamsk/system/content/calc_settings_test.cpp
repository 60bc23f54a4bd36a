/*
 * Checks the calculator settings in two layers: the fixed-size image of TCalcSettings, and
 * calc.settings, which is that image followed by chunks that each start with a 32-bit length. The
 * image tests need only plain structs, while the file tests fill a CSystem or build the bytes by
 * hand, then let ReadBack load the file into a second system for comparison. After the histories a
 * chunk is recognised by its place alone, so hand-built files keep empty chunks for absent items.
 * Counts in the image may disagree with the chunks that follow, and the reader has to correct them
 * to what it really found.
 */
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/content/calc_settings_file.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/toolboxes/wide_text.h"
#include "tests/Tamsk/system/core/system_fixture.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace {

// A file that cannot be opened gives no bytes rather than an error, so the caller asserts the size
// before it compares the content.
Bytes ReadGolden(const std::string &name)
{
    std::ifstream in(std::string(LINKDESK_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(CalcSettingsImage, DefaultImageMatchesTheGoldenFile)
{
    const Bytes golden = ReadGolden("calc_settings_default.bin");
    ASSERT_EQ(golden.size(), CalcSettingsImageSize);
    EXPECT_EQ(ImageBytes(DefaultCalcSettings()), golden);
}

// Each case sets one byte in an otherwise zero struct and expects it at one offset and zeros
// elsewhere, which catches both a moved field and two fields that overlap. The offsets also pin
// the element sizes: Z9 imaginary is 64 + 9 * 16 + 8 = 216, and theta is 224 + 26 * 8 = 432.
TEST(CalcSettingsImage, FieldsSitAtTheirOffsets)
{
    struct Case {
        const char *field;
        std::size_t offset;
        std::function<void(TCalcSettings &)> set;  // sets the field's low byte to 0xA5
    } const cases[] = {
        {"version", 0, [](TCalcSettings &s) { s.version = 0xA5; }},
        {"separator", 8, [](TCalcSettings &s) { s.separator = 0xA5; }},
        {"format", 20, [](TCalcSettings &s) { s.format = 0xA5; }},
        {"language", 28, [](TCalcSettings &s) { s.language = 0xA5; }},
        {"theme", 32, [](TCalcSettings &s) { s.theme = 0xA5; }},
        {"colour 11", 56, [](TCalcSettings &s) { s.themeColours[11] = 0xA5; }},
        {"Z0 real", 64, [](TCalcSettings &s) { s.complexVars[0][0] = 0xA5; }},
        {"Z9 imaginary", 216, [](TCalcSettings &s) { s.complexVars[9][1] = 0xA5; }},
        {"A", 224, [](TCalcSettings &s) { s.realVars[0] = 0xA5; }},
        {"theta", 432, [](TCalcSettings &s) { s.realVars[26] = 0xA5; }},
        {"seed", 440, [](TCalcSettings &s) { s.randomSeed = 0xA5; }},
        {"menu memory", 448, [](TCalcSettings &s) { s.menuMemory[0] = 0xA5; }},
        {"app count", 476, [](TCalcSettings &s) { s.appCount = 0xA5; }},
        {"home flags", 480, [](TCalcSettings &s) { s.homeFlags = 0xA5; }},
        {"history count", 484, [](TCalcSettings &s) { s.historyCount = 0xA5; }},
        {"rpn count", 488, [](TCalcSettings &s) { s.rpnCount = 0xA5; }},
        {"history flags 0", 492, [](TCalcSettings &s) { s.historyFlags[0] = 0xA5; }},
        {"rpn flags 0", 1004, [](TCalcSettings &s) { s.rpnFlags[0] = 0xA5; }},
        {"font size", 1516, [](TCalcSettings &s) { s.fontSize = 0xA5; }},
        {"plot state", 1592, [](TCalcSettings &s) { s.plotState[0] = 0xA5; }},
        {"plot state end", 1687, [](TCalcSettings &s) { s.plotState[PlotStateBytes - 1] = 0xA5; }},
        {"program catalog", 1704, [](TCalcSettings &s) { s.programCatalogOption = 0xA5; }},
        {"cas mode", 1706, [](TCalcSettings &s) { s.casMode = 0xA5; }},
        {"bits", 1707, [](TCalcSettings &s) { s.bits = static_cast<std::int8_t>(0xA5); }},
        {"base", 1708, [](TCalcSettings &s) { s.base = 0xA5; }},
        {"command keys", 1709, [](TCalcSettings &s) { s.commandKeyMode = 0xA5; }},
        {"clock offset", 1712, [](TCalcSettings &s) { s.clockOffset = 0xA5; }},
        {"date offset", 1716, [](TCalcSettings &s) { s.dateOffset = 0xA5; }},
        {"clock display", 1720, [](TCalcSettings &s) { s.clockDisplay = 0xA5; }},
        {"last byte", 1727, [](TCalcSettings &s) { s.unused1721[6] = 0xA5; }},
    };
    for (const Case &c : cases) {
        TCalcSettings s{};
        c.set(s);
        const Bytes image = ImageBytes(s);
        for (std::size_t i = 0; i < image.size(); ++i)
            ASSERT_EQ(image[i], i == c.offset ? 0xA5 : 0) << c.field << " at " << i;
    }
}

// Random bytes stand for images with meaningless field values: reading must neither reject nor
// normalise them, or the second image would differ. The fixed seed makes a failure repeatable, and
// the three surplus bytes show that input longer than the image is accepted and its tail ignored.
TEST(CalcSettingsImage, AnyImageGoesBackUnchanged)
{
    std::mt19937 random(7);
    Bytes bytes(CalcSettingsImageSize + 3);
    for (int round = 0; round < 20; ++round) {
        for (auto &b : bytes)
            b = static_cast<std::uint8_t>(random());
        TCalcSettings s{};
        ASSERT_TRUE(ReadCalcSettingsImage(bytes, s));
        EXPECT_EQ(ImageBytes(s), Bytes(bytes.begin(), bytes.begin() + CalcSettingsImageSize));
    }
    // One byte too few is refused, and the target must keep its former content rather than be half
    // filled.
    TCalcSettings untouched = DefaultCalcSettings();
    EXPECT_FALSE(ReadCalcSettingsImage(std::span(bytes).first(CalcSettingsImageSize - 1), untouched));
    EXPECT_EQ(ImageBytes(untouched), ImageBytes(DefaultCalcSettings()));
}

// The copy is on the malloc heap because the tests hand it to a system and never free it
// themselves. The size counts two bytes per unit plus the closing NUL.
char16_t *NewText(const char16_t *text)
{
    char16_t *copy = static_cast<char16_t *>(std::malloc(2 * (WStrLen(text) + 1)));
    WStrCopyN(copy, text, WStrLen(text) + 1);
    return copy;
}

// The new object is retained before the old one is released. In the other order, putting an object
// back into its own slot could free it before it is stored again.
void Put(TVexaObj *&slot, TVexaObj *obj)
{
    RetainObject(obj);
    ReleaseObjectRef(slot);
    slot = obj;
}

// An order text is a run of NUL-terminated names closed by an empty one, so the units B, 0, A, 0,
// 0 give "B|A|". Null gives an empty result. A missing closing NUL would send the loop past the
// end of the buffer.
std::u16string OrderText(const char16_t *text)
{
    std::u16string out;
    while (text && *text) {
        out += text;
        out += u'|';
        text += WStrLen(text) + 1;
    }
    return out;
}

// Runs each file test with the services installed and the fixture's system selected; ReadBack and
// FileOf supply the reading side and the hand-built files.
class CalcSettingsFile : public SystemTest {
protected:
    void SetUp() override
    {
        // The base set-up must come first, since the system selected below belongs to it.
        SystemTest::SetUp();
        InstallSystemServices();
        SelectSystem(system.get());
    }
    // A fresh system reads the file.
    std::unique_ptr<CSystem> ReadBack()
    {
        auto other = NewSystem();
        // The new system is selected before the read and stays selected afterwards, so the
        // fixture's own system is no longer the current one when the test goes on.
        SelectSystem(other.get());
        ReadCalcSettingsFile(*other);
        return other;
    }
    // The counts inside the image are not adjusted to the chunks, which is what lets a test
    // declare 500 entries and supply 130.
    Bytes FileOf(const TCalcSettings &image, const std::vector<Bytes> &chunks) const
    {
        Bytes out = ImageBytes(image);
        for (const Bytes &chunk : chunks)
            AppendChunk(out, chunk);
        return out;
    }
};

// Fills each optional part with values that differ from one another, so that a chunk read into the
// wrong slot or a list in the wrong order shows up in the checks.
TEST_F(CalcSettingsFile, EveryChunkKindRoundTrips)
{
    CSystem &a = *system;
    a.settings.separator = 4;
    a.settings.historyCount = 3;
    for (int i = 0; i < 3; ++i) {
        Put(a.history[i], NewRealFromInt(i + 1, false));
        a.settings.historyFlags[i] = 0x100u + static_cast<std::uint32_t>(i);
    }
    a.settings.rpnCount = 2;
    Put(a.rpnStack[0], NewStringFromText(u"top", -1, false));
    Put(a.rpnStack[1], NewList2(NewRealFromInt(5, false), NewRealFromInt(6, false)));
    a.savedView = new TSavedView{-1, 3};
    a.homeEntryText = NewText(u"1+2");
    a.entryHistory[0] = NewText(u"A");
    // Slot 1 stays null on purpose: the gap has to survive in the file, or "C" would come back in
    // slot 1.
    a.entryHistory[2] = NewText(u"C");
    a.clipboard = static_cast<TClipboardRecord *>(std::malloc(sizeof(TClipboardRecord)));
    *a.clipboard = TClipboardRecord{2, 1, 6, static_cast<std::uint8_t *>(std::malloc(6))};
    // Six bytes without a NUL, so the length field alone bounds the clipboard data.
    std::memcpy(a.clipboard->data, "cells!", 6);
    Put(a.ans, NewRealFromInt(42, false));
    Put(a.rpnAns, NewList2(NewRealFromInt(1, false), NewRealFromInt(2, false)));
    a.programOrder = static_cast<char16_t *>(std::calloc(6, 2));
    // Eight bytes are the four units B, 0, A, 0; the zeroed units after them serve as the empty
    // name that ends the list.
    std::memcpy(a.programOrder, u"B\0A\0", 8);
    a.noteOrder = static_cast<char16_t *>(std::calloc(3, 2));
    a.noteOrder[0] = u'N';
    a.userVarCount = 2;
    a.userVars = static_cast<TUserVar *>(std::calloc(2, sizeof(TUserVar)));
    WStrCopyN(a.userVars[0].name, u"abc", UserVarNameUnits);
    WStrCopyN(a.userVars[1].name, u"xy", UserVarNameUnits);
    Put(a.userVars[0].value, NewRealFromInt(7, false));
    Put(a.userVars[1].value, NewStringFromText(u"str", -1, false));
    a.poll = TByteBlock{10, static_cast<std::uint8_t *>(std::calloc(10, 1))};
    // Only the last byte is set, so a block cut short by one byte would be noticed.
    a.poll.bytes[9] = 9;
    a.pollAnswers = TByteBlock{9, static_cast<std::uint8_t *>(std::calloc(9, 1))};
    a.pollAnswers.bytes[0] = 1;
    a.SetStoredText(NewText(u"kept"));
    // Both flags are set so that the check can tell clearing the script mark from losing the whole
    // word.
    a.settings.homeFlags = HomeFlagScriptMark | HomeFlagTextbook;

    ASSERT_TRUE(WriteCalcSettingsFile(a));
    const Bytes written = FileBytes("calc.settings");

    auto b = ReadBack();
    EXPECT_EQ(b->settings.separator, 4u);
    EXPECT_EQ(b->settings.homeFlags, HomeFlagTextbook) << "the script mark is cleared";
    ASSERT_EQ(b->settings.historyCount, 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(RealOf(b->history[i]), i + 1);
        EXPECT_EQ(b->settings.historyFlags[i], 0x100u + static_cast<std::uint32_t>(i));
    }
    ASSERT_EQ(b->settings.rpnCount, 2u);
    EXPECT_TRUE(IsObjectOfType(b->rpnStack[0], ObjString));
    EXPECT_TRUE(IsObjectOfType(b->rpnStack[1], ObjList));
    ASSERT_NE(b->savedView, nullptr);
    EXPECT_EQ(b->savedView->app, -1);
    EXPECT_EQ(b->savedView->view, 3);
    // The menu position comes back as the byte length of the view chunk: two 32-bit words give 8
    // here, and the 3-byte chunk in the hostile files gives 3.
    EXPECT_EQ(b->menuPosition, 8u);
    EXPECT_EQ(Narrow(b->homeEntryText), "1+2");
    EXPECT_EQ(Narrow(b->entryHistory[0]), "A");
    EXPECT_EQ(b->entryHistory[1], nullptr);
    EXPECT_EQ(Narrow(b->entryHistory[2]), "C");
    ASSERT_NE(b->clipboard, nullptr);
    EXPECT_EQ(b->clipboard->kind, 2u);
    EXPECT_EQ(b->clipboard->subKind, 1u);
    ASSERT_EQ(b->clipboard->length, 6u);
    EXPECT_EQ(std::memcmp(b->clipboard->data, "cells!", 6), 0);
    EXPECT_EQ(RealOf(b->ans), 42);
    ASSERT_TRUE(IsObjectOfType(b->rpnAns, ObjList));
    EXPECT_EQ(OrderText(b->programOrder), u"B|A|");
    EXPECT_EQ(OrderText(b->noteOrder), u"N|");
    ASSERT_EQ(b->userVarCount, 2);
    EXPECT_EQ(Narrow(b->userVars[0].name), "abc");
    EXPECT_EQ(RealOf(b->userVars[0].value), 7);
    EXPECT_EQ(Narrow(b->userVars[1].name), "xy");
    EXPECT_TRUE(IsObjectOfType(b->userVars[1].value, ObjString));
    ASSERT_EQ(b->poll.size, 10u);
    EXPECT_EQ(b->poll.bytes[9], 9);
    ASSERT_EQ(b->pollAnswers.size, 9u);
    EXPECT_EQ(b->pollAnswers.bytes[0], 1);
    EXPECT_EQ(Narrow(b->storedText), "kept");

    // Written again and read once more, the file stays the same.
    ASSERT_TRUE(WriteCalcSettingsFile(*b));
    // Against the first file only the size is compared. The state after one read is the one that
    // must be stable, so the third file has to equal the second byte for byte.
    const Bytes second = FileBytes("calc.settings");
    EXPECT_EQ(second.size(), written.size());
    auto c = ReadBack();
    ASSERT_TRUE(WriteCalcSettingsFile(*c));
    EXPECT_EQ(FileBytes("calc.settings"), second);
}

// The saved view decides whether the later chunks are written at all. The entry text and ans are
// set here only to show that they are dropped with it, while both histories are still kept.
TEST_F(CalcSettingsFile, WithoutAViewTheFileEndsAfterTheHistories)
{
    CSystem &a = *system;
    a.settings.historyCount = 1;
    Put(a.history[0], NewRealFromInt(9, false));
    a.settings.rpnCount = 1;
    Put(a.rpnStack[0], NewRealFromInt(8, false));
    a.homeEntryText = NewText(u"lost");
    Put(a.ans, NewRealFromInt(3, false));
    ASSERT_TRUE(WriteCalcSettingsFile(a));
    // Taken after the write, so a change the writer makes to the settings is part of the expected
    // image.
    Bytes expected = ImageBytes(a.settings);
    AppendChunk(expected, FlatBytes(NewRealFromInt(9, false)));
    AppendChunk(expected, FlatBytes(NewRealFromInt(8, false)));
    EXPECT_EQ(FileBytes("calc.settings"), expected);

    auto b = ReadBack();
    EXPECT_EQ(b->settings.historyCount, 1u);
    EXPECT_EQ(b->homeEntryText, nullptr);
    EXPECT_EQ(b->ans, nullptr);
    EXPECT_EQ(b->programOrder, nullptr);
    EXPECT_EQ(b->noteOrder, nullptr);
    EXPECT_EQ(b->savedView, nullptr);
}

// The chunks after the histories up to the user-variable table.
std::vector<Bytes> TailUpToUserVars(std::uint32_t userVarCount)
{
    Bytes view;
    AppendU32(view, 0xFFFFFFFF);
    AppendU32(view, 0);
    Bytes count;
    AppendU32(count, userVarCount);
    // In order: view, home entry text, four entry history texts, clipboard, ans, rpnAns, program
    // order, note order and the variable count. The caller appends the record table, one value
    // chunk per variable, the poll, its answers and the stored text. Dropping an empty chunk would
    // shift the meaning of those behind it.
    return {view, {}, {}, {}, {}, {}, {}, FlatBytes(NewRealFromInt(1, false)),
            FlatBytes(NewList(1)), Utf16LeBytes(u"", true), Utf16LeBytes(u"", true), count};
}

Bytes UserVarRecords(std::initializer_list<std::u16string_view> names)
{
    Bytes out;
    for (std::u16string_view name : names) {
        // The name is cut to the field's width and gets no NUL, so a name of that length or more
        // fills the field completely; a shorter one is ended by the zero padding.
        Bytes record = Utf16LeBytes(name.substr(0, UserVarNameUnits), false);
        record.resize(UserVarRecordBytes, 0);
        std::fill(record.end() - 4, record.end(), 0xEE);  // a stale value word
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

// Each block overwrites the same file and reads it into a new system, so the blocks do not depend
// on one another.
TEST_F(CalcSettingsFile, HostileFilesReadCleanly)
{
    TCalcSettings image = DefaultCalcSettings();

    // 500 history entries declared, 130 present: 128 kept.
    {
        TCalcSettings s = image;
        s.historyCount = 500;
        std::vector<Bytes> chunks;
        for (int i = 0; i < 130; ++i)
            chunks.push_back(FlatBytes(NewRealFromInt(i, false)));
        WriteFile("calc.settings", FileOf(s, chunks));
        auto b = ReadBack();
        // The count is lowered to the capacity, and entry 127 holding 127 shows that the first 128
        // are kept in order while the last two are dropped.
        EXPECT_EQ(b->settings.historyCount, 128u);
        EXPECT_EQ(RealOf(b->history[127]), 127);
    }
    // A huge app count with two entries whose apps are missing.
    {
        TCalcSettings s = image;
        s.appCount = 0xFFFFFFFF;
        WriteFile("calc.settings", FileOf(s, {Utf16LeBytes(u"Function", true), Bytes(3, 0x41)}));
        auto b = ReadBack();
        // The declared count is replaced by the number of apps really taken, here none, and no app
        // array is left behind.
        EXPECT_EQ(b->settings.appCount, 0u);
        EXPECT_EQ(b->apps, nullptr);
    }
    // More user variables declared than the table holds, names without NUL.
    {
        std::vector<Bytes> chunks = TailUpToUserVars(1000);
        const std::u16string longName(40, u'n');
        chunks.push_back(UserVarRecords({u"first", longName}));
        chunks.push_back(FlatBytes(NewRealFromInt(11, false)));
        chunks.push_back(FlatBytes(NewRealFromInt(12, false)));
        chunks.push_back(Bytes(4, 0));            // a poll of 4 bytes is none
        chunks.push_back(Bytes(8, 1));            // answers without a poll
        chunks.push_back(Utf16LeBytes(u"end", false));
        WriteFile("calc.settings", FileOf(image, chunks));
        auto b = ReadBack();
        // The size of the record table wins over the declared 1000: two records give two
        // variables.
        ASSERT_EQ(b->userVarCount, 2);
        EXPECT_EQ(Narrow(b->userVars[0].name), "first");
        // The last unit of the field is given up for the NUL, so the 40-unit name comes back one
        // unit shorter than the field.
        EXPECT_EQ(Narrow(b->userVars[1].name), std::string(UserVarNameUnits - 1, 'n'));
        EXPECT_EQ(RealOf(b->userVars[1].value), 12);
        EXPECT_EQ(b->poll.bytes, nullptr);
        EXPECT_EQ(b->pollAnswers.bytes, nullptr);
        EXPECT_EQ(Narrow(b->storedText), "end");
    }
    // A table whose values stop early: only variables with a value stay.
    {
        std::vector<Bytes> chunks = TailUpToUserVars(3);
        chunks.push_back(UserVarRecords({u"a", u"b", u"c"}));
        chunks.push_back(FlatBytes(NewRealFromInt(1, false)));
        WriteFile("calc.settings", FileOf(image, chunks));
        auto b = ReadBack();
        // Three records but one value chunk: b and c are dropped rather than kept with null
        // values.
        EXPECT_EQ(b->userVarCount, 1);
    }
    // A chunk that overruns the file ends the reading; the rest is kept.
    {
        TCalcSettings s = image;
        s.historyCount = 2;
        Bytes file = FileOf(s, {FlatBytes(NewRealFromInt(4, false))});
        // A length of 1000 with five bytes behind it. The history count must fall from 2 to 1, as
        // it would otherwise cover an empty slot.
        AppendU32(file, 1000);
        file.insert(file.end(), 5, 0);
        WriteFile("calc.settings", file);
        auto b = ReadBack();
        EXPECT_EQ(b->settings.historyCount, 1u);
        EXPECT_EQ(RealOf(b->history[0]), 4);
        EXPECT_EQ(b->history[1], nullptr);
    }
    // Texts without NUL, an odd length, a short view record, a clipboard
    // longer than its chunk, order texts without their ends.
    {
        // Same order of places as in TailUpToUserVars. The clipboard chunk holds two zero words, a
        // length word of 0xE8 + 3 * 256 = 1000 and only two data bytes, so its length is read as
        // 2.
        std::vector<Bytes> chunks = {Bytes{1, 2, 3},
                                     Utf16LeBytes(u"AB", false),
                                     Bytes{'C', 0, 'D'},
                                     {}, {}, {},
                                     {0, 0, 0, 0, 0, 0, 0, 0, 0xE8, 3, 0, 0, 'x', 'y'},
                                     Bytes{0xFF, 0xFF},
                                     Bytes{0xFF},
                                     Utf16LeBytes(u"P", false),
                                     Utf16LeBytes(u"Q", false)};
        WriteFile("calc.settings", FileOf(image, chunks));
        auto b = ReadBack();
        EXPECT_EQ(b->savedView, nullptr);
        EXPECT_EQ(b->menuPosition, 3u);
        EXPECT_EQ(Narrow(b->homeEntryText), "AB");
        // Three bytes hold one whole unit and half of another; the half is ignored.
        EXPECT_EQ(Narrow(b->entryHistory[0]), "C");
        ASSERT_NE(b->clipboard, nullptr);
        EXPECT_EQ(b->clipboard->length, 2u);
        EXPECT_EQ(b->ans, StaticZero()) << "bad data gives 0";
        // Neither order text has a NUL in the file, so the reader has to add both the one ending
        // the name and the one ending the list.
        EXPECT_EQ(OrderText(b->programOrder), u"P|");
        EXPECT_EQ(OrderText(b->noteOrder), u"Q|");
        // Bad data for rpnAns gives a list, where ans falls back to zero.
        ASSERT_NE(b->rpnAns, nullptr);
        EXPECT_TRUE(IsObjectOfType(b->rpnAns, ObjList));
    }
    // Version 110: the default image, nothing of the chunks.
    {
        TCalcSettings s = image;
        s.version = 110;
        s.separator = 4;
        s.historyCount = 1;
        // Run with and without a chunk, so the old version is recognised from the image alone. The
        // separator and history count set above must both give way to the defaults.
        for (const std::vector<Bytes> &chunks : {std::vector<Bytes>{FlatBytes(NewRealFromInt(4, false))},
                                                 std::vector<Bytes>{}}) {
            WriteFile("calc.settings", FileOf(s, chunks));
            auto b = ReadBack();
            EXPECT_EQ(ImageBytes(b->settings), ImageBytes(DefaultCalcSettings())) << chunks.size();
            EXPECT_EQ(b->history[0], nullptr);
        }
    }
}

} // namespace
