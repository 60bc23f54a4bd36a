/*
 * Checks two helpers for names with tables of cases: readableName turns control characters and
 * backslashes into visible escapes, and uniqueName adds a number to a base that is already taken.
 */
#include "source/desktop/content/folder_names.h"

#include <gtest/gtest.h>

namespace {

TEST(FolderNames, AReadableNameNeverReadsAsAnother)
{
    const struct {
        QString name, shown;
    } cases[] = {
        {QStringLiteral("line1\nline2"), QStringLiteral("line1\\nline2")},
        {QStringLiteral("line1\\nline2"), QStringLiteral("line1\\\\nline2")},
        {QStringLiteral("a\\"), QStringLiteral("a\\\\")},
        {QStringLiteral("tab\there"), QStringLiteral("tab\\there")},
        {QString(QChar(0x1B)) + QStringLiteral("x"), QStringLiteral("\\x1Bx")},
        {QStringLiteral("\\x1Bx"), QStringLiteral("\\\\x1Bx")},
        {QString::fromUtf8("é😀<b>"), QString::fromUtf8("é😀<b>")},
    };
    QStringList shown;
    for (const auto &c : cases) {
        EXPECT_EQ(readableName(c.name), c.shown) << c.name.toStdString();
        shown << readableName(c.name);
    }
    // Seven names must still give seven shown forms here. A real line break shows as one backslash
    // and n, a typed backslash and n as two backslashes and n, so they stay apart.
    shown.removeDuplicates();
    EXPECT_EQ(shown.size(), qsizetype(std::size(cases)));
}

TEST(FolderNames, AUniqueNameKeepsItsBaseAsWritten)
{
    const struct {
        QString base;
        QStringList taken;
        QString unique;
    } cases[] = {
        {QStringLiteral("a"), {}, QStringLiteral("a")},
        {QStringLiteral("a"), {QStringLiteral("a")}, QStringLiteral("a_0")},
        {QStringLiteral("a"), {QStringLiteral("a"), QStringLiteral("a_0")}, QStringLiteral("a_1")},
        {QStringLiteral("x%1"), {QStringLiteral("x%1")}, QStringLiteral("x%1_0")},
        {QStringLiteral("x%2"), {QStringLiteral("x%2")}, QStringLiteral("x%2_0")},
    };
    // A base holding %1 must come out untouched: with x%1 taken the answer is x%1_0, so the number
    // goes after the base and not into its marker.
    for (const auto &c : cases)
        EXPECT_EQ(uniqueName(c.base, c.taken), c.unique) << c.base.toStdString();
}

} // namespace
