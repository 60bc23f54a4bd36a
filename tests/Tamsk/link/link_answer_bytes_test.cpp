// The exact bytes a started calculator puts on its link when a PC asks for
// its whole content and when objects are sent one by one by their names
// (found, held twice, written in another case, or not there), compared
// with the bytes recorded in data/link_answer_bytes_*.hex. How objects are
// found and listed may change; what the PC receives may not, to the byte.
//
// The calculator's folder lies under a new temporary folder each run and
// nothing of the clock goes into these answers, so the recorded bytes hold
// for every run. When the wire format changes on purpose, record them again
// with the test program itself:
//   LINKDESK_RECORD_LINK_ANSWERS=1 tests/test_link --gtest_filter='LinkAnswerBytes.*'
// (run in the build folder; it writes the files into the source tree).
#include "Tamsk/link/link_objects.h"
#include "tests/Tamsk/link/link_test_support.h"
#include "tests/Tamsk/system/core/started_calculator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char *kRecordVariable = "LINKDESK_RECORD_LINK_ANSWERS";

std::string DataPath(const char *file) { return std::string(LINKDESK_TEST_DATA_DIR) + "/" + file; }

// A name as ASCII with \uXXXX for the rest, for the recorded text.
std::string Printable(std::u16string_view name)
{
    std::string out;
    for (char16_t c : name) {
        if (c >= 0x20 && c < 0x7F && c != u'\\') {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
        out += escaped;
    }
    return out;
}

// One request and the messages it put on the link, 32 bytes a line.
void Describe(std::ostringstream &out, const std::string &request, const std::vector<Bytes> &messages)
{
    out << "request " << request << ": " << messages.size() << " messages\n";
    for (std::size_t m = 0; m < messages.size(); ++m) {
        out << "message " << m << ": " << messages[m].size() << " bytes\n";
        for (std::size_t i = 0; i < messages[m].size(); ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", messages[m][i]);
            out << hex << ((i % 32 == 31 || i + 1 == messages[m].size()) ? "\n" : "");
        }
    }
}

std::string ReadText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first line where the two texts differ, for a failure that says where.
std::string FirstDifference(const std::string &expected, const std::string &actual)
{
    std::istringstream a(expected), b(actual);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB)
            return "none";
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(line) + ": recorded \"" + (moreA ? lineA : "<end>") + "\", sent \"" +
                   (moreB ? lineB : "<end>") + "\"";
    }
}

class LinkAnswerBytes : public KeyedStartedCalculator {
protected:
    void SetUp() override
    {
        KeyedStartedCalculator::SetUp();
        // L1 and M1 entered on Home, programs and notes, some of their names
        // and texts beyond ASCII; all written, then the calculator starts
        // again on its folder, so that they are found as a start finds them.
        for (const char16_t *line : {u"{1,2.5,-3}\u25B6L1", u"[[1,2],[3,4]]\u25B6M1"}) {
            Type(line);
            Press(kKeyEnter);
        }
        ASSERT_TRUE(AddProgram(u"Prog1", u"EXPORT Answer()\nBEGIN\n  RETURN 6*7;\nEND;"));
        ASSERT_TRUE(AddProgram(u"Gr\u00F6\u00DFe", u"EXPORT Two()\nBEGIN\n  // \u03C0 \u2248 3.14\n  RETURN 2;\nEND;"));
        ASSERT_TRUE(AddProgram(u"\u03A9mega", u"// \u00E9t\u00E9 \u2192 hiver"));
        AddNote(u"Note1", u"A note of a few words.");
        AddNote(u"\u00DCbung \u00E4", u"\u20AC 5 \u2013 \u00BD, \u65E5\u672C");
        AddNote(u"Empty", u"");
        System().SaveAll();
        Restart();
        // A note held twice: the second one is never written, and a search
        // by the name finds the first.
        AddNote(u"Note1", u"the second Note1");
        link.Install();
    }
    void TearDown() override
    {
        ResetLinkEnds();
        KeyedStartedCalculator::TearDown();
    }
    void AddNote(std::u16string_view name, std::u16string_view text)
    {
        auto *owned = static_cast<char16_t *>(std::malloc(2 * (text.size() + 1)));
        std::copy(text.begin(), text.end(), owned);
        owned[text.size()] = 0;
        ASSERT_GE(System().AddNote(std::u16string(name).c_str(), owned, static_cast<std::uint32_t>(2 * text.size()),
                                   true),
                  0);
    }
    // The recorded text, or with the record variable set the text recorded.
    void ExpectRecorded(const char *file, const std::string &sent)
    {
        const std::string path = DataPath(file);
        if (std::getenv(kRecordVariable)) {
            std::ofstream(path, std::ios::binary) << sent;
            GTEST_SKIP() << "recorded " << path;
        }
        const std::string recorded = ReadText(path);
        ASSERT_FALSE(recorded.empty()) << path << " is missing";
        EXPECT_TRUE(recorded == sent) << file << ": first difference at " << FirstDifference(recorded, sent);
    }
    std::vector<Bytes> Sent()
    {
        std::vector<Bytes> sent = std::move(link.sent);
        link.sent.clear();
        link.timeouts.clear();
        return sent;
    }

    TMemoryLink link;
};

TEST_F(LinkAnswerBytes, TheWholeContentGoesAsRecorded)
{
    LinkSendAllContent();
    const std::vector<Bytes> sent = Sent();
    ASSERT_GT(sent.size(), 30u);
    std::ostringstream text;
    Describe(text, "all content", sent);
    ExpectRecorded("link_answer_bytes_content.hex", text.str());
}

TEST_F(LinkAnswerBytes, ObjectsSentByTheirNamesGoAsRecorded)
{
    struct TRequest {
        const char16_t *name;
        int type;
    };
    // Every program and note, the one held twice, names written in another
    // case or not there at all, an app and the lists by their names.
    const TRequest requests[] = {
        {u"Prog1", 6},       {u"Gr\u00F6\u00DFe", 6},   {u"\u03A9mega", 6},   {u"prog1", 6},
        {u"PROG1", 6},       {u"Nobody", 6},           {u"Note1", 5},         {u"\u00DCbung \u00E4", 5},
        {u"Empty", 5},       {u"note1", 5},            {u"\u00FCbung \u00E4", 5}, {u"Nobody", 5},
        {u"Prog1", 5},       {u"Note1", 6},            {u"Function", 2},      {u"L1", 3},
        {u"M1", 4},
    };
    std::ostringstream text;
    for (const TRequest &request : requests) {
        const bool answered = LinkSendObject(request.name, request.type, LinkObjectTimeoutMs, 0, false);
        Describe(text, Printable(request.name) + " type " + std::to_string(request.type) +
                           (answered ? " sent" : " not sent"),
                 Sent());
    }
    ExpectRecorded("link_answer_bytes_by_name.hex", text.str());
}

} // namespace
