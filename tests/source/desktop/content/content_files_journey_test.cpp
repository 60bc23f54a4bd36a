// Files dropped on a calculator as a teacher drops them, with simulated
// calculators in child processes: a file named as a program that holds no
// program text is refused as damaged while UTF-16 and UTF-8 program texts
// arrive; the files of a dropped archive that would replace content of
// their names ask first, as dropped files do; a calculator named with 32
// characters is listed and kept under its whole name.
#include "tests/source/desktop/browser/zip_test_support.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QMimeData>
#include <QStatusBar>

namespace {

// Shared ground for the tests that drop files on a calculator. What the desktop told the user
// gathers in said, and marks numbers the notes that settle uses as markers, so both belong to one
// test and start empty with the next.
class ContentFilesJourney : public JourneyTest {
protected:
    // The global holds a bare pointer taken from app.get(). It is cleared before the base class
    // tears down, so that nothing running during the teardown finds a window through it that is on
    // its way out.
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    // Starts the calculator before the desktop and returns its tree item, or null when it was not
    // listed, which callers must check before they use it.
    CCalcTreeModelItem *startAlpha(bool sample)
    {
        startCalculator(QStringLiteral("Alpha"), sample);
        startDesktop();
        g_mainWindow = app.get();
        CCalcTreeModelItem *alpha = listed(QStringLiteral("Alpha"));
        // The listener is connected after the expansion, so said leaves out the messages of the
        // listing itself. Passing app.get() as the context ends the connection with the window.
        if (alpha) {
            expand(alpha);
            QObject::connect(app->statusBar(), &QStatusBar::messageChanged, app.get(),
                             [this](const QString &text) { said << text; });
        }
        return alpha;
    }
    QString contentFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = app->folders().content + QLatin1Char('/') + name;
        writeFile(path, bytes);
        return path;
    }
    // Drops a note after what went before and waits until the calculator
    // holds it: everything dropped earlier has been handled by then.
    void settle(const CCalcTreeModelItem *calculator)
    {
        // Each marker needs a name not used before: the first call drops Mark1, the second Mark2.
        // With a repeated name the file would already be on the calculator and the wait below
        // would end at once, proving nothing.
        const QString name = QStringLiteral("Mark%1").arg(++marks);
        dropOnCalculator(calculator, {contentFile(name + QStringLiteral(".vexanote"), utf16(name))});
        // A failed ASSERT leaves only this helper, not the test that called it, which is why
        // callers ask HasFatalFailure() afterwards.
        ASSERT_TRUE(pumpUntil([&] { return QFile::exists(onCalculator(name + QStringLiteral(".vexanote"))); }));
    }
    QString onCalculator(const QString &file) const { return calculators[0].folder + QLatin1Char('/') + file; }

    // Status bar texts in the order they were shown, since the last clear().
    QStringList said;
    int marks = 0;
};

// 768 bytes, the values 0 to 255 three times over. They cannot pass as UTF-8: 0x80, a continuation
// byte, comes straight after 0x7F, which begins no sequence.
QByteArray everyByteThrice()
{
    QByteArray bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
    return bytes;
}

TEST_F(ContentFilesJourney, AProgramFileOfArbitraryBytesIsRefusedAsDamagedAndProgramTextsArrive)
{
    CCalcTreeModelItem *alpha = startAlpha(false);
    ASSERT_NE(alpha, nullptr);
    // π and ≤ take several bytes in UTF-8, so a conversion that read the file byte by byte would
    // garble them and fail the comparison with the UTF-16 text below.
    const QString utf8Text = QStringLiteral("EXPORT EIGHT()\nBEGIN\n  RETURN \"π ≤ 4\";\nEND;");
    const QString utf16Text = QStringLiteral("EXPORT SIXTEEN()\nBEGIN\n  RETURN 16;\nEND;");
    const struct {
        const char *file;
        QByteArray bytes;
        QString text; // null: refused
    } cases[] = {
        {"NOISE.vexaprgm", everyByteThrice(), QString()},
        {"EIGHT.vexaprgm", utf8Text.toUtf8(), utf8Text},
        {"SIXTEEN.vexaprgm", utf16(utf16Text), utf16Text},
    };
    for (const auto &c : cases) {
        const QString file = QString::fromLatin1(c.file);
        // Messages of the case before must not count for this one.
        said.clear();
        BoxAnswerer boxes;
        dropOnCalculator(alpha, {contentFile(file, c.bytes)});
        // A refused file leaves nothing to wait for, so the checks that it is absent mean
        // something only once a later drop has arrived.
        settle(alpha);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(boxes.texts.isEmpty()) << c.file << ": " << names(boxes.texts);
        if (c.text.isNull()) {
            EXPECT_TRUE(said.contains(QStringLiteral("Program (%1) file damaged - ignored").arg(file)))
                << c.file << ": " << names(said);
            EXPECT_FALSE(QFile::exists(onCalculator(file))) << c.file << " reached the calculator";
            EXPECT_FALSE(QFile::exists(mirror(alpha) + QLatin1Char('/') + file)) << c.file;
            EXPECT_EQ(CCalcTreeModel::findChildByName(alpha->group(GroupPrograms), QFileInfo(file).baseName()),
                      nullptr);
            continue;
        }
        // The calculator holds program text as UTF-16 whichever encoding was dropped. The text is
        // searched for within the file, so other bytes around it do not matter.
        EXPECT_TRUE(fileBytes(onCalculator(file)).contains(utf16(c.text))) << c.file;
        EXPECT_EQ(fileBytes(mirror(alpha) + QLatin1Char('/') + file), fileBytes(onCalculator(file))) << c.file;
    }
}

TEST_F(ContentFilesJourney, FilesOfADroppedArchiveAskBeforeTheyReplaceContentOfTheirNames)
{
    CCalcTreeModelItem *alpha = startAlpha(true);
    ASSERT_NE(alpha, nullptr);
    const QString area = onCalculator(QStringLiteral("AREA.vexaprgm"));
    const QByteArray before = fileBytes(area);
    // The cases compare against this content, so the test stops here if the calculator does not
    // start with the expected AREA.
    ASSERT_TRUE(before.contains(utf16(QStringLiteral("RETURN π*R^2;"))));
    const QString replacement = QStringLiteral("EXPORT AREA(R)\nBEGIN\n  RETURN 42*R;\nEND;");
    // The order matters: No and Cancel must leave AREA equal to the bytes in before, and Yes,
    // which changes it for good, comes last. No skips just the clashing program, so FRESHA still
    // arrives, while Cancel also keeps out FRESHB, which clashes with nothing.
    const struct {
        QMessageBox::StandardButton answer;
        // Different in each case, so that its presence on the calculator can only come from this
        // case's archive.
        const char *fresh;  // the archive's other program
        bool freshArrives;
        bool areaReplaced;
    } cases[] = {
        {QMessageBox::No, "FRESHA", true, false},
        {QMessageBox::Cancel, "FRESHB", false, false},
        {QMessageBox::Yes, "FRESHC", true, true},
    };
    for (const auto &c : cases) {
        const QString fresh = QString::fromLatin1(c.fresh);
        const QString archive = contentFile(
            fresh + QStringLiteral(".zip"),
            zipBytes({{QStringLiteral("AREA.vexaprgm"), utf16(replacement)},
                      {fresh + QStringLiteral(".vexaprgm"),
                       utf16(QStringLiteral("EXPORT %1()\nBEGIN\n  RETURN 1;\nEND;").arg(fresh))}}));
        {
            // The answerer stays in scope until settle is done, so a second question asked late
            // would still be counted by the size check at the end of the block.
            BoxAnswerer user({c.answer}, QStringLiteral("zip-replace"));
            dropOnCalculator(alpha, {archive});
            // The question may come after the drop call has returned, so the event loop is run
            // until it has been recorded.
            ASSERT_TRUE(pumpUntil([&] { return !user.texts.isEmpty(); })) << c.fresh << ": nothing was asked";
            EXPECT_EQ(user.titles.constFirst(), QStringLiteral("Replace")) << c.fresh;
            // The calculator's program and the archive's entry, never the
            // folder it was unpacked into.
            const QString asked = user.texts.constFirst();
            EXPECT_TRUE(asked.contains(QStringLiteral("Alpha : AREA"))) << asked.toStdString();
            EXPECT_TRUE(asked.contains(fresh + QStringLiteral(".zip : AREA.vexaprgm"))) << asked.toStdString();
            EXPECT_FALSE(asked.contains(app->folders().temp)) << asked.toStdString();
            settle(alpha);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(user.texts.size(), 1) << c.fresh << ": " << names(user.texts);
        }
        EXPECT_EQ(QFile::exists(onCalculator(fresh + QStringLiteral(".vexaprgm"))), c.freshArrives) << c.fresh;
        if (c.areaReplaced) {
            EXPECT_TRUE(fileBytes(area).contains(utf16(QStringLiteral("RETURN 42*R;")))) << c.fresh;
        } else {
            EXPECT_EQ(fileBytes(area), before) << c.fresh << ": the calculator's AREA changed";
        }
        // Holds for all three answers: whether AREA was kept or replaced, both sides must have the
        // same bytes.
        EXPECT_EQ(fileBytes(mirror(alpha) + QStringLiteral("/AREA.vexaprgm")), fileBytes(area))
            << c.fresh << ": the desktop's copy differs from the calculator";
    }
}

TEST_F(ContentFilesJourney, ACalculatorNamedWith32CharactersKeepsItsWholeName)
{
    const QString longest = QStringLiteral("Desk 7 of the physics laboratory");
    // Guards the literal: a name edited to another length would no longer test the 32-character
    // case.
    ASSERT_EQ(longest.size(), 32);
    startCalculator(longest, false, QStringLiteral("desk7"));
    startDesktop();
    CCalcTreeModelItem *desk = listed(longest);
    ASSERT_NE(desk, nullptr) << "the calculator is not listed under its whole name";
    EXPECT_EQ(desk->folderName(), longest) << "the desktop's copy is kept under the whole name";
}

} // namespace
