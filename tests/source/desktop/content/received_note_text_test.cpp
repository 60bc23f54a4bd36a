// A note that reaches the desktop as UTF-16LE bytes: its text is the bytes
// up to one terminator at the end (which storing adds again) and no odd last
// byte; a NUL inside the text stays. The note file holds the text and one
// terminator, and the note read back is the same text.
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/received_content.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/desktop_test_support.h"

#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/firmware_context/firmware_context.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <string>
#include <string_view>

namespace {

class ReceivedNoteText : public ContentModelTest {};

QByteArray Le16(std::u16string_view text)
{
    QByteArray bytes;
    for (char16_t c : text) {
        bytes.append(char(c & 0xFF));
        bytes.append(char(c >> 8));
    }
    return bytes;
}

TEST_F(ReceivedNoteText, TheNoteKeepsTheTextUpToOneTerminator)
{
    using namespace std::string_view_literals;
    struct Case {
        const char *what;
        QByteArray sent;
        std::u16string_view text;
    };
    const Case cases[] = {
        {"with its terminator", Le16(u"Hi\0"sv), u"Hi"sv},
        {"without a terminator", Le16(u"Hi"sv), u"Hi"sv},
        {"an odd last byte", Le16(u"Hi"sv) + 'x', u"Hi"sv},
        {"a NUL inside", Le16(u"A\0B"sv), u"A\0B"sv},
        {"two NULs at the end", Le16(u"AB\0\0"sv), u"AB\0"sv},
        {"a character above ASCII", Le16(u"\u00E9t\u00E9\0"sv), u"\u00E9t\u00E9"sv},
        {"nothing", QByteArray(), u""sv},
        {"a terminator alone", QByteArray(2, '\0'), u""sv},
    };
    CCalcTreeModelItem *calc = connect(kCalculatorId, QStringLiteral("Ann"));
    const QString folder = folders.calculators + QStringLiteral("/Ann");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string name = u"Note" + std::u16string(1, char16_t(u'A' + (&c - cases)));
        model.storeReceivedObject(kCalculatorId, ReceivedNote, name,
                                  reinterpret_cast<const std::uint8_t *>(c.sent.constData()),
                                  std::size_t(c.sent.size()), QString());
        const QString file = QString::fromStdU16String(name) + QStringLiteral(".vexanote");
        EXPECT_EQ(folderBytes(folder).value(file), Le16(c.text) + QByteArray(2, '\0'));
        calc->selectContext();
        const TNote *note = calc->context->findNote(name);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->size, 2 * c.text.size() + 2);
        EXPECT_EQ(std::u16string_view(note->text, c.text.size()), c.text);
        EXPECT_EQ(note->text[c.text.size()], u'\0');
        calc->context->detach();
    }
}

} // namespace
