// The command handler: one- and two-byte commands, the protocol version,
// the clock, messages of a newer version and exam mode (refusals skip the
// whole payload, so the message after one is read right), texts that end
// in their data, names cut to their field, deletes refused for a name with
// a NUL inside, scripts, and lengths no message can have.
#include "Tamsk/link/link_commands.h"
#include "Tamsk/link/link_senders.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/system/exam/exam_identity.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "tests/Tamsk/link/link_test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Drives the calculator's side of the link with raw bytes and checks its answers. A test pushes
// commands into the link's input, ProcessAll runs the handler over them and gives one result for
// each command, 1 for done and 0 for refused or malformed, and the replies gather in link.sent.
// What a command changed is then read from System(), the clock, the desktop or the event queue,
// which the tests share with the handler. A refused message is often followed by a plain hello
// (255): its answer 189 shows that reading went on at the right byte.
class LinkCommands : public LinkTest {
protected:
    void TearDown() override
    {
        // Keys that commands posted may still wait in the global queue; they are dropped before
        // the base class tears down, and a null queue is skipped.
        if (g_eventQueue)
            g_eventQueue->Clear();
        LinkTest::TearDown();
    }
    // An exam state of 1,112 bytes as the PC sends it.
    static Bytes ExamState(bool active, std::uint64_t identity, std::int64_t seconds)
    {
        // Bytes left at zero are not set by the tests. Byte 0 is the active mark, bytes 8 to 15
        // the duration and 16 to 23 the identity, both little-endian: 600 seconds is 0x258, so
        // byte 8 is 0x58 and byte 9 is 0x02.
        Bytes state(LinkExamStateBytes, 0);
        state[0] = active ? 1 : 0;
        for (int i = 0; i < 8; ++i) {
            // The signed duration is made unsigned before the shift, so a negative one would give
            // its two's complement bytes.
            state[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(seconds) >> (8 * i));
            state[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(identity >> (8 * i));
        }
        return state;
    }
    static Bytes ExamMessage(const Bytes &state)
    {
        // The length counts the state and the six clock bytes, 1112 + 6 = 1118 for a state of the
        // right size. It follows the given state, so a test can build a wrong size whose length is
        // still honest.
        Bytes m = Head(LinkExamMode, 1, static_cast<std::uint32_t>(state.size() + 6));
        m.insert(m.end(), state.begin(), state.end());
        // The clock as year after 2000, month, day, hour, minute and second: 2 January 2026,
        // 3:04:05.
        m.insert(m.end(), {26, 1, 2, 3, 4, 5});
        return m;
    }
    void BeginExam(std::uint64_t identity)
    {
        // Sets the state directly instead of over the link. endTime is an absolute time, not a
        // duration; an hour ahead keeps the exam from running out during a test.
        System().examState.active = 1;
        System().examState.identity = identity;
        System().examState.endTime = GetUnixTime() + 3600;
    }
};

TEST_F(LinkCommands, NothingPendingReadsNothing)
{
    // The hello pushed next stays unread: the handler returns 0 without taking a byte or
    // answering.
    ResetLinkEnds();
    link.Push({255});
    EXPECT_EQ(LinkProcessCommand(), 0);
    EXPECT_EQ(link.received, 0u);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(LinkCommands, HelloInformationAndVersionHandshake)
{
    link.Push({255, 250});
    EXPECT_EQ(ProcessAll(), (std::vector<int>{1, 1}));
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0], Bytes{189});
    EXPECT_TRUE(System().linkHello);
    const Bytes &info = link.sent[1];
    // 6 bytes of head and 108 of payload. The length in the head is big-endian, while the numbers
    // inside the payload are little-endian, so the two are put together in opposite orders below.
    ASSERT_EQ(info.size(), 114u);
    EXPECT_EQ(info[0], 250);
    EXPECT_EQ(BigEndian32(info, 2), 108u);
    EXPECT_EQ(info[74] | info[75] << 8 | info[76] << 16 | std::uint32_t(info[77]) << 24, 0x73312014u);
    EXPECT_EQ(info[78] | info[79] << 8, 6026);
    // Reading as a C string relies on the zero that ends the text inside its field.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&info[98])), "Vexa_Orvane");
    EXPECT_EQ(info[82], 0) << "an empty text at offset 82";

    struct Case {
        const char *name;
        int versionBefore;
        Bytes message;
        Bytes answer; // empty: none
        int versionAfter;
    };
    const Case cases[] = {
        {"1 offered to 1: no answer", 1, {253, 1, 0, 0, 0, 1, 1}, {}, 1},
        {"3 offered to 1: answered with 2", 1, {253, 1, 0, 0, 0, 1, 3}, {253, 1, 0, 0, 0, 1, 2}, 2},
        {"2 offered to 2: no answer", 2, {253, 2, 0, 0, 0, 1, 2}, {}, 2},
        {"reset", 2, {254, 1, 0, 0, 0, 0}, {253, 1, 0, 0, 0, 1, 2}, 1},
    };
    for (const Case &c : cases) {
        // Emptied for each case, so that sent[0] can only be this case's answer; the version is
        // set afresh too, which makes the cases independent of their order.
        link.sent.clear();
        SetLinkProtocolVersion(c.versionBefore);
        link.Push(c.message);
        ProcessAll();
        EXPECT_EQ(link.sent.empty() ? Bytes{} : link.sent[0], c.answer) << c.name;
        EXPECT_EQ(GetLinkProtocolVersion(), c.versionAfter) << c.name;
    }
}

TEST_F(LinkCommands, TheInformationBlockCarriesTheCalculatorsOwnVersionAndSerial)
{
    // The identity is the process's: the next test gets the usual one.
    struct TUsualIdentity {
        // A failed ASSERT returns from the test at once; a destructor puts the identity back on
        // that path as well.
        ~TUsualIdentity() { SetLinkIdentity("", LinkModelText); }
    } usual;
    char version[LinkInfoTextMax + 1];
    LinkFirmwareVersionText(version);
    EXPECT_STREQ(version, "2014.3.31-6026") << "the build code's year, month and day, then the revision";
    struct Case {
        const char *os;
        const char *serial;
        std::string sentOs, sentSerial;
    } cases[] = {
        {version, "SIM0123456789AB", version, "SIM0123456789AB"},
        {"", "", "", ""},
        // Cut to the field, which keeps its terminator.
        {"0123456789ABCDEFGH", "SERIAL-0123456789", "0123456789ABCDE", "SERIAL-01234567"},
    };
    for (const Case &c : cases) {
        // Each field has 16 bytes, 15 characters and the zero. "0123456789ABCDEFGH" has 18
        // characters and loses its last three; "SERIAL-0123456789" has 17 and loses two.
        SetLinkIdentity(c.os, c.serial);
        link.sent.clear();
        link.Push({250});
        ASSERT_EQ(ProcessAll(), std::vector<int>{1});
        ASSERT_EQ(link.sent.size(), 1u);
        const Bytes &info = link.sent[0];
        ASSERT_EQ(info.size(), 114u);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(&info[82])), c.sentOs) << c.os;
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(&info[98])), c.sentSerial) << c.serial;
        // The last byte of each field: 82 + 15 = 97 and 98 + 15 = 113. Without these zeros a full
        // version text would run on into the serial.
        EXPECT_EQ(info[97], 0);
        EXPECT_EQ(info[113], 0);
    }
}

TEST_F(LinkCommands, ClockCommandSetsTheCalculatorClock)
{
    // The year is sent as years after 2000, so 24 gives 2024.
    link.Push(ObjectMessage(LinkSetClock, 0, u"", {24, 3, 15, 10, 30, 0}));
    EXPECT_EQ(ProcessAll(), std::vector<int>{1});
    int year, month, day, hour, minute, second;
    GetDate(year, month, day);
    GetTime(hour, minute, second);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(day, 15);
    EXPECT_EQ(hour, 10);
    EXPECT_EQ(minute, 30);
    // The clock runs on after it is set to second 0, so a second may have passed by now.
    EXPECT_LE(second, 1);

    Bytes bad = ObjectMessage(LinkSetClock, 0, u"", {20, 1, 1, 1, 1, 1});
    // Bytes 8 and 9 of an object message hold its CRC; one flipped bit is enough for a mismatch.
    bad[8] ^= 1;
    link.Push(bad);
    EXPECT_EQ(ProcessAll(), std::vector<int>{0}) << "a CRC mismatch changes nothing";
    GetDate(year, month, day);
    EXPECT_EQ(year, 2024);
}

TEST_F(LinkCommands, NewerVersionShowsTheMessageAndSkipsThePayload)
{
    // The payload holds a hello byte that must not be taken for a command.
    Bytes m = Head(LinkChat, 3, 4);
    m.insert(m.end(), {255, 255, 0, 0});
    link.Push(m);
    link.Push({255});
    // One 0 for the whole newer message. Were its payload read as commands, the two 255 bytes in
    // it would add results and two more answers of 189.
    EXPECT_EQ(ProcessAll(), (std::vector<int>{0, 1}));
    ASSERT_EQ(link.sent.size(), 1u) << "only the real hello is answered";
    EXPECT_EQ(link.sent[0], Bytes{189});
    auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::u16string(box->Text()), u"Communication incompatible! Please ensure devices are up to date.");
    // Closed here so that the box does not keep the desktop's focus after the test.
    box->Close(1);
}

TEST_F(LinkCommands, ExamModeRefusesAllButInformationHelloAndTheExamMessage)
{
    BeginExam(0x1122334455667788u);
    // Counted before the commands arrive, since the queue need not be empty at this point.
    const int queued = g_eventQueue->Count();
    Bytes chat = Head(LinkChat, 1, 4);
    chat.insert(chat.end(), {255, 250, 0, 0}); // a payload that looks like commands
    link.Push({30, 249, 252, 8});
    link.Push(chat);
    link.Push({250, 255});
    // Four refusals, then the two commands an exam allows. 252 takes the byte 8 as its argument
    // even when refused; otherwise 8 would count as a fifth refused command. The chat's payload is
    // skipped in the same way.
    EXPECT_EQ(ProcessAll(), (std::vector<int>{0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(g_eventQueue->Count(), queued) << "no key was posted";
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0][0], 250);
    EXPECT_EQ(link.sent[1], Bytes{189});
    EXPECT_EQ(System().chatCount, 0);
}

TEST_F(LinkCommands, ExamMessageNeedsTheIdentityWhileAnExamRuns)
{
    const std::uint64_t stored = 0x0102030405060708u;
    BeginExam(stored);
    struct Case {
        const char *name;
        std::uint64_t identity;
        bool ends;
    };
    const Case cases[] = {
        {"another identity is ignored", 0x99, false},
        {"the stored identity ends the exam", stored, true},
    };
    for (const Case &c : cases) {
        // The state sent has its active mark at 0, which asks for the exam to end. The order of
        // the cases matters: the second needs the exam that the first left running.
        link.Push(ExamMessage(ExamState(false, c.identity, 0)));
        ProcessAll();
        EXPECT_EQ(System().examState.active == 0, c.ends) << c.name;
    }
    // 0x99 is a foreign identity only if the calculator does not compute the same value for
    // itself.
    EXPECT_NE(ComputeExamIdentity(), 0x99u);
}

TEST_F(LinkCommands, ExamMessageBeginsAnExamWithItsDurationAndClock)
{
    // Taken before the message is handled. The end time is the moment of handling plus 600, so it
    // must lie between this time and the time after handling, each plus 600.
    const std::int64_t before = GetUnixTime();
    link.Push(ExamMessage(ExamState(true, 42, 600)));
    EXPECT_EQ(ProcessAll(), std::vector<int>{1});
    EXPECT_EQ(System().examState.active, 1);
    EXPECT_EQ(System().examState.identity, 42u);
    EXPECT_GE(System().examState.endTime, before + 600);
    EXPECT_LE(System().examState.endTime, GetUnixTime() + 600);
    int year, month, day;
    GetDate(year, month, day);
    EXPECT_EQ(year, 2026);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(day, 2);

    // The report carries the state and clears the calculator's active mark.
    LinkSendExamReport();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].size(), 6u + 1112 + 6);
    // Byte 6 is the first after the head, the state's active mark. It is still 1 while the
    // calculator's own is already 0, so the state was copied before the mark was cleared.
    EXPECT_EQ(link.sent[0][6], 1) << "sent as it was";
    EXPECT_EQ(System().examState.active, 0);
}

TEST_F(LinkCommands, ExamMessagesOfImpossibleSizesAreRefused)
{
    // One byte too many, then a payload of five bytes, fewer than the clock alone takes. Both
    // carry 1 as active mark, so a message taken by mistake would show as a running exam.
    const Bytes tooLong = ExamMessage(Bytes(LinkExamStateBytes + 1, 1));
    link.Push(tooLong);
    link.Push(Bytes{LinkExamMode, 1, 0, 0, 0, 5, 1, 1, 1, 1, 1});
    link.Push({255});
    EXPECT_EQ(ProcessAll(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(System().examState.active, 0);
}

TEST_F(LinkCommands, LengthsNoMessageCanHaveAreDropped)
{
    link.Push({LinkChat, 1, 0xFF, 0xFF, 0xFF, 0xFF, 'x', 0});
    // Called once instead of through ProcessAll, which would go on to take the bytes left after
    // the head for commands.
    EXPECT_EQ(LinkProcessCommand(), 0);
    EXPECT_LE(link.received, 6u) << "nothing is read or allocated for it";
    // A payload that ends early is malformed as well.
    link.input.clear();
    // The head promises 10 bytes and only two follow.
    link.Push({LinkChat, 1, 0, 0, 0, 10, 'a', 0});
    EXPECT_EQ(LinkProcessCommand(), 0);
    EXPECT_EQ(System().chatCount, 0);
}

TEST_F(LinkCommands, TextsEndInTheirDataAndNamesAreCut)
{
    // A chat without its terminator, then one with text after the zero.
    Bytes chat = Head(LinkChat, 1, 6);
    const Bytes hi = Utf16LeBytes(u"Hi!");
    chat.insert(chat.end(), hi.begin(), hi.end());
    Bytes two = Head(LinkChat, 1, 8);
    // "ok", its zero, then an "x" that must not become part of the message.
    two.insert(two.end(), {'o', 0, 'k', 0, 0, 0, 'x', 0});
    link.Push(chat);
    link.Push(two);
    const std::u16string longName(40, u'N');
    link.Push(ObjectMessage(LinkCalcName, 0, longName, {}));
    EXPECT_EQ(ProcessAll(), (std::vector<int>{1, 1, 1}));
    ASSERT_EQ(System().chatCount, 2);
    // Compared as a set, so the test does not depend on which slot holds which message.
    const std::set<std::u16string> texts = {System().chatMessages[0], System().chatMessages[1]};
    EXPECT_EQ(texts, (std::set<std::u16string>{u"Hi!", u"ok"}));
    EXPECT_EQ(std::u16string(System().calcName), std::u16string(32, u'N'));

    link.sent.clear();
    link.Push({250});
    ProcessAll();
    ASSERT_EQ(link.sent.size(), 1u);
    // Two bytes a character after the 6-byte head: character 31 starts at offset 60 of the
    // payload, character 32 at 62.
    EXPECT_EQ(link.sent[0][6 + 60], 'N') << "the 31st character";
    EXPECT_EQ(link.sent[0][6 + 62], 'N') << "the 32nd character: the whole name the calculator took";
    EXPECT_EQ(link.sent[0][6 + 64] | link.sent[0][6 + 65], 0) << "the zero word after the field ends the name";
}

// A name with a NUL inside is not the shorter name before it.
TEST_F(LinkCommands, ADeleteWhoseNameHoldsANulDeletesNothing)
{
    context->storeNote(u"Victim", u"kept");
    // The length is given because a string made from the pointer alone would stop at the NUL and
    // name the real note.
    link.Push(ObjectMessage(LinkDeleteObjectCommand, 5, std::u16string(u"Victim\0x", 8), {}));
    link.Push(ObjectMessage(LinkDeleteObjectCommand, 5, std::u16string(u"Victim\0", 7), {}));
    EXPECT_EQ(ProcessAll(), (std::vector<int>{0, 0}));
    ASSERT_GE(System().FindNoteIndex(u"Victim"), 0);
    // The plain name does delete the note, so the NUL alone caused the refusals above.
    link.Push(ObjectMessage(LinkDeleteObjectCommand, 5, u"Victim", {}));
    EXPECT_EQ(ProcessAll(), std::vector<int>{1});
    EXPECT_LT(System().FindNoteIndex(u"Victim"), 0);
}

TEST_F(LinkCommands, ExchangeSettingsAndScripts)
{
    // Both start away from what the command sets, so the checks below cannot pass by default.
    System().settings.angle = 1;
    System().settings.homeFlags |= 1u << HomeFlagEntryShift;
    link.Push({237, 4});
    EXPECT_EQ(ProcessAll(), std::vector<int>{1});
    EXPECT_EQ(System().settings.angle, 0u);
    EXPECT_EQ(System().settings.format, 1u);
    EXPECT_EQ(System().settings.digits, 4u);
    EXPECT_EQ(System().settings.separator, 3u);
    EXPECT_EQ(System().settings.EntryMode(), 0u);

    // Standard format, a screen, then a text entry that runs past the end.
    const Bytes script = {237, 0, 252, 9, 238, 20, 'a', 0};
    // The text entry, 238 with a count of 20, has two bytes left in the script. It must not take
    // the missing 18 from the link, where the next hello waits.
    Bytes m = Head(LinkScript, 1, static_cast<std::uint32_t>(script.size()));
    m.insert(m.end(), script.begin(), script.end());
    link.Push(m);
    link.Push({255});
    EXPECT_EQ(ProcessAll(), (std::vector<int>{1, 1}));
    EXPECT_EQ(System().settings.format, 0u);
    EXPECT_TRUE(System().settings.homeFlags & HomeFlagScriptMark);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0][0], 252);
    // The screen's answer repeats the requested argument.
    EXPECT_EQ(link.sent[0][8], 9);
    EXPECT_EQ(link.sent[1], Bytes{189}) << "the message after the script is read right";
}

TEST_F(LinkCommands, ChatMessagesAndPollAnswersFromTheCalculator)
{
    LinkSendChat(nullptr);
    LinkSendChat(u"ab");
    const std::uint8_t answer[] = {1, 0, 0, 0, 9};
    LinkSendPollAnswer(answer, sizeof answer);
    ASSERT_EQ(link.sent.size(), 3u);
    EXPECT_EQ(link.sent[0], (Bytes{242, 1, 0, 0, 0, 2, 0, 0})) << "a null text is just the terminator";
    // Two characters of two bytes and the terminator make the length 6.
    EXPECT_EQ(link.sent[1], (Bytes{242, 1, 0, 0, 0, 6, 'a', 0, 'b', 0, 0, 0}));
    std::u16string name;
    int type = -1;
    // A poll answer travels as an object message with an empty name and type 0.
    EXPECT_EQ(ObjectData(link.sent[2], &name, &type), Bytes(answer, answer + sizeof answer));
    EXPECT_EQ(link.sent[2][0], 243);
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(type, 0);

    System().examState.active = 1;
    LinkSendChat(u"no");
    EXPECT_EQ(link.sent.size(), 3u) << "nothing is sent in exam mode";
    System().examState.active = 0;
}

TEST_F(LinkCommands, KeysArePosted)
{
    const int before = g_eventQueue->Count();
    link.Push({30});
    EXPECT_EQ(ProcessAll(), std::vector<int>{1});
    ASSERT_EQ(g_eventQueue->Count(), before + 1);
    // 240 takes one argument byte and keeps it in linkArgument.
    link.Push({240, 7});
    ProcessAll();
    EXPECT_EQ(System().linkArgument, 7);
}

} // namespace
