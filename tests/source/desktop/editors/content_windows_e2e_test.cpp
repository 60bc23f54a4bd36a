// The content windows end to end: the main window and a simulated
// calculator in a child process. A program is edited in its MDI window,
// saved with Ctrl+S and closed with each answer; the calculator logs the
// objects it gets and the program text they left it. Pictures of the
// windows go to the folder LINKDESK_SCREENSHOTS names, when it is set.
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_tree_proxy.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/editors/app_editor.h"
#include "source/desktop/editors/note_editor.h"
#include "source/desktop/editors/program_editor.h"
#include "source/desktop/editors/spreadsheet_view.h"
#include "source/device/protocol/calc_commands.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/simulated_calculator_window.h"
#include "tests/source/desktop/simulated_command_log.h"

#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"

#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

// Logs each message (logAndProcessSimulatedCommand), and after an object
// the text of the calculator's program PRG with tabs and line ends spelled
// out.
void LogWithProgramText()
{
    const int command = logAndProcessSimulatedCommand();
    // A long object arrives compressed, its type unreadable here: the text
    // of PRG is logged after every object.
    if (command == CMD_OBJECT && g_system) {
        CProgram *program = g_system->ProgramByName(u"PRG");
        const char16_t *text = program ? program->GetText() : nullptr;
        std::string shown = "text:";
        for (const char16_t *c = text; c && *c; ++c)
            shown += *c == u'\t' ? std::string("\\t") : *c == u'\n' ? std::string("\\n") : std::string(1, char(*c));
        logSimulatedLine(shown);
    }
}

class ContentWindowsEndToEnd : public SimulatedCalculatorWindow {
protected:
    void SetUp() override
    {
        StartActiveWithContent(LogWithProgramText);
    }
    QString title(const char *name) const { return calc->text() + QStringLiteral(" : ") + QLatin1String(name); }
    QStringList logged(const QString &prefix)
    {
        QStringList out;
        for (const QString &line : readSimulatedLog(log))
            if (line.startsWith(prefix))
                out << line;
        return out;
    }
    // Objects of the type among those that arrived uncompressed.
    int objectsOfType(int type)
    {
        const QRegularExpression ofType(QStringLiteral(":%1$").arg(type));
        return int(logged(QStringLiteral("%1:").arg(CMD_OBJECT)).filter(ofType).size());
    }
    void shoot(const char *name)
    {
        const QByteArray folder = qgetenv("LINKDESK_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        pumpUntil([] { return false; }, 200);
        EXPECT_TRUE(app->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name)));
    }
    // A new program made as the tree makes it; its window opens in the MDI area.
    CProgramEditorWindow *newProgram(const QString &name)
    {
        CCalcTreeModelItem *item = calc->group(GroupPrograms)->addContentChild(QString(), QString());
        EXPECT_TRUE(model->renameProgram(item, name, QString()));
        auto *window = qobject_cast<CProgramEditorWindow *>(item->window.data());
        EXPECT_NE(window, nullptr);
        return window;
    }
};

TEST_F(ContentWindowsEndToEnd, AProgramIsEditedSavedAndClosed)
{
    CProgramEditorWindow *window = newProgram(QStringLiteral("PRG"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return objectsOfType(6) == 1; })) << "the new program reached the calculator";
    EXPECT_EQ(app->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(app->mdiArea()->activeSubWindow(), window);
    EXPECT_EQ(window->windowTitle(), title("PRG"));
    EXPECT_FALSE(window->isChanged());
    EXPECT_GE(window->pos().x(), 0);
    window->resize(640, 400);

    // Typing, a tab included, marks the window.
    CProgramEditorView *view = window->view();
    view->setFocus();
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::Down);
    cursor.movePosition(QTextCursor::Down);
    view->setTextCursor(cursor);
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClicks(view, QStringLiteral("RETURN \"done\"; // the end"));
    EXPECT_EQ(window->windowTitle(), title("PRG*"));
    shoot("program_editor_changed.png");

    // Ctrl+S: a second type-6 object, whose tab became three spaces.
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return objectsOfType(6) == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return logged(QStringLiteral("text:")).size() >= 2; }));
    EXPECT_EQ(logged(QStringLiteral("text:")).last(),
              QStringLiteral("text:EXPORT PRG()\\nBEGIN\\n   RETURN \"done\"; // the end\\nEND;"));
    EXPECT_EQ(window->windowTitle(), title("PRG"));
    shoot("program_editor_saved.png");

    // Cancel keeps the window and its "*"; No discards and closes.
    QTest::keyClicks(view, QStringLiteral("x"));
    {
        BoxAnswerer boxes({QMessageBox::Cancel});
        EXPECT_FALSE(window->close());
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Do you want to save your changes?")});
    }
    EXPECT_EQ(window->windowTitle(), title("PRG*"));
    EXPECT_EQ(app->mdiArea()->subWindowList().size(), 1);
    {
        BoxAnswerer boxes({QMessageBox::No});
        EXPECT_TRUE(window->close());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(app->mdiArea()->subWindowList().isEmpty());
    CCalcTreeModelItem *item = CCalcTreeModel::findChildByName(calc->group(GroupPrograms), QStringLiteral("PRG"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->windowOpen);
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(objectsOfType(6), 2) << "No sends nothing";

    // Reopened: the saved text; Yes saves and sends.
    model->openItem(calc, item);
    window = qobject_cast<CProgramEditorWindow *>(item->window.data());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->view()->toPlainText(),
              QStringLiteral("EXPORT PRG()\nBEGIN\n   RETURN \"done\"; // the end\nEND;"));
    window->view()->append(QStringLiteral("// more"));
    EXPECT_TRUE(window->isChanged());
    {
        BoxAnswerer boxes({QMessageBox::Yes});
        EXPECT_TRUE(window->close());
    }
    EXPECT_TRUE(pumpUntil(
        [&] { return logged(QStringLiteral("text:")).last().endsWith(QStringLiteral("\\n// more")); }))
        << readSimulatedLog(log).join(QLatin1Char('|')).toStdString();
}

TEST_F(ContentWindowsEndToEnd, SavingAProgramTheCalculatorDeletedReportsTheFailure)
{
    CProgramEditorWindow *window = newProgram(QStringLiteral("Gone"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return objectsOfType(6) == 1; }));
    window->view()->setFocus();
    QTest::keyClicks(window->view(), QStringLiteral("// edit"));
    // What the calculator's deletion leaves in the desktop's copy of its content.
    calc->context->deleteProgram(u"Gone");
    {
        BoxAnswerer boxes;
        app->mdiArea()->setActiveSubWindow(window);
        window->view()->setFocus();
        QTest::keyClick(window->view(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("The program could not be saved.")})
            << "the window is active: " << app->isActiveWindow();
    }
    EXPECT_EQ(window->windowTitle(), title("Gone*"));
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(objectsOfType(6), 1) << "nothing sent";
    BoxAnswerer boxes({QMessageBox::No});
    EXPECT_TRUE(window->close());
}

TEST_F(ContentWindowsEndToEnd, NotesAndAppsOpenInTheirWindows)
{
    // A note typed and saved reaches the calculator as a type-5 object.
    CCalcTreeModelItem *note = calc->group(GroupNotes)->addContentChild(QString(), QString());
    ASSERT_TRUE(model->renameNote(note, QStringLiteral("Memo"), QString()));
    auto *noteWindow = qobject_cast<CNoteEditorWindow *>(note->window.data());
    ASSERT_NE(noteWindow, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return objectsOfType(5) == 1; }));
    QTest::keyClicks(noteWindow->view(), QStringLiteral("a<b>c"));
    EXPECT_EQ(noteWindow->windowTitle(), title("Memo*"));
    shoot("note_editor.png");
    noteWindow->saveAction()->trigger();
    ASSERT_TRUE(pumpUntil([&] { return objectsOfType(5) == 2; }));
    EXPECT_EQ(noteWindow->windowTitle(), title("Memo"));
    noteWindow->close();

    // The Spreadsheet app with pasted cells, then saved: a type-2 object.
    CCalcTreeModelItem *sheet = nullptr;
    for (int row = 0; row < calc->group(GroupApps)->rowCount(); ++row)
        if (calc->group(GroupApps)->child(row)->appNumber == AppSpreadsheet)
            sheet = calc->group(GroupApps)->child(row);
    ASSERT_NE(sheet, nullptr);
    model->openItem(calc, sheet);
    auto *appWindow = qobject_cast<CAppEditWindow *>(sheet->window.data());
    ASSERT_NE(appWindow, nullptr);
    ASSERT_NE(appWindow->spreadsheetView(), nullptr);
    appWindow->spreadsheetView()->setCurrentCell(1, 0);
    QApplication::clipboard()->setText(QStringLiteral("=1+2*3\t=4/0\t'12\n12\t=(1+2\t7"));
    appWindow->spreadsheetView()->paste();
    EXPECT_TRUE(appWindow->isChanged());
    shoot("spreadsheet_view.png");
    // An app message goes compressed: only its command is in the log.
    const int objects = int(logged(QStringLiteral("%1").arg(CMD_OBJECT)).size());
    EXPECT_TRUE(appWindow->save());
    EXPECT_TRUE(pumpUntil([&] { return int(logged(QStringLiteral("%1").arg(CMD_OBJECT)).size()) > objects; }));
    EXPECT_FALSE(appWindow->isChanged());
    appWindow->tabs()->setCurrentIndex(appWindow->tabs()->count() - 2);
    shoot("app_editor_program.png");
    appWindow->close();
}

} // namespace
