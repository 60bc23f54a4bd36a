// Which files are program text: a plain text file in UTF-16 or UTF-8 (with
// or without its byte-order mark) is, arbitrary bytes and text a program
// cannot hold are not, whatever their count.
#include "source/desktop/link/program_file_text.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QString>

namespace {

QByteArray everyByteThrice()
{
    QByteArray bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
    return bytes;
}

QByteArray units(std::initializer_list<char16_t> list)
{
    QByteArray bytes;
    for (const char16_t unit : list) {
        bytes.append(char(unit & 0xFF));
        bytes.append(char(unit >> 8));
    }
    return bytes;
}

TEST(ProgramFileText, PlainTextInEitherEncodingIsTheProgramAndOtherBytesAreNone)
{
    const QString program = QStringLiteral("EXPORT AREA(R)\r\nBEGIN\n\tRETURN π*R^2; // ▶ 𝑥\nEND;");
    const struct {
        const char *what;
        QByteArray bytes;
        bool isProgram;
        QString text;
    } cases[] = {
        {"UTF-16", utf16(program), true, program},
        {"UTF-16 with its terminator", utf16(program) + QByteArray(2, '\0'), true, program},
        {"UTF-16 with a byte-order mark", QByteArray("\xFF\xFE", 2) + utf16(program), true, program},
        {"UTF-8", program.toUtf8(), true, program},
        {"UTF-8 of an even count", QByteArrayLiteral("EXPORT A()BEGIN END;"), true,
         QStringLiteral("EXPORT A()BEGIN END;")},
        {"UTF-8 with a byte-order mark", QByteArray("\xEF\xBB\xBF") + program.toUtf8(), true, program},
        {"empty", QByteArray(), true, QString()},
        {"every byte thrice", everyByteThrice(), false, QString()},
        {"a NUL inside", utf16(QStringLiteral("A")) + QByteArray(2, '\0') + utf16(QStringLiteral("B")), false,
         QString()},
        {"a lone high surrogate", units({u'A', 0xD83D, u'B'}), false, QString()},
        {"a lone low surrogate", units({u'A', 0xDE00}), false, QString()},
        {"a control character", units({u'A', 0x0007, u'B'}), false, QString()},
        {"a noncharacter", units({u'A', 0xFFFE}), false, QString()},
        {"UTF-8 marked but broken", QByteArray("\xEF\xBB\xBF" "A\xC3"), false, QString()},
        {"an odd count that is no UTF-8", QByteArray("A\xFF\x00", 3), false, QString()},
        {"UTF-16 of letters of all over the code space", units({0x4E2D, 0xAC00, 0x0416, 0x3042, u'A', 0x05D0}), false,
         QString()},
        {"UTF-16 of a program with comments in another script",
         utf16(QStringLiteral("EXPORT F()\nBEGIN // 中文注释\n RETURN 1;\nEND;")), true,
         QStringLiteral("EXPORT F()\nBEGIN // 中文注释\n RETURN 1;\nEND;")},
    };
    for (const auto &c : cases) {
        std::vector<std::uint8_t> text{1, 2, 3};
        EXPECT_EQ(programFileText(c.bytes, text), c.isProgram) << c.what;
        const QString read = QString::fromUtf16(reinterpret_cast<const char16_t *>(text.data()),
                                                qsizetype(text.size() / 2));
        EXPECT_EQ(read, c.text) << c.what;
    }
}

// Arbitrary bytes, as a file of random bytes given a program's name holds:
// none of them is a program, whatever their count (the old reader took
// most files of up to a hundred bytes as UTF-16 text).
TEST(ProgramFileText, RandomBytesAreNoProgram)
{
    QRandomGenerator random(150);
    for (int size = 16; size <= 256; size += 8) {
        int taken = 0;
        for (int round = 0; round < 200; ++round) {
            QByteArray bytes(size, '\0');
            for (char &byte : bytes)
                byte = char(random.bounded(256));
            std::vector<std::uint8_t> text;
            taken += programFileText(bytes, text);
        }
        EXPECT_EQ(taken, 0) << size << " bytes";
    }
}

} // namespace
