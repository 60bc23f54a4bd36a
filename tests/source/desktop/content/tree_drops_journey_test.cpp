// Drops on the content tree, names and the Help menu as a teacher meets
// them, with simulated calculators in child processes: a drop that would
// replace a calculator's program asks first and No keeps the calculator's
// bytes; the replace questions name calculators, never their folders on
// the PC; Backup, Restore and Clone are offered before a calculator was
// opened; files a calculator cannot take are refused aloud, by name; a
// calculator name over 32 characters is refused in a box; Help's user
// guide says it is not installed.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/editors/program_editor.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include "Tamsk/native/host_file_writer.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include <functional>

namespace {

// These tests drive the real window through its tree, menus and drops, then judge the outcome in
// three places: the text of the boxes shown, the files in a calculator's own folder and the
// desktop's mirror of it. A test that needs calculators starts them before the window and waits
// until they are listed. A BoxAnswerer has to exist before the action that shows a box, as it
// gives the answers and collects titles and texts. Calculators run in other processes, so arrivals
// are polled with pumpUntil, and "nothing was sent" is best checked after something sent later has
// arrived.
const QString kAreaText = QStringLiteral("EXPORT AREA(R)\nBEGIN\n  RETURN 42*R;\nEND;\n");

class TreeDropsJourney : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        QDir().mkpath(QStringLiteral("/tmp/shots/drops"));
    }
    void TearDown() override
    {
        // The global is a plain copy of the pointer app owns, so it is cleared before the base
        // class tears down and cannot outlive the window.
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    void startWindow()
    {
        // The window has to be started first, since app.get() is read right after it.
        startDesktop();
        g_mainWindow = app.get();
    }
    // The calculators listed under that name with their groups, in rows.
    QList<CCalcTreeModelItem *> allNamed(const QString &name, int count)
    {
        QList<CCalcTreeModelItem *> found;
        pumpUntil([&] {
            // Each poll starts from an empty list. Otherwise one Alpha seen in two polls would
            // count as two and end the wait too early.
            found.clear();
            for (int row = 0; row < model->rowCount(); ++row) {
                auto *item = static_cast<CCalcTreeModelItem *>(model->item(row));
                // A row counts once its information has come and all its groups exist, so callers
                // can use group() on what they get.
                if (item && item->text() == name && item->infoReceived && item->rowCount() == CalculatorGroupCount)
                    found << item;
            }
            return found.size() == count;
        });
        // After a timeout this is what the last poll found, which may be fewer or more rows than
        // asked for, so callers check the size.
        return found;
    }
    QStringList menu(const CCalcTreeModelItem *item) const
    {
        QStringList out;
        for (const QAction *action : app->treeContextActions(item))
            out << action->text();
        return out;
    }
    // Makes the item current and chooses the entry of its context menu.
    void choose(const CCalcTreeModelItem *item, const QString &text)
    {
        // The view shows the proxy model, so the item's source index has to be mapped before it
        // can be made current.
        app->treeView()->setCurrentIndex(app->treeProxy()->mapFromSource(item->index()));
        for (QAction *action : app->treeContextActions(item))
            if (action->text() == text) {
                action->trigger();
                return;
            }
        // This failure does not stop the test: the caller goes on as if the entry had been chosen,
        // and its later checks may fail too.
        ADD_FAILURE() << "no entry " << text.toStdString() << " for " << item->text().toStdString();
    }
    QStringList calculatorFiles(int i) const
    {
        // Sorted by name, so that a list taken before a drop can be compared directly with one
        // taken after it.
        return QDir(calculators[std::size_t(i)].folder).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(TreeDropsJourney, ADropThatWouldReplaceAProgramAsksAndNoKeepsTheCalculatorsBytes)
{
    startCalculator(QStringLiteral("Alpha"), true);
    startWindow();
    CCalcTreeModelItem *alpha = listed(QStringLiteral("Alpha"));
    ASSERT_NE(alpha, nullptr);
    const QString onCalculator = calculators[0].folder + QStringLiteral("/AREA.vexaprgm");
    const QByteArray before = fileBytes(onCalculator);
    // The dropped AREA returns 42*R and the held one π*R^2, so the bytes tell which of the two a
    // folder holds. Program files store their text as UTF-16, hence the conversion.
    ASSERT_TRUE(before.contains(utf16(QStringLiteral("RETURN π*R^2;"))));
    const QString area = newContentProgram(QStringLiteral("AREA"), kAreaText);
    const QString fresh =
        newContentProgram(QStringLiteral("FRESH"), QStringLiteral("EXPORT FRESH()\nBEGIN\n  RETURN 1;\nEND;\n"));
    const QString later =
        newContentProgram(QStringLiteral("LATER"), QStringLiteral("EXPORT LATER()\nBEGIN\n  RETURN 2;\nEND;\n"));
    // Dropped on the calculator before it was ever opened in the tree.
    ASSERT_FALSE(alpha->contentLoaded);

    // No: the other file goes, the calculator's AREA stays as it was.
    {
        BoxAnswerer user({QMessageBox::No}, QStringLiteral("replace-question"));
        dropOnCalculator(alpha, {area, fresh});
        // A fatal check, because constFirst() below must not be called on an empty list. Two files
        // were dropped but one question is due, as only AREA has a namesake.
        ASSERT_EQ(user.texts.size(), 1) << names(user.texts);
        EXPECT_EQ(user.titles.constFirst(), QStringLiteral("Replace"));
        EXPECT_TRUE(user.texts.constFirst().contains(QStringLiteral("Alpha : AREA")))
            << user.texts.constFirst().toStdString();
    }
    // Waiting for FRESH shows that the drop was carried out. Without it the comparison below could
    // pass merely because nothing had arrived yet.
    ASSERT_TRUE(pumpUntil([&] {
        return fileBytes(calculators[0].folder + QStringLiteral("/FRESH.vexaprgm"))
            .contains(utf16(QStringLiteral("RETURN 1;")));
    })) << "the file that replaces nothing went";
    EXPECT_EQ(fileBytes(onCalculator), before) << "No left the calculator's program as it was";
    EXPECT_TRUE(
        fileBytes(mirror(alpha) + QStringLiteral("/AREA.vexaprgm")).contains(utf16(QStringLiteral("RETURN π*R^2;"))));

    // Cancel: nothing of the drop goes, not even the file without a namesake.
    {
        BoxAnswerer user({QMessageBox::Cancel});
        // LATER comes before AREA here, so a drop that sent its files one by one until the
        // question came up would already have sent it.
        dropOnCalculator(alpha, {later, area});
        EXPECT_EQ(user.texts.size(), 1);
    }
    EXPECT_FALSE(QFile::exists(mirror(alpha) + QStringLiteral("/LATER.vexaprgm")));
    EXPECT_EQ(status(), QStringLiteral("The drop was cancelled: nothing was sent"));

    // Yes: the dropped program replaces the calculator's.
    {
        BoxAnswerer user({QMessageBox::Yes});
        dropOnCalculator(alpha, {area});
        EXPECT_EQ(user.texts.size(), 1);
    }
    EXPECT_TRUE(pumpUntil([&] { return fileBytes(onCalculator).contains(utf16(QStringLiteral("RETURN 42*R;"))); }));
    // Checked after the new AREA has arrived, which gives a LATER sent by the cancelled drop time
    // to show up.
    EXPECT_FALSE(calculatorFiles(0).contains(QStringLiteral("LATER.vexaprgm"))) << "the cancelled drop sent nothing";
}

TEST_F(TreeDropsJourney, TheReplaceQuestionsNameTheCalculatorNeverItsFolder)
{
    // Two calculators of one name: the second one's folder is Alpha_2.
    startCalculator(QStringLiteral("Alpha"), true);
    startCalculator(QStringLiteral("Alpha"), true, QStringLiteral("Alpha again"));
    startWindow();
    const QList<CCalcTreeModelItem *> alphas = allNamed(QStringLiteral("Alpha"), 2);
    ASSERT_EQ(alphas.size(), 2);
    // The order of the two rows is not assumed: the folder name tells them apart. If neither is
    // Alpha_2, the check below stops the test.
    CCalcTreeModelItem *second = alphas[0]->folderName() == QStringLiteral("Alpha_2") ? alphas[0] : alphas[1];
    CCalcTreeModelItem *first = second == alphas[0] ? alphas[1] : alphas[0];
    ASSERT_EQ(second->folderName(), QStringLiteral("Alpha_2"));
    expand(second);
    const CCalcTreeModelItem *program =
        CCalcTreeModel::findChildByName(second->group(GroupPrograms), QStringLiteral("AREA"));
    ASSERT_NE(program, nullptr);
    const QList<QUrl> dragged = CCalcTreeView::dragUrls(program, app->folders().calculators);

    const QString classFolder = app->folders().content + QStringLiteral("/Class");
    // This file makes the names collide. Its bytes need not be a program, they only have to be
    // recognisable at the end.
    writeFile(classFolder + QStringLiteral("/AREA.vexaprgm"), QByteArray("kept"));
    // The expected names differ: the copy to the PC shows the file name with its extension, the
    // drop on a calculator the program's name without it.
    const struct {
        const char *what;
        std::function<void()> drop;
        QString shown;
    } cases[] = {
        {"dragged into a folder of the PC that has one",
         [&] {
             QMimeData data;
             data.setUrls(dragged);
             app->LaunchCopyMove(&data, classFolder, {});
             // The copy may still run after LaunchCopyMove returns, so both the job and its
             // progress box must be gone. A failure here leaves the lambda only, and the loop goes
             // on with its own checks.
             ASSERT_TRUE(pumpUntil([&] { return !app->copyJobRunning() && !app->progressBox(); }));
         },
         QStringLiteral("Alpha : AREA.vexaprgm")},
        {"dropped on the other calculator", [&] { dropOnCalculator(first, {dragged.constFirst().toLocalFile()}); },
         QStringLiteral("Alpha : AREA")},
    };
    for (const auto &c : cases) {
        // A new answerer for each case, so that the count of one question below belongs to this
        // case alone.
        BoxAnswerer user({QMessageBox::No}, QStringLiteral("replace-names"));
        c.drop();
        ASSERT_EQ(user.texts.size(), 1) << c.what;
        const QString text = user.texts.constFirst();
        EXPECT_TRUE(text.contains(c.shown)) << c.what << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Alpha_2"))) << c.what << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(app->folders().calculators)) << c.what << ": " << text.toStdString();
    }
    EXPECT_EQ(fileBytes(classFolder + QStringLiteral("/AREA.vexaprgm")), QByteArray("kept"));
}

TEST_F(TreeDropsJourney, BackupRestoreAndCloneAreOfferedBeforeTheCalculatorIsOpened)
{
    startCalculator(QStringLiteral("Source"), true);
    startCalculator(QStringLiteral("Target"), false);
    startWindow();
    CCalcTreeModelItem *source = listed(QStringLiteral("Source"));
    CCalcTreeModelItem *target = listed(QStringLiteral("Target"));
    ASSERT_TRUE(source && target);
    ASSERT_FALSE(source->contentLoaded);
    for (const QString &entry :
         {QStringLiteral("Backup"), QStringLiteral("Restore"), QStringLiteral("Clone from here")})
        EXPECT_TRUE(menu(source).contains(entry)) << entry.toStdString() << " in " << names(menu(source));
    EXPECT_FALSE(menu(target).contains(QStringLiteral("Clone to here"))) << "no source chosen yet";

    // Clone from here on the unopened calculator: its content comes first,
    // so that the clone source's folder holds what the calculator holds.
    choose(source, QStringLiteral("Clone from here"));
    // Checked without waiting: the content must be loaded by the time the menu action returns.
    EXPECT_TRUE(source->contentLoaded);
    EXPECT_EQ(model->cloneSource(), source->folderName());
    EXPECT_TRUE(
        fileBytes(mirror(source) + QStringLiteral("/AREA.vexaprgm")).contains(utf16(QStringLiteral("RETURN π*R^2;"))));
    EXPECT_TRUE(menu(target).contains(QStringLiteral("Clone to here"))) << names(menu(target));
    EXPECT_FALSE(target->contentLoaded);
}

TEST_F(TreeDropsJourney, FilesACalculatorCannotTakeAreRefusedAloudByName)
{
    startCalculator(QStringLiteral("Alpha"), false);
    startWindow();
    CCalcTreeModelItem *alpha = listed(QStringLiteral("Alpha"));
    ASSERT_NE(alpha, nullptr);
    const QString good =
        newContentProgram(QStringLiteral("FINE"), QStringLiteral("EXPORT FINE()\nBEGIN\n  RETURN 3;\nEND;\n"));
    const QString folder = app->folders().content + QLatin1Char('/');
    // Every refused file gets the bytes of a good program, so its name is the one thing that can
    // have it refused.
    const QByteArray program = fileBytes(good);
    // The long name has 200 + 9 = 209 characters and is shown in 60: the first 43, an ellipsis and
    // the last 16, which keeps the extension readable.
    const struct {
        QString file;
        QString shown; // as the box names it
        QString why;
    } cases[] = {
        {QString(200, u'N') + QStringLiteral(".vexaprgm"),
         QString(43, u'N') + QChar(0x2026) + QStringLiteral("NNNNNNN.vexaprgm"),
         QStringLiteral("longer than the 29 characters")},
        {QStringLiteral("README"), QStringLiteral("README"), QStringLiteral("no extension")},
        {QStringLiteral("Two\nLines.vexaprgm"), QStringLiteral("Two\\nLines.vexaprgm"),
         QStringLiteral("line break")},
        {QStringLiteral("L12.vexalist"), QStringLiteral("L12.vexalist"), QStringLiteral("named L0 to L9")},
        {QStringLiteral("notes.txt"), QStringLiteral("notes.txt"), QStringLiteral("no .txt files")},
    };
    QStringList dropped;
    for (const auto &c : cases) {
        writeFile(folder + c.file, program);
        dropped << folder + c.file;
    }
    // The good file goes last, so the test also shows that refusals before it do not stop the
    // drop.
    dropped << good;
    const QStringList before = calculatorFiles(0);
    {
        BoxAnswerer user({}, QStringLiteral("refused-names"));
        dropOnCalculator(alpha, dropped);
        ASSERT_EQ(user.texts.size(), 1) << names(user.texts);
        const QStringList lines = user.texts.constFirst().split(QLatin1Char('\n'));
        // One heading line and one for each of the five refused files, six in all. This holds only
        // because the line break in "Two\nLines" is shown as a backslash and an n; a real one
        // would split its entry in two.
        ASSERT_EQ(lines.size(), int(std::size(cases)) + 1) << user.texts.constFirst().toStdString();
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            // Index i + 1 skips the heading, and the refusals are expected in the order of the
            // drop. The ": " right after the name proves that nothing more of it is shown.
            EXPECT_TRUE(lines[int(i) + 1].startsWith(cases[i].shown + QStringLiteral(": ")))
                << lines[int(i) + 1].toStdString();
            EXPECT_TRUE(lines[int(i) + 1].contains(cases[i].why)) << lines[int(i) + 1].toStdString();
        }
    }
    // The file the calculator takes went; none of the others.
    ASSERT_TRUE(pumpUntil([&] { return calculatorFiles(0).contains(QStringLiteral("FINE.vexaprgm")); }));
    QStringList after = calculatorFiles(0);
    // With FINE taken out the list must equal the earlier one, so any other file that had been
    // added would show.
    after.removeOne(QStringLiteral("FINE.vexaprgm"));
    EXPECT_EQ(after, before);
}

TEST_F(TreeDropsJourney, ACalculatorNameOver32CharactersIsRefusedInABox)
{
    startCalculator(QStringLiteral("Alpha"), false);
    startWindow();
    CCalcTreeModelItem *alpha = listed(QStringLiteral("Alpha"));
    ASSERT_NE(alpha, nullptr);
    // 41 characters, and its first 32 end exactly after "4B", which is what a name cut to the
    // limit would look like.
    const QString tooLong = QStringLiteral("Room of the mathematics class 4B, desk 12");
    const QString longest = QStringLiteral("Desk 7 of the physics laboratory");
    ASSERT_EQ(longest.size(), 32);
    // Rename in the tree: the name typed into the row's editor and Enter.
    const auto rename = [&](const QString &typed) {
        choose(alpha, QStringLiteral("Rename"));
        QLineEdit *editor = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            editor = app->treeView()->viewport()->findChild<QLineEdit *>();
            return editor && editor->isVisible();
        }));
        // Typing then replaces the old name instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        // The view commits an Enter once the events run; a box it shows
        // comes then.
        const QPointer<QLineEdit> open(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view may delete the editor when it closes it. The QPointer turns null then, where
        // the plain pointer would dangle, so gone and hidden both count as closed.
        ASSERT_TRUE(pumpUntil([&] { return !open || !open->isVisible(); }));
    };
    {
        BoxAnswerer user({}, QStringLiteral("long-name"));
        rename(tooLong);
        ASSERT_EQ(user.texts.size(), 1);
        EXPECT_TRUE(user.texts.constFirst().contains(QStringLiteral("at most 32 characters")))
            << user.texts.constFirst().toStdString();
        EXPECT_TRUE(user.texts.constFirst().contains(tooLong));
    }
    EXPECT_EQ(alpha->text(), QStringLiteral("Alpha"));
    {
        BoxAnswerer user;
        rename(longest);
        EXPECT_TRUE(user.texts.isEmpty()) << names(user.texts);
    }
    EXPECT_TRUE(pumpUntil([&] { return !filesHolding(calculators[0].folder, longest).isEmpty(); }))
        << "32 characters reach the calculator";
    // The first 32 characters are also part of the full name, so this one search finds either
    // form. It runs after the accepted name has arrived, so a long name sent earlier has had its
    // time.
    EXPECT_TRUE(filesHolding(calculators[0].folder, tooLong.left(32)).isEmpty())
        << "the long name never went, cut or not";
}

TEST_F(TreeDropsJourney, HelpUserGuideSaysTheGuideIsNotInstalled)
{
    startWindow();
    QAction *help = nullptr;
    for (QAction *action : app->findChildren<QAction *>())
        if (action->text() == QStringLiteral("Vexa Linkdesk User guide"))
            help = action;
    // The pointer is still null if no action has that text, and the test stops here before using
    // it.
    ASSERT_NE(help, nullptr);
    BoxAnswerer user({}, QStringLiteral("user-guide"));
    help->trigger();
    ASSERT_EQ(user.texts.size(), 1);
    EXPECT_EQ(user.titles.constFirst(), QStringLiteral("User guide"));
    EXPECT_TRUE(user.texts.constFirst().contains(QStringLiteral("not installed")))
        << user.texts.constFirst().toStdString();
    // Neither a file name nor a slash may appear, so the message cannot show a path to the guide.
    EXPECT_FALSE(user.texts.constFirst().contains(QStringLiteral(".pdf")));
    EXPECT_FALSE(user.texts.constFirst().contains(QLatin1Char('/')));
}

} // namespace
