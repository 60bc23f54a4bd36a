/*
 * Exercises poll records as bytes: creating a zeroed one, cloning received bytes after checks,
 * looking up item strings, and restoring or writing answers. Record() lays out header, page table,
 * item table and strings by hand, so tests built on it do not depend on the record writer.
 * QuizRecord() is the shared sample, which tests damage before Clone or clone intact and feed with
 * answer blocks. A fresh clone has no runtime answers; RestoreAnswers or Runtime() brings them
 * into being, and AnswersBlock writes them out.
 */
#include "Tamsk/home/messages/poll_form.h"

#include <gtest/gtest.h>

#include <functional>

#include "Tamsk/home/messages/poll_answers.h"
#include "Tamsk/home/messages/poll_form_writer.h"
#include "Tamsk/toolboxes/byte_io.h"

using tamsk::TByteReader;
using tamsk::TByteWriter;

namespace {

// One 12-byte item before its string offset is known. The choice count in a is given apart from
// strings, which must list labels first and then choices; Record() does not compare the two.
struct TItemFields {
    std::uint16_t word;
    std::uint16_t a = 0;
    std::vector<std::u16string> strings = {};
};

// A record laid out as the editor does (strings in item order), from pages
// of items given field by field.
std::vector<std::uint8_t> Record(const std::vector<std::vector<TItemFields>> &pages, std::uint8_t flags = 0)
{
    std::size_t items = 0, chars = 0;
    for (const auto &page : pages)
        for (const TItemFields &item : page) {
            ++items;
            for (const std::u16string &s : item.strings)
                chars += s.size() + 1;
        }
    // The header takes 80 bytes, a page 4, an item 12 and a UTF-16 unit 2, NULs included.
    // QuizRecord() has 3 pages, 6 items and 19 units: 80 + 12 + 72 + 38 = 202.
    std::size_t total = 80 + 4 * pages.size() + 12 * items + 2 * chars;
    std::vector<std::uint8_t> out;
    TByteWriter w(out);
    w.U32LE(0x5000);
    w.U16LE(u'P');
    w.Zeros(62);
    w.U8(static_cast<std::uint8_t>(pages.size()));
    w.U8(flags);
    w.U16LE(0);
    w.U32LE(static_cast<std::uint32_t>(total));
    w.U32LE(0);
    for (const auto &page : pages) {
        w.U8(static_cast<std::uint8_t>(page.size()));
        w.Zeros(3);
    }
    std::size_t stringAt = w.Position() + 12 * items;
    for (const auto &page : pages)
        for (const TItemFields &item : page) {
            std::size_t here = w.Position();
            w.U16LE(item.word);
            w.U16LE(item.a);
            w.U16LE(0);
            w.U16LE(0);
            // The offset counts from the start of its own item, not of the record. In QuizRecord()
            // the first item sits at 92 and its string at 164, giving 72. An item without strings
            // gets the place where the next string would go, which for the last item is the end of
            // the record.
            w.U32LE(static_cast<std::uint32_t>(stringAt - here));
            for (const std::u16string &s : item.strings)
                stringAt += 2 * (s.size() + 1);
        }
    for (const auto &page : pages)
        for (const TItemFields &item : page)
            for (const std::u16string &s : item.strings) {
                for (char16_t unit : s)
                    w.U16LE(unit);
                w.U16LE(0);
            }
    EXPECT_EQ(out.size(), total);
    return out;
}

std::uint16_t Word(TPollItemType type, std::uint16_t extra = 0)
{
    return static_cast<std::uint16_t>(type << PollItemTypeShift) | extra;
}

std::vector<std::u16string> Choices(int n) { return std::vector<std::u16string>(static_cast<std::size_t>(n), u"c"); }

// Items are numbered across pages in the table, so the radio is item 2 and the choose list item 4;
// tests that damage bytes rely on this order.
std::vector<std::uint8_t> QuizRecord()
{
    return Record({{{Word(PollLabel), 0, {u"Intro"}}},
                   {{Word(PollLabel), 0, {u"Q1"}}, {Word(PollRadio), 3, {u"a", u"b", u"c"}}},
                   {{Word(PollEditPair), 0, {}}, {Word(PollChooseList), 2, {u"x", u"y"}}, {Word(PollEdit), 0, {}}}});
}

void PutU32(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value)
{
    TByteWriter w(bytes.data() + at, 4);
    w.U32LE(value);
}

// A refused record gives an empty vector, which differs from a stub, since a stub still has four
// bytes.
std::vector<std::uint8_t> CloneBytes(const std::optional<PollForm> &form)
{
    return form ? std::vector<std::uint8_t>(form->Bytes().begin(), form->Bytes().end()) : std::vector<std::uint8_t>{};
}

} // namespace

TEST(PollForm, CreateSetsPageCountSizeAndZeroesTheRest)
{
    std::optional<PollForm> form = PollForm::Create(3, 5, 7);
    ASSERT_TRUE(form);
    std::span<const std::uint8_t> bytes = form->Bytes();
    ASSERT_EQ(bytes.size(), 80u + 12 + 60 + 14);
    TByteReader r(bytes);
    r.Seek(PollTotalSizeAt);
    EXPECT_EQ(r.U32LE(), bytes.size());
    EXPECT_EQ(bytes[PollPageCountAt], 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != PollPageCountAt && (i < PollTotalSizeAt || i >= PollTotalSizeAt + 4)) {
            ASSERT_EQ(bytes[i], 0) << i;
        }
    }
    // The page count is stored in one byte, so 255 is the most it can hold.
    EXPECT_FALSE(PollForm::Create(256, 0, 0));
    EXPECT_FALSE(PollForm::Create(-1, 0, 0));
    // The characters alone need 2 * 0x7FFFFFFF = 0xFFFFFFFE bytes, and header, pages and item add
    // 100 more.
    EXPECT_FALSE(PollForm::Create(2, 1, 0x7FFFFFFF)) << "beyond a 32-bit total size";
}

TEST(PollForm, CloneGivesStubsAndClearsTheSentMark)
{
    std::vector<std::uint8_t> answers = WritePollAnswers({0x5001, {3}, {u"x"}});
    // An odd first word, as in an answers block, gives a stub holding 1, and a zero one a stub
    // holding 0; the 200-byte input shows that extra length does not change this.
    EXPECT_EQ(CloneBytes(PollForm::Clone(answers)), (std::vector<std::uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(CloneBytes(PollForm::Clone(std::vector<std::uint8_t>(4, 0))), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(CloneBytes(PollForm::Clone(std::vector<std::uint8_t>(200, 0))), (std::vector<std::uint8_t>{0, 0, 0, 0}));

    std::vector<std::uint8_t> sent = QuizRecord();
    sent[PollFlagsAt] = PollFlagSent | PollFlagSendOnce;
    // Whatever link the bytes carry must not reach the copy: Clone zeroes the field, and
    // RuntimeIfAny() finds nothing.
    PutU32(sent, PollRuntimeLinkAt, 0xDEADBEEF);
    std::vector<std::uint8_t> received = sent;
    received.resize(sent.size() + 9, 0xAB);  // a longer message: only the record is copied
    std::optional<PollForm> copy = PollForm::Clone(received);
    ASSERT_TRUE(copy);
    std::vector<std::uint8_t> expected = sent;
    expected[PollFlagsAt] = PollFlagSendOnce;
    PutU32(expected, PollRuntimeLinkAt, 0);
    EXPECT_EQ(CloneBytes(copy), expected);
    EXPECT_FALSE(copy->RuntimeIfAny());
}

TEST(PollForm, CloneRefusesRecordsThatLeaveTheirBytes)
{
    const std::vector<std::uint8_t> good = QuizRecord();
    // If the undamaged record failed, the refusals below would pass for the wrong reason.
    ASSERT_TRUE(PollForm::Clone(good));
    const std::size_t items = 80 + 4 * 3;
    // The third item of the table, after the labels of pages 0 and 1: 92 + 24 = 116.
    const std::size_t radio = items + 2 * 12;
    struct Case {
        const char *what;
        std::function<void(std::vector<std::uint8_t> &)> damage;
    };
    // The type is the high half of an item's first byte, so 0x60 is type 6. An offset of 4 from
    // the radio at 116 lands at 120, still among the items, and 0xFFFFFFF0 added to 116 in 32 bits
    // would wrap back to 100.
    const Case cases[] = {
        {"fewer than 4 bytes", [](auto &b) { b.resize(3); }},
        {"a header cut short", [](auto &b) { b.resize(79); }},
        {"total size beyond the bytes", [](auto &b) { b.pop_back(); }},
        {"total size below the page table", [](auto &b) { PutU32(b, PollTotalSizeAt, 80 + 4 * 3 - 1); }},
        {"item table beyond the record", [](auto &b) { b[80 + 8] = 200; }},
        {"title without NUL", [](auto &b) { for (int i = 0; i < 64; ++i) b[4 + i] = 'T'; }},
        {"item type 6", [&](auto &b) { b[radio] = 0x60; }},
        {"item type 15", [&](auto &b) { b[radio] = 0xF0; }},
        {"radio of 32 choices", [&](auto &b) { b[radio + 2] = 32; }},
        {"string offset back into the tables", [&](auto &b) { PutU32(b, radio + 8, 4); }},
        {"string offset beyond the record", [&](auto &b) { PutU32(b, radio + 8, 0x7FFFFFFF); }},
        {"string offset wrapping", [&](auto &b) { PutU32(b, radio + 8, 0xFFFFFFF0); }},
        {"last string without NUL", [](auto &b) { b[b.size() - 2] = 'z'; }},
        {"more choices than strings", [&](auto &b) { b[items + 4 * 12 + 2] = 200; }},
        {"odd id", [](auto &b) { b[0] = 0x03; b[1] = 0x50; b[4] = 0; }},
    };
    for (const Case &c : cases) {
        std::vector<std::uint8_t> bad = good;
        c.damage(bad);
        // An odd first word is no failure for Clone, which returns a stub, but CheckRecord wants a
        // full record and still refuses it.
        if (std::string(c.what) == "odd id")
            EXPECT_EQ(CloneBytes(PollForm::Clone(bad)), (std::vector<std::uint8_t>{1, 0, 0, 0})) << c.what;
        else
            EXPECT_FALSE(PollForm::Clone(bad)) << c.what;
        EXPECT_FALSE(PollForm::CheckRecord(bad)) << c.what;
    }
}

TEST(PollForm, AnswerBitsOfAPageNumberAtMostThirtyTwo)
{
    struct Case {
        int first, second;
        TPollItemType secondType;
        bool kept;
    };
    // The choices of radio and check items on one page share 32 bits: 16 + 16 fits, 16 + 17 does
    // not. A choose list does not spend a bit per choice, so 31 + 40 is kept.
    const Case cases[] = {
        {16, 16, PollRadio, true}, {16, 16, PollCheck, true}, {31, 1, PollCheck, true},
        {16, 17, PollRadio, false}, {31, 2, PollCheck, false}, {31, 40, PollChooseList, true},
    };
    for (const Case &c : cases) {
        std::vector<std::uint8_t> bytes = Record({{{Word(PollLabel), 0, {u"i"}}},
                                                  {{Word(PollRadio), std::uint16_t(c.first), Choices(c.first)},
                                                   {Word(c.secondType), std::uint16_t(c.second), Choices(c.second)}}});
        EXPECT_EQ(PollForm::Clone(bytes).has_value(), c.kept) << c.first << "+" << c.second;
    }
}

TEST(PollForm, ItemStringsSkipLabelsBeforeChoices)
{
    // An item's strings are stored as first label, second label, then choices, and a counts the
    // choices alone: the radio has 4 strings but a is 2. Looking up choice 0 must therefore skip
    // one string per label flag. On a PollLabel the same flags yield no labels, and its one string
    // is the text.
    std::vector<std::uint8_t> bytes =
        Record({{{Word(PollLabel, PollItemHasLabel | PollItemHasSecondLabel | 3), 0, {u"Text"}}},
                {{Word(PollRadio, PollItemHasLabel | PollItemHasSecondLabel), 2, {u"L1", u"L2", u"c0", u"c1"}},
                 {Word(PollCheck, PollItemHasSecondLabel), 1, {u"S", u"k0"}},
                 {Word(PollEditPair, PollItemHasLabel), 0, {u"E"}}}});
    std::optional<PollForm> form = PollForm::Clone(bytes);
    ASSERT_TRUE(form);
    using S = std::optional<std::u16string>;
    struct Case {
        int page, index;
        S text, label, second, choice0, choice1;
    };
    // The last two rows ask for an item past the end of its page and for a page past the last;
    // both give no string.
    const Case cases[] = {
        {0, 0, u"Text", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {1, 0, std::nullopt, u"L1", u"L2", u"c0", u"c1"},
        {1, 1, std::nullopt, std::nullopt, u"S", u"k0", std::nullopt},
        {1, 2, std::nullopt, u"E", std::nullopt, std::nullopt, std::nullopt},
        {1, 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {2, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(form->ItemText(c.page, c.index), c.text) << c.page << "," << c.index;
        EXPECT_EQ(form->ItemLabel(c.page, c.index), c.label) << c.page << "," << c.index;
        EXPECT_EQ(form->ItemSecondLabel(c.page, c.index), c.second) << c.page << "," << c.index;
        EXPECT_EQ(form->ItemChoice(c.page, c.index, 0), c.choice0) << c.page << "," << c.index;
        EXPECT_EQ(form->ItemChoice(c.page, c.index, 1), c.choice1) << c.page << "," << c.index;
    }
    EXPECT_EQ(form->ItemAt(0, 0)->word & PollItemLineHintMask, 3);
    EXPECT_EQ(form->NumberCount(), 2);
    EXPECT_EQ(form->TextCount(), 2);
}

TEST(PollForm, RestoredAnswersNeedTheRecordsCounts)
{
    // QuizRecord: n = 2 (radio, choose list), m = 3 (edit pair, edit).
    struct Case {
        const char *what;
        std::vector<std::uint8_t> block;
        bool taken;
    };
    const Case cases[] = {
        {"matching", WritePollAnswers({7, {4, 1}, {u"1", u"2", u"x+1"}}), true},
        {"one number short", WritePollAnswers({7, {4}, {u"1", u"2", u"x+1"}}), false},
        {"one text more", WritePollAnswers({7, {4, 1}, {u"1", u"2", u"x", u"y"}}), false},
        {"texts cut off", [] {
             std::vector<std::uint8_t> b = WritePollAnswers({7, {4, 1}, {u"1", u"2", u"x+1"}});
             b.resize(b.size() - 2);
             return b;
         }(), false},
        {"numbers cut off", {7, 0, 0, 0, 2, 0, 0, 0, 4}, false},
    };
    for (const Case &c : cases) {
        std::optional<PollForm> form = PollForm::Clone(QuizRecord());
        ASSERT_TRUE(form);
        EXPECT_EQ(form->RestoreAnswers(c.block), c.taken) << c.what;
        // A refused block leaves the form unanswered, though the runtime now exists, with its
        // sizes taken from the record and not from the block.
        const TPollRuntime *runtime = form->RuntimeIfAny();
        ASSERT_TRUE(runtime) << c.what;
        ASSERT_EQ(runtime->numbers.size(), 2u);
        ASSERT_EQ(runtime->texts.size(), 3u);
        if (c.taken) {
            EXPECT_EQ(runtime->numbers, (std::vector<std::uint32_t>{4, 1}));
            EXPECT_EQ(runtime->texts[2], u"x+1");
            EXPECT_EQ(form->AnswersBlock(7), c.block) << "written back as read";
        } else {
            EXPECT_EQ(runtime->numbers, (std::vector<std::uint32_t>{0, 0})) << c.what;
            for (const auto &text : runtime->texts)
                EXPECT_FALSE(text) << c.what;
        }
        EXPECT_EQ(form->PageCount(), 3) << "the record stays: " << c.what;
    }
}

TEST(PollForm, ShortAnswerBlocksAreNotApplied)
{
    std::optional<PollForm> form = PollForm::Clone(QuizRecord());
    ASSERT_TRUE(form);
    // Four bytes hold no counts, and unlike the refusals above this one leaves no runtime behind.
    EXPECT_FALSE(form->RestoreAnswers(std::vector<std::uint8_t>{7, 0, 0, 0}));
    EXPECT_FALSE(form->RuntimeIfAny());
    std::optional<PollForm> stub = PollForm::Clone(std::vector<std::uint8_t>(4, 0));
    ASSERT_TRUE(stub);
    EXPECT_TRUE(stub->IsStub());
    // A stub has no items to hold answers, so even a well-formed block with zero counts is
    // refused.
    EXPECT_FALSE(stub->RestoreAnswers(WritePollAnswers({7, {}, {}})));
    EXPECT_EQ(stub->PageCount(), 0);
    EXPECT_FALSE(stub->ItemAt(0, 0));
}

TEST(PollForm, WrittenRecordsSurviveClone)
{
    // Seven choices make the first answer a choose list with one number, and the point becomes an
    // edit pair with two texts, so n is 1 and m is 2.
    TPollContent content{0x1234, u"Quiz", true, true, u"Go",
                         {{PollKindChoose, u"Pick", {u"a", u"b", u"c", u"d", u"e", u"f", u"g"}, true, 0},
                          {PollKindPoint, u"Where", {}, false, 0}}};
    std::optional<PollForm> written = WritePollForm(content, nullptr);
    ASSERT_TRUE(written);
    std::optional<PollForm> copy = PollForm::Clone(written->Bytes());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(std::ranges::equal(copy->Bytes(), written->Bytes()));
    EXPECT_EQ(copy->ItemChoice(1, 1, 6), u"g");
    copy->Runtime().numbers[0] = 5;
    copy->Runtime().texts[1] = u"3";
    // Text 0 was never set and is written as an empty text.
    EXPECT_EQ(copy->AnswersBlock(0x1235), WritePollAnswers({0x1235, {5}, {u"", u"3"}}));
}
