// An editor whose file changes on disk while it is open, with a simulated
// calculator program: a note of the Content folder that another program
// grows, and a calculator's note whose copy here a drop replaces. The
// editor says so once it notices; its save asks before replacing what it
// did not read. No leaves the file as the other writer left it, Yes writes
// the editor's text; the bytes are compared on both sides.
#include "source/desktop/editors/note_editor.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

namespace {

class ChangedFileJourney : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    // Types the text at the end of the note and presses Ctrl+S; the texts
    // of the boxes that came, each answered in turn.
    QStringList typeAndSave(CNoteEditorWindow *editor, const QString &text,
                            QList<QMessageBox::StandardButton> answers = {})
    {
        // A box that closed leaves no window active here.
        app->activateWindow();
        pumpUntil([&] { return app->isActiveWindow(); });
        app->mdiArea()->setActiveSubWindow(editor);
        editor->view()->setFocus();
        editor->view()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->view(), text);
        BoxAnswerer boxes(std::move(answers));
        QTest::keyClick(editor->view(), Qt::Key_S, Qt::ControlModifier);
        return boxes.texts;
    }
    static bool noticeShown(const CNoteEditorWindow *editor)
    {
        return editor->fileNotice() && editor->fileNotice()->isVisibleTo(editor);
    }
    // The question a save asks about the file.
    static QString question(const QString &path)
    {
        return QStringLiteral("%1 was changed on disk after this window read it. Replace it with what this "
                              "window shows?")
            .arg(QDir::toNativeSeparators(path));
    }
    // Waits until the calculator holds exactly the bytes in the file.
    static bool holds(const QString &path, const QByteArray &bytes)
    {
        return pumpUntil([&] { return fileBytes(path) == bytes; });
    }
};

TEST_F(ChangedFileJourney, ANoteFileGrownOnDiskIsReplacedOnlyWhenTheUserSaysSo)
{
    const int ann = startCalculator(QStringLiteral("Ann"), false);
    startDesktop();
    g_mainWindow = app.get();
    ASSERT_NE(listed(QStringLiteral("Ann")), nullptr);
    CFileBrowserView *browser = app->fileBrowser();
    browser->setNameAsker([](const QString &, QString *name) {
        *name = QStringLiteral("Welcome");
        return true;
    });
    // "+" > Notes > Welcome.
    auto *button = app->findChild<QToolButton *>(QStringLiteral("newButton"));
    ASSERT_NE(button, nullptr);
    for (QAction *action : button->menu()->actions())
        if (action->text() == QStringLiteral("Notes"))
            action->trigger();
    CCalcTreeModelItem *item =
        CCalcTreeModel::findChildByName(app->localModel()->rootItem()->group(GroupNotes), QStringLiteral("Welcome"));
    ASSERT_NE(item, nullptr);
    auto *editor = qobject_cast<CNoteEditorWindow *>(item->window.data());
    ASSERT_NE(editor, nullptr);
    const QString path = app->folders().content + QStringLiteral("/Welcome.vexanote");
    ASSERT_TRUE(QFileInfo(path).isFile());
    EXPECT_FALSE(noticeShown(editor));

    // Another program appends 3 MB to the file.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(QByteArray(3 * 1024 * 1024, 'x')), 3 * 1024 * 1024);
    }
    const QByteArray grown = readFile(path);
    EXPECT_TRUE(pumpUntil([&] { return noticeShown(editor); })) << "the editor says the file changed";
    EXPECT_TRUE(editor->fileNotice()->text().contains(QDir::toNativeSeparators(path)))
        << editor->fileNotice()->text().toStdString();
    saveWindowShot("changed_note_notice.png");

    // No: nothing is written, the edits stay.
    EXPECT_EQ(typeAndSave(editor, QStringLiteral("Vectors"), {QMessageBox::No}), QStringList{question(path)});
    EXPECT_EQ(readFile(path), grown) << "the file keeps what the other program wrote";
    EXPECT_TRUE(editor->windowTitle().endsWith(QLatin1Char('*')));
    EXPECT_TRUE(status().startsWith(QStringLiteral("Welcome was not saved"))) << status().toStdString();

    // Yes: the editor's text replaces it, and the notice goes.
    EXPECT_EQ(typeAndSave(editor, QString(), {QMessageBox::Yes}), QStringList{question(path)});
    const QByteArray saved = fileBytes(path);
    EXPECT_TRUE(saved.startsWith(utf16(QStringLiteral("Vectors")))) << saved.size();
    EXPECT_EQ(saved, fileBytes(calculatorFolder(app->folders(), QString::fromLatin1(LocalCalculatorId)) +
                               QStringLiteral("/Welcome.vexanote")));
    EXPECT_EQ(status().toStdString(), "Welcome saved");
    EXPECT_FALSE(noticeShown(editor));
    EXPECT_FALSE(editor->windowTitle().endsWith(QLatin1Char('*')));

    // Unchanged since: the next save asks nothing.
    EXPECT_EQ(typeAndSave(editor, QStringLiteral(" 2")), QStringList());
    const QByteArray again = fileBytes(path);
    EXPECT_TRUE(again.startsWith(utf16(QStringLiteral("Vectors 2"))));

    // The file as saved goes to the calculator whole.
    ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->index(path).isValid(); }));
    browser->setCurrentIndex(browser->fileModel()->index(path));
    browser->sendAction()->trigger();
    EXPECT_TRUE(holds(calculators[std::size_t(ann)].folder + QStringLiteral("/Welcome.vexanote"), again));
    EXPECT_TRUE(editor->close());
}

TEST_F(ChangedFileJourney, ACalculatorsNoteReplacedMeanwhileIsOverwrittenOnlyWhenTheUserSaysSo)
{
    CCalcTreeModelItem *calculator = startMainWith({QStringLiteral("Ann")}).value(0);
    ASSERT_NE(calculator, nullptr);
    expand(calculator);
    CCalcTreeModelItem *note = CCalcTreeModel::findChildByName(calculator->group(GroupNotes), QStringLiteral("Welcome"));
    ASSERT_NE(note, nullptr);
    model->openItem(calculator, note);
    auto *editor = qobject_cast<CNoteEditorWindow *>(note->window.data());
    ASSERT_NE(editor, nullptr);
    const QString annFile = calculators[0].folder + QStringLiteral("/Welcome.vexanote");
    const QString copy = mirror(calculator) + QStringLiteral("/Welcome.vexanote");

    // A newer Welcome dropped on Ann replaces the calculator's note and
    // Linkdesk's copy of it.
    const QString dropped = app->folders().content + QStringLiteral("/Welcome.vexanote");
    writeFile(dropped, utf16(QStringLiteral("Bring a ruler on Monday.")) + QByteArray(2, '\0'));
    {
        BoxAnswerer replace({QMessageBox::Yes});
        dropOnCalculator(calculator, {dropped});
    }
    ASSERT_TRUE(holds(annFile, readFile(dropped)));
    ASSERT_TRUE(holds(copy, readFile(dropped)));
    EXPECT_TRUE(pumpUntil([&] { return noticeShown(editor); })) << "the editor says its note changed";
    saveWindowShot("changed_calculator_note_notice.png");

    // No: neither Ann nor the copy changes.
    EXPECT_EQ(typeAndSave(editor, QStringLiteral(" Old text."), {QMessageBox::No}), QStringList{question(copy)});
    const int answer = model->askForAnswer(calculator->deviceId);
    ASSERT_GT(answer, 0);
    ASSERT_TRUE(pumpUntil([&] { return model->answerCame(calculator->deviceId, answer); }));
    EXPECT_EQ(fileBytes(annFile), readFile(dropped));
    EXPECT_EQ(fileBytes(copy), readFile(dropped));

    // Yes: the editor's text goes to both.
    EXPECT_EQ(typeAndSave(editor, QString(), {QMessageBox::Yes}), QStringList{question(copy)});
    EXPECT_TRUE(pumpUntil([&] { return fileBytes(annFile).contains(utf16(QStringLiteral(" Old text."))); }));
    EXPECT_EQ(fileBytes(annFile), fileBytes(copy));
    EXPECT_FALSE(noticeShown(editor));
    EXPECT_TRUE(editor->close());
}

} // namespace
