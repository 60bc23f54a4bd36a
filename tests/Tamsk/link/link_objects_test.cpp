// Objects over the link: the message layout, what each type sends (a note
// whole, with its styled form), storing received objects of every type and
// deleting them, the checks on names, settings files and app sizes (nothing
// outside the calculator's folder is ever touched), programs the firmware
// cannot compile whole refused, exam mode, and objects changed only once
// their view can be left.
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/link/link_deferred.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/link/link_senders.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/numbers/complex_matrix/matrix_complex_helpers.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "tests/Tamsk/link/link_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// Checks objects in both directions: LinkObjectData and LinkSendObject turn what the calculator
// holds into message data, and LinkReceiveObject and LinkDeleteObject change it. Most tests build
// a whole message with Receive, read the result back with DataOf and compare bytes, variables or
// files on disk. Objects whose view is open in a nested loop go through System().pendingActions
// instead; the tests then play the event loop, setting eventLoopDepth and running the queued
// callbacks by hand. Tests that switch the exam mark on switch it off again before they end.
class LinkObjects : public LinkTest {
protected:
    // Receives one object message; the handler's answer.
    int Receive(std::uint8_t type, std::u16string_view name, const Bytes &data, bool crc = true)
    {
        // With crc false the message carries a CRC that does not match its data. It goes straight
        // to the object handler, without the command loop.
        Bytes m = ObjectMessage(LinkObject, type, name, data, crc);
        return LinkReceiveObject(m.data(), m.size());
    }
    Bytes DataOf(std::u16string_view name, int type)
    {
        // A string_view need not end in a zero, hence the copy for the name. A function that
        // returns a value cannot use ASSERT, so after a failure the test goes on with whatever the
        // data holds.
        Bytes data;
        EXPECT_TRUE(LinkObjectData(std::u16string(name).c_str(), type, data)) << "type " << type;
        return data;
    }
    // Every file under the test's root, by path relative to it.
    std::set<std::string> Files() const
    {
        // A sorted set, so two listings are equal whatever order the file system gives. Folders
        // are listed too, so a new folder would show as well as a new file.
        std::set<std::string> out;
        for (const auto &e : std::filesystem::recursive_directory_iterator(Root()))
            out.insert(std::filesystem::relative(e.path(), Root()).string());
        return out;
    }
    static Bytes Flat(TVexaObj *obj)
    {
        // The object is released once its bytes are written, so callers can pass a new one without
        // keeping it. An object that something else still uses must not be passed without a
        // reference of its own.
        Bytes out(ObjectFlatSize(obj));
        FlattenObject(obj, out.data());
        ReleaseObject(obj);
        return out;
    }
    static double Real(const TVexaObj *obj)
    {
        TBcdReal value{};
        RealObjectValue(obj, &value);
        return RealToDouble(&value);
    }
};

TEST_F(LinkObjects, MessageHeadAndNameLimit)
{
    // The name's length is a single byte, and 127 characters of two bytes, 254, is the longest
    // that fits. 130 characters are therefore cut by three.
    const std::u16string name(130, u'n');
    const Bytes m = LinkObjectMessage(name.c_str(), 5, 12);
    ASSERT_EQ(m.size(), 10u + 254 + 12);
    EXPECT_EQ(m[0], 247);
    EXPECT_EQ(m[1], 1);
    // The length leaves out the six bytes up to its own end: 4 bytes of type, name length and CRC,
    // 254 of name and 12 of data make 270.
    EXPECT_EQ(BigEndian32(m, 2), 4u + 254 + 12);
    EXPECT_EQ(m[6], 5);
    EXPECT_EQ(m[7], 254) << "127 characters of the name";
    EXPECT_EQ(m[8] | m[9], 0) << "crc 0";
}

TEST_F(LinkObjects, SentDataOfEachType)
{
    System().SaveAll();
    context->storeNote(u"Memo", u"Hello");
    ASSERT_TRUE(LinkSendObject(u"Memo", 5, 1000, 0, true));
    ASSERT_EQ(link.sent.size(), 1u);
    std::u16string name;
    int type = -1;
    EXPECT_EQ(ObjectData(link.sent[0], &name, &type), Utf16LeBytes(u"Hello", true))
        << "12 bytes, the terminator included";
    EXPECT_EQ(name, u"Memo");
    EXPECT_EQ(type, 5);

    EXPECT_EQ(DataOf(u"A", 10).size(), 16u);
    EXPECT_EQ(DataOf(u"Z3", 9).size(), 32u);
    EXPECT_EQ(DataOf(u"calc.settings", 0).size() >= CalcSettingsImageSize, true);
    EXPECT_EQ(DataOf(u"Default Exam", 11).size(), 1156u);
    const Bytes app = DataOf(u"&Function", 2);
    // An app is three parts, each behind a big-endian length of four bytes. The second length
    // stands at 4 + a and the third at 8 + a + b, so the three parts and 12 bytes of lengths make
    // up the whole data.
    const std::uint32_t a = BigEndian32(app, 0);
    const std::uint32_t b = BigEndian32(app, 4 + a);
    const std::uint32_t c = BigEndian32(app, 8 + a + b);
    EXPECT_EQ(std::size_t{a} + b + c + 12, app.size());

    EXPECT_FALSE(LinkSendObject(u"Absent", 5, 1000, 0, true));
    EXPECT_FALSE(LinkSendObject(u"Absent", 6, 1000, 0, true));
    EXPECT_FALSE(LinkSendObject(u"Absent", 2, 1000, 0, true));
    // The three refused sends left nothing behind; the one message is the note's.
    EXPECT_EQ(link.sent.size(), 1u);
}

// A note goes as its file holds it: the styled form that the calculator's
// editor keeps after the text's terminator goes with the text.
TEST_F(LinkObjects, ANoteIsSentWholeWithItsTerminator)
{
    const struct {
        const char *what;
        Bytes file;
        Bytes sent;
    } cases[] = {
        {"plain", Utf16LeBytes(u"Plain", true), Utf16LeBytes(u"Plain", true)},
        {"with its styled form", Utf16LeBytes(std::u16string(u"Text\0CSW", 8), true),
         Utf16LeBytes(std::u16string(u"Text\0CSW", 8), true)},
        {"saved without a terminator", Utf16LeBytes(u"Old"), Utf16LeBytes(u"Old", true)},
        {"empty", {}, Utf16LeBytes(u"", true)},
    };
    for (const auto &c : cases) {
        // Removes the note of the case before, so that each case begins with its own file.
        System().DeleteNote(0, true);
        // Written straight to disk, past the note code, so the file can have forms such as one
        // without a terminator. The calculator learns of it from SearchNotes below.
        ASSERT_EQ(WriteCalcFile(FileKindNote, u"Memo", c.file.data(), static_cast<std::int32_t>(c.file.size()),
                                nullptr, nullptr),
                  0);
        System().SearchNotes();
        EXPECT_EQ(DataOf(u"Memo", 5), c.sent) << c.what;
        // Received back, the calculator holds the same bytes again.
        System().DeleteNote(0, true);
        ASSERT_EQ(Receive(5, u"Memo", c.sent), 1) << c.what;
        std::ifstream file(Folder() + "/Memo.vexanote", std::ios::binary);
        // Compared with the sent bytes, not with the first file: "Old" was 6 bytes on disk and
        // comes back as 8, with its terminator.
        EXPECT_EQ(Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()), c.sent) << c.what;
    }
}

TEST_F(LinkObjects, RoundTripsOfEveryType)
{
    // The source of the note case below, which is sent as Memo and received as Copy.
    context->storeNote(u"Memo", u"Some text");
    struct Case {
        int type;
        std::u16string from, to;
    };
    const Case cases[] = {
        {0, u"settings", u"settings"},  {3, u"L1", u"L4"},       {4, u"M1", u"M4"},
        {5, u"Memo", u"Copy"},          {9, u"Z1", u"Z4"},       {10, u"B", u"\u03B8"},
        {11, u"Default Exam", u"Exam2"},
    };
    // A list that differs from the default one.
    {
        TVexaObj *items[] = {NewRealFromInt(3, false), NewRealFromInt(4, false)};
        Bytes list = Flat(NewListFromItems(items, 2));
        ASSERT_EQ(Receive(3, u"L1", list), 1);
    }
    for (const Case &c : cases) {
        Bytes sent = DataOf(c.from, c.type);
        // The file holds its own name in its first 64 bytes, 32 characters. "Exam2" is written
        // over "Default Exam" and the rest is zeroed; just the low bytes are set, as the high
        // bytes of these letters are zero already. Without this the file would carry a name other
        // than the message's.
        if (c.type == 11) // the configuration's own name
            for (std::size_t i = 0; i < 32; ++i)
                sent[2 * i] = static_cast<std::uint8_t>(i < c.to.size() ? c.to[i] : 0);
        EXPECT_EQ(Receive(static_cast<std::uint8_t>(c.type), c.to, sent), 1) << "type " << c.type;
        Bytes back = DataOf(c.to, c.type);
        if (c.type == 9 || c.type == 10) {
            // A stored object's head holds its count and heap mark.
            ASSERT_EQ(back.size(), sent.size());
            // The low four bits of byte 2 must survive the trip. They are compared before the
            // three bytes are zeroed on both sides for the full comparison.
            EXPECT_EQ(back[2] & 0x0F, sent[2] & 0x0F);
            back[0] = back[1] = back[2] = sent[0] = sent[1] = sent[2] = 0;
        }
        EXPECT_EQ(back, sent) << "type " << c.type;
    }
    EXPECT_NE(System().FindExamMode(u"Exam2"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/Copy.vexanote") ||
                System().FindNoteIndex(u"Copy") >= 0);

    // A program is compiled as it arrives, and sent back as received.
    EXPECT_EQ(Receive(6, u"Prog", Utf16LeBytes(u"EXPORT P()\nBEGIN\nRETURN 7;\nEND;")), 1);
    ASSERT_NE(System().ProgramByName(u"Prog"), nullptr);
    EXPECT_EQ(DataOf(u"Prog", 6), Utf16LeBytes(u"EXPORT P()\nBEGIN\nRETURN 7;\nEND;"));

    // An app under a new name, with its note and program.
    Bytes app = DataOf(u"&Function", 2);
    const std::uint32_t a = BigEndian32(app, 0);
    // The first part with its length, taken as it is; a note and a program made here replace the
    // other two parts.
    Bytes copy(app.begin(), app.begin() + 4 + a);
    const Bytes note = Utf16LeBytes(u"About"), program = Utf16LeBytes(u"EXPORT X()\nBEGIN\nEND;");
    for (const Bytes *part : {&note, &program}) {
        const auto n = static_cast<std::uint32_t>(part->size());
        copy.insert(copy.end(), {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                                 static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
        copy.insert(copy.end(), part->begin(), part->end());
    }
    EXPECT_EQ(Receive(2, u"MyApp", copy), 1);
    CApp *mine = System().FindApp(u"MyApp");
    ASSERT_NE(mine, nullptr);
    mine->LoadNote();
    // "About" was sent without a terminator, and reading it back as a C string works because the
    // calculator added one.
    EXPECT_EQ(std::u16string(mine->Note()), u"About");
    EXPECT_EQ(std::u16string(mine->Program().GetText()), u"EXPORT X()\nBEGIN\nEND;");
}

TEST_F(LinkObjects, VariablesTakeOnlyObjectsOfTheirType)
{
    // The pointer is kept, not the value: a refused message must leave the very same object in the
    // slot.
    TVexaObj *before = *System().ListVarSlot(3);
    EXPECT_EQ(Receive(3, u"L3", Flat(NewRealFromInt(5, false))), 0) << "a real is no list";
    EXPECT_EQ(*System().ListVarSlot(3), before);
    EXPECT_EQ(Receive(3, u"L3", {1, 2, 3}), 0) << "a broken stream";

    EXPECT_EQ(Receive(10, u"\u03B8", Flat(NewRealFromInt(9, false))), 1);
    // A to Z take 0 to 25, so θ comes next.
    EXPECT_EQ(Real(System().realVars[26]), 9.0) << "θ is variable 26";
    // The variable is the sole holder; a higher count would mean that receiving kept a reference
    // it never gives up.
    EXPECT_EQ(System().realVars[26]->refCount, 1);
    EXPECT_EQ(Receive(10, u"A", Flat(NewList(0))), 0);
    EXPECT_EQ(Real(System().realVars[0]), 0.0);
}

TEST_F(LinkObjects, DeletesResetVariablesAndRemoveObjects)
{
    // Z3 and L2 get values first, so that deleting them has something to reset.
    Receive(9, u"Z3", Flat(NewComplexFromCompact(0x3FF0000000000000u, 0)));
    {
        TVexaObj *items[] = {NewRealFromInt(3, false)};
        ASSERT_EQ(Receive(3, u"L2", Flat(NewListFromItems(items, 1))), 1);
    }
    context->storeNote(u"Memo", u"x");
    EXPECT_EQ(LinkDeleteObject(u"Z3", 9), 1);
    TBcdComplex z{};
    // Variables cannot go away: a delete puts back a default value and keeps the slot filled,
    // while a note is really removed.
    ComplexObjectValue(System().complexVars[3], &z);
    EXPECT_TRUE(IsComplexZero(&z)) << "Z3 holds complex zero";
    EXPECT_EQ(LinkDeleteObject(u"L2", 3), 1);
    // Checked with ASSERT because counting the items makes sense only for a list.
    ASSERT_TRUE(IsObjectOfType(*System().ListVarSlot(2), ObjList));
    EXPECT_EQ(ListCount(*System().ListVarSlot(2)), 0) << "L2 is an empty list";
    EXPECT_EQ(LinkDeleteObject(u"Memo", 5), 1);
    EXPECT_LT(System().FindNoteIndex(u"Memo"), 0);
    // L12 names no list variable, so there is nothing to reset.
    EXPECT_EQ(LinkDeleteObject(u"L12", 3), 0);
}

TEST_F(LinkObjects, BadNamesSizesAndCrcsAreRefusedWithNothingOutsideTheFolder)
{
    // Taken before any message arrives, so a file left by any refused case shows up in the
    // comparison at the end.
    const std::set<std::string> before = Files();
    Bytes app = DataOf(u"&Function", 2);
    Bytes inconsistent = app;
    // Byte 3 is the lowest byte of the big-endian length a. The second length is then read one
    // byte too late, and the parts no longer add up to the data's size.
    inconsistent[3] += 1; // a + 1
    Bytes settings(100, 0);
    // A real exam file has 1156 bytes.
    Bytes exam(1000, 0);
    struct Case {
        const char *name;
        std::uint8_t type;
        std::u16string objectName;
        Bytes data;
        bool crc;
    };
    const Case cases[] = {
        {"a note named ../x", 5, u"../x", Utf16LeBytes(u"t"), true},
        {"a program named a/b", 6, u"a/b", Utf16LeBytes(u"t"), true},
        {"an app named ..", 2, u"..", app, true},
        {"a note named like a built-in", 5, u"SIN", Utf16LeBytes(u"t"), true},
        {"another system file", 0, u"evil", {1, 2}, true},
        {"a path as system file", 0, u"../calc.settings", settings, true},
        {"a short calc.settings", 0, u"calc.settings", settings, true},
        {"L10", 3, u"L10", Flat(NewList(0)), true},
        {"a real named AB", 10, u"AB", Flat(NewRealFromInt(1, false)), true},
        {"Z", 9, u"Z", Flat(NewRealFromInt(1, false)), true},
        {"inconsistent a, b and c", 2, u"Other", inconsistent, true},
        {"an exam file of another size", 11, u"Exam", exam, true},
        {"a CRC mismatch", 5, u"Good", Utf16LeBytes(u"t"), false},
        {"an unknown type", 7, u"Good", Utf16LeBytes(u"t"), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Receive(c.type, c.objectName, c.data, c.crc), 0) << c.name;
    // The listing covers the test's whole root, so a file that "../x" placed beside the
    // calculator's folder would be found too.
    EXPECT_EQ(Files(), before) << "no file was written anywhere";
    EXPECT_EQ(System().FindApp(u"Other"), nullptr);
}

// A program of n statements in one block, exporting Long5.
std::u16string LongProgram(int statements)
{
    std::u16string text = u"EXPORT Long5()\nBEGIN\n";
    // Each line is one statement, so the count passed in can be set exactly at the compiler's
    // bound or one above it.
    for (int i = 0; i < statements; ++i)
        text += u"  A:=A+1;\n";
    return text + u"END;";
}

// The name table's length, the first four bytes of a program file.
std::uint32_t TableLength(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    const Bytes head((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Little-endian, unlike the lengths in messages. A file that cannot be read or is too short
    // gives 0, which none of the expected lengths is.
    return head.size() < 4 ? 0 : head[0] | head[1] << 8 | head[2] << 16 | std::uint32_t{head[3]} << 24;
}

TEST_F(LinkObjects, AProgramTooLargeToCompileWholeIsRefusedAndTheHeldOneStays)
{
    const std::u16string held = u"EXPORT Long5()\nBEGIN\nRETURN 1;\nEND;";
    ASSERT_EQ(Receive(6, u"Long5", Utf16LeBytes(held)), 1);
    const std::string path = Folder() + "/Long5.vexaprgm";
    std::ifstream heldFile(path, std::ios::binary);
    // Kept to prove that the refused program did not touch the file, not even to rewrite it
    // differently.
    const Bytes heldBytes((std::istreambuf_iterator<char>(heldFile)), std::istreambuf_iterator<char>());
    ASSERT_EQ(TableLength(path), 28u) << "12 bytes of counts and the entry of Long5";

    // One block holds at most 10000 statements.
    EXPECT_EQ(Receive(6, u"Long5", Utf16LeBytes(LongProgram(10001))), 0);
    std::ifstream after(path, std::ios::binary);
    EXPECT_EQ(Bytes((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), heldBytes);
    ASSERT_NE(System().ProgramByName(u"Long5"), nullptr);
    // The program in memory must be the old one too, not just its file.
    EXPECT_EQ(std::u16string(System().ProgramByName(u"Long5")->GetText()), held);

    // The same in an app's program: the app is not made.
    const Bytes app = DataOf(u"&Function", 2);
    const std::uint32_t a = BigEndian32(app, 0);
    Bytes copy(app.begin(), app.begin() + 4 + a);
    const Bytes program = Utf16LeBytes(LongProgram(10001));
    // No note, then the program.
    for (std::uint32_t n : {0u, static_cast<std::uint32_t>(program.size())})
        copy.insert(copy.end(), {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                                 static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
    // An empty note has no bytes of its own, so the two lengths could be written back to back,
    // with the program's text after them.
    copy.insert(copy.end(), program.begin(), program.end());
    EXPECT_EQ(Receive(2, u"LongApp", copy), 0);
    EXPECT_EQ(System().FindApp(u"LongApp"), nullptr);

    // At the bound, and with a syntax error, the program is kept as sent.
    const struct {
        const char *what;
        std::u16string text;
        std::uint32_t table;
    } kept[] = {
        {"10000 statements", LongProgram(10000), 28},
        {"a syntax error", u"EXPORT Long5()\nBEGIN\nRETURN 1+;\nEND;", 12},
    };
    // All go over the same name, so each must replace the program before it. The one with the
    // syntax error keeps its text but exports nothing: its table is the 12 bytes of counts,
    // without the 16 of the entry for Long5.
    for (const auto &k : kept) {
        EXPECT_EQ(Receive(6, u"Long5", Utf16LeBytes(k.text)), 1) << k.what;
        EXPECT_EQ(std::u16string(System().ProgramByName(u"Long5")->GetText()), k.text) << k.what;
        EXPECT_EQ(TableLength(path), k.table) << k.what;
    }
}

TEST_F(LinkObjects, CalcSettingsAreAppliedWhenWhole)
{
    System().SaveAll();
    Bytes image = DataOf(u"calc.settings", 0);
    TCalcSettings settings{};
    ASSERT_TRUE(ReadCalcSettingsImage(image, settings));
    settings.digits = 7;
    // Writes into the image in place and is not told its size, so the buffer must already be a
    // full image, as the one read above is.
    WriteCalcSettingsImage(settings, image.data());
    EXPECT_EQ(Receive(0, u"calc.settings", image), 1);
    EXPECT_EQ(System().settings.digits, 7u);

    settings.version = 110;
    settings.digits = 3;
    WriteCalcSettingsImage(settings, image.data());
    EXPECT_EQ(Receive(0, u"calc.settings", image), 0) << "another version";
    // Digits is still 7, not the 3 sent, so an image of another version is not applied even in
    // part.
    EXPECT_EQ(System().settings.digits, 7u);
}

TEST_F(LinkObjects, ExamModeIgnoresObjectsAndRefusesSends)
{
    System().examState.active = 1;
    // An exam answers 1 though nothing is stored, unlike the 0 of a refusal; the note table below
    // is what shows that the object was dropped.
    EXPECT_EQ(Receive(5, u"Memo", Utf16LeBytes(u"t")), 1) << "ignored";
    EXPECT_LT(System().FindNoteIndex(u"Memo"), 0);
    EXPECT_FALSE(LinkSendObject(u"A", 10, 1000, 0, true));
    LinkSendAllContent();
    EXPECT_TRUE(link.sent.empty());
    System().examState.active = 0;
}

TEST_F(LinkObjects, OpenObjectsWaitUntilTheirViewCanBeLeft)
{
    // The note editor is shown inside a nested loop: it cannot be left now.
    System().currentView = SystemViewEntry(SystemViewNoteEditor);
    System().eventLoopDepth = 2;
    EXPECT_EQ(Receive(5, u"Later", Utf16LeBytes(u"text")), 0) << "deferred";
    EXPECT_LT(System().FindNoteIndex(u"Later"), 0);
    ASSERT_EQ(System().pendingCount, 1);

    // Still nested: the entry waits again.
    TPendingAction entry = System().pendingActions[0];
    // The entry was copied and the queue emptied before the call, because the callback may queue
    // itself again in the same slot, as it does here.
    System().pendingCount = 0;
    entry.callback(entry.argument);
    ASSERT_EQ(System().pendingCount, 1);
    EXPECT_LT(System().FindNoteIndex(u"Later"), 0);

    System().eventLoopDepth = 0;
    entry = System().pendingActions[0];
    System().pendingCount = 0;
    entry.callback(entry.argument);
    // With no loop running, the same callback leaves the editor and stores the note.
    EXPECT_GE(System().FindNoteIndex(u"Later"), 0);
    EXPECT_EQ(GetCurrentView(), SystemViewEntry(SystemViewHome)) << "the editor was left for Home";
}

TEST_F(LinkObjects, ActionsStillWaitingWhenAnExamBeginsAreDropped)
{
    context->storeNote(u"Memo", u"x");
    System().currentView = SystemViewEntry(SystemViewNoteEditor);
    System().eventLoopDepth = 2;
    EXPECT_FALSE(LinkSendObject(u"Memo", 5, 1000, 0, false)) << "queued";
    EXPECT_EQ(Receive(5, u"Later", Utf16LeBytes(u"text")), 0);
    ASSERT_EQ(System().pendingCount, 2);
    // The view could now be left, so the exam is the one thing that stops the two actions.
    System().eventLoopDepth = 0;
    System().examState.active = 1;
    // Runs the queue from the front. Each entry is copied out and the rest moved down before its
    // callback, which may itself add to the queue: with two waiting, the count drops to 1 and one
    // entry moves from slot 1 to slot 0.
    while (System().pendingCount > 0) {
        const TPendingAction entry = System().pendingActions[0];
        --System().pendingCount;
        std::memmove(System().pendingActions, System().pendingActions + 1,
                     sizeof(TPendingAction) * System().pendingCount);
        entry.callback(entry.argument);
    }
    EXPECT_TRUE(link.sent.empty());
    EXPECT_LT(System().FindNoteIndex(u"Later"), 0);
    System().examState.active = 0;
}

TEST_F(LinkObjects, AtMost254ActionsWait)
{
    // The lists' view in a nested loop makes each delete of L1 wait.
    System().currentView = SystemViewEntry(SystemViewLists);
    System().eventLoopDepth = 2;
    for (int i = 0; i < LinkDeferredMax; ++i)
        LinkDeleteObject(u"L1", 3);
    const int full = System().pendingCount;
    EXPECT_LE(full, LinkDeferredMax);
    // Up to four places may stay unused, so the test does not fix the exact number that fits.
    EXPECT_GE(full, LinkDeferredMax - 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LinkDeleteObject(u"L1", 3), 0);
    // A return of 0 is also what a deferred receive gives, so the unchanged count is the real
    // proof that the extra deletes were not queued.
    EXPECT_EQ(System().pendingCount, full) << "refused, and nothing leaks";
    // Runs them all once the view can be left.
    System().eventLoopDepth = 0;
    // Ends only because the depth is 0 by now; in a nested loop the callbacks would queue
    // themselves again.
    while (System().pendingCount > 0) {
        const TPendingAction entry = System().pendingActions[0];
        --System().pendingCount;
        std::memmove(System().pendingActions, System().pendingActions + 1,
                     sizeof(TPendingAction) * System().pendingCount);
        entry.callback(entry.argument);
    }
    EXPECT_EQ(ListCount(*System().ListVarSlot(1)), 0);
}

// An app saved on the calculator keeps a note file, empty or not; one that
// arrives with an empty note gets one too, the terminator alone, so that the
// calculator's folder holds the same files however the app came.
TEST_F(LinkObjects, AnAppArrivingWithAnEmptyNoteGetsItsNoteFile)
{
    const Bytes app = DataOf(u"&Function", 2);
    Bytes copy(app.begin(), app.begin() + 4 + BigEndian32(app, 0));
    // Eight zero bytes are two lengths of zero.
    copy.insert(copy.end(), 8, 0); // no note, no program
    ASSERT_EQ(Receive(2, u"MyApp", copy), 1);
    std::ifstream in(Folder() + "/MyApp.vexaappnote", std::ios::binary);
    ASSERT_TRUE(in) << "MyApp's note file";
    // Two zero bytes are one UTF-16 terminator. The round brackets matter: in braces the same
    // numbers would mean the bytes 2 and 0.
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), Bytes(2, 0));
}

} // namespace
