// What a teacher hears back from the main window and what the content
// tree's keys do, with simulated calculator programs in child processes: a
// drop onto a calculator, Clone from here, a rename, a program saved with a
// syntax error or with declarations stopped at the time limit, and a
// calculator that comes back each end with their own word, never an earlier
// one, and the maker's site without a browser says where it is; Enter, F2
// and Delete act on the tree's item as its menu does; Ctrl+C on a
// calculator's program and Ctrl+V on another calculator send it as a drop
// does; the menus open with Alt and a letter.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/editors/program_editor.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"
#include "tests/support/eval_time_limit_scope.h"

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>

namespace {

const QString kWordShots = QStringLiteral("/tmp/shots/words");
const QString kStale = QStringLiteral("Copied to /home/teacher/Content: Week1.vexanote");

class ActionWords : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    void startWith(const QStringList &names)
    {
        QDir().mkpath(kWordShots);
        items << startMainWith(names);
        QApplication::setActiveWindow(app.get());
        app->treeView()->setFocus();
        EXPECT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == app->treeView(); }));
    }
    // A program saved from the browser's New program into the Content
    // folder; its path.
    QString contentProgram(const QString &name, const QString &text)
    {
        const QString path = newContentProgram(name, text);
        app->treeView()->setFocus();
        return path;
    }
    CCalcTreeModelItem *program(CCalcTreeModelItem *calculator, const QString &name)
    {
        return CCalcTreeModel::findChildByName(calculator->group(GroupPrograms), name);
    }
    void makeCurrent(const CCalcTreeModelItem *item)
    {
        app->treeView()->setCurrentIndex(app->treeProxy()->mapFromSource(item->index()));
    }
    // A key pressed on the tree, as the user presses it with the tree focused.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A box that closed may leave no window active.
        QApplication::setActiveWindow(app.get());
        app->treeView()->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), app->treeView());
        QTest::keyClick(app->treeView(), Qt::Key(key), modifiers);
    }
    QAction *editAction(QKeySequence::StandardKey key) const
    {
        for (QAction *action : app->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
            if (action->shortcut() == QKeySequence(key))
                return action;
        return nullptr;
    }
    // Whether the calculator's file holds the text.
    bool onCalculator(int i, const QString &file, const QString &text) const
    {
        return fileBytes(calculators[std::size_t(i)].folder + QLatin1Char('/') + file).contains(utf16(text));
    }

    QList<CCalcTreeModelItem *> items;
};

TEST_F(ActionWords, ADropOnACalculatorSaysWhatWentOrThatNothingDid)
{
    startWith({QStringLiteral("Alpha")});
    CCalcTreeModelItem *alpha = items.at(0);
    const QString fresh =
        contentProgram(QStringLiteral("FRESH"), QStringLiteral("EXPORT FRESH()\nBEGIN\n  RETURN 1;\nEND;\n"));
    const QString area =
        contentProgram(QStringLiteral("AREA"), QStringLiteral("EXPORT AREA(R)\nBEGIN\n  RETURN 42*R;\nEND;\n"));
    const QString later =
        contentProgram(QStringLiteral("LATER"), QStringLiteral("EXPORT LATER()\nBEGIN\n  RETURN 2;\nEND;\n"));
    const struct {
        const char *what;
        QStringList files;
        QList<QMessageBox::StandardButton> answers;
        QString said;
    } cases[] = {
        {"a program the calculator lacks", {fresh}, {}, QStringLiteral("Sent to Alpha: FRESH.vexaprgm")},
        {"a namesake kept by No", {area}, {QMessageBox::No},
         QStringLiteral("Nothing was sent: Alpha keeps what it holds under those names")},
        {"one kept, one sent", {area, later}, {QMessageBox::No}, QStringLiteral("Sent to Alpha: LATER.vexaprgm")},
    };
    for (const auto &c : cases) {
        app->showStatusMessage(kStale, 0);
        BoxAnswerer user(c.answers);
        dropOnCalculator(alpha, c.files);
        EXPECT_EQ(status(), c.said) << c.what;
        EXPECT_EQ(user.texts.size(), c.answers.size()) << c.what;
    }
    EXPECT_TRUE(pumpUntil([&] { return onCalculator(0, QStringLiteral("FRESH.vexaprgm"), QStringLiteral("RETURN 1;")); }));
    EXPECT_FALSE(onCalculator(0, QStringLiteral("AREA.vexaprgm"), QStringLiteral("42*R"))) << "No kept the calculator's";
    EXPECT_TRUE(app->grab().save(kWordShots + QStringLiteral("/drop_sent.png")));

    // A part of an app alone is refused by name, in the box and in the
    // status bar, and the calculator gets nothing.
    const QString part = app->folders().content + QStringLiteral("/Part.vexaappnote");
    writeFile(part, utf16(QStringLiteral("a note of an app")));
    const TFileBytes held = folderBytes(calculators[0].folder);
    app->showStatusMessage(kStale, 0);
    {
        BoxAnswerer user({QMessageBox::Ok});
        dropOnCalculator(alpha, {part});
        EXPECT_EQ(user.texts, QStringList{QStringLiteral("You must send an vexaapp file to send an application.\n\n"
                                                         "Part.vexaappnote")});
    }
    EXPECT_EQ(status(), QStringLiteral("Nothing was sent: Part.vexaappnote: You must send an vexaapp file to send an "
                                       "application."));
    EXPECT_EQ(folderBytes(calculators[0].folder), held);
}

TEST_F(ActionWords, TreeActionsSayWhatTheyDidAndTheKeysOfTheMenuWork)
{
    startWith({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    CCalcTreeModelItem *alpha = items.at(0);
    CCalcTreeModelItem *beta = items.at(1);
    expand(alpha);
    expand(beta);

    // Clone from here only remembers its source: it says which.
    app->showStatusMessage(kStale, 0);
    trigger(alpha, QStringLiteral("Clone from here"));
    EXPECT_EQ(status(), QStringLiteral("Clone from here : Alpha is now the clone source: Clone to here on another "
                                       "calculator copies its content there"));

    // F2 renames the program in place, and it says so.
    CCalcTreeModelItem *area = program(alpha, QStringLiteral("AREA"));
    ASSERT_NE(area, nullptr);
    makeCurrent(area);
    app->showStatusMessage(kStale, 0);
    press(Qt::Key_F2);
    auto *name = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(name, nullptr) << "F2 opens the name for editing";
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("CIRCLE"));
    QTest::keyClick(name, Qt::Key_Return);
    // The tree takes the name once the key's event is handled.
    EXPECT_TRUE(pumpUntil([&] { return status() == QStringLiteral("AREA renamed to CIRCLE"); }))
        << status().toStdString();
    CCalcTreeModelItem *circle = program(alpha, QStringLiteral("CIRCLE"));
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return QFile::exists(calculators[0].folder + QStringLiteral("/CIRCLE.vexaprgm")); }));

    // Enter opens it; saved with a syntax error at line 3, it is saved and
    // sent, and the line says where the calculator finds the error.
    app->treeView()->setFocus();
    makeCurrent(circle);
    press(Qt::Key_Return);
    auto *editor = qobject_cast<CProgramEditorWindow *>(circle->window.data());
    ASSERT_NE(editor, nullptr) << "Enter opens the program";
    editor->view()->setPlainText(QStringLiteral("EXPORT CIRCLE(R)\nBEGIN\n  RETURN 3*R+;\nEND;\n"));
    editor->setFocus();
    app->showStatusMessage(kStale, 0);
    editAction(QKeySequence::Save)->trigger();
    EXPECT_EQ(status(),
              QStringLiteral("CIRCLE saved and sent to Alpha: the calculator keeps it with an error at line 3"));
    EXPECT_TRUE(pumpUntil([&] { return onCalculator(0, QStringLiteral("CIRCLE.vexaprgm"), QStringLiteral("3*R+;")); }));
    EXPECT_TRUE(app->grab().save(kWordShots + QStringLiteral("/saved_with_error.png")));
    editor->close();

    // Ctrl+C on the program, Ctrl+V on the other calculator's Programs: it
    // goes there as a drop does. Copy has nothing to take from a group.
    app->treeView()->setFocus();
    makeCurrent(beta->group(GroupPrograms));
    EXPECT_FALSE(editAction(QKeySequence::Copy)->isEnabled()) << "a group is no content to copy";
    makeCurrent(circle);
    EXPECT_TRUE(editAction(QKeySequence::Copy)->isEnabled());
    press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(QApplication::clipboard()->mimeData()->urls().size(), 1);
    makeCurrent(beta->group(GroupPrograms));
    EXPECT_TRUE(editAction(QKeySequence::Paste)->isEnabled());
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(status(), QStringLiteral("Sent to Beta: CIRCLE.vexaprgm"));
    EXPECT_TRUE(pumpUntil([&] { return onCalculator(1, QStringLiteral("CIRCLE.vexaprgm"), QStringLiteral("3*R+;")); }));

    // Delete asks as the menu's Delete does, naming the program and its
    // calculator: Cancel keeps, OK deletes, on the calculator too.
    const struct {
        QMessageBox::StandardButton answer;
        bool kept;
    } deletes[] = {{QMessageBox::Cancel, true}, {QMessageBox::Ok, false}};
    const QString circleFile = calculators[0].folder + QStringLiteral("/CIRCLE.vexaprgm");
    for (const auto &d : deletes) {
        makeCurrent(program(alpha, QStringLiteral("CIRCLE")));
        BoxAnswerer user({d.answer}, QStringLiteral("delete_question"));
        press(Qt::Key_Delete);
        ASSERT_EQ(user.texts.size(), 1);
        EXPECT_EQ(user.texts.constFirst(), QStringLiteral("Are you sure you want to delete this program?\n\n"
                                                          "CIRCLE on Alpha"));
        EXPECT_EQ(program(alpha, QStringLiteral("CIRCLE")) != nullptr, d.kept);
        if (d.kept) {
            EXPECT_TRUE(QFile::exists(circleFile));
        } else {
            EXPECT_TRUE(pumpUntil([&] { return !QFile::exists(circleFile); })) << "the calculator deleted it";
        }
    }
    // Keys the menu does not offer on an item do nothing to it.
    makeCurrent(alpha);
    {
        BoxAnswerer user;
        press(Qt::Key_Delete);
        EXPECT_TRUE(user.texts.isEmpty());
    }
    EXPECT_EQ(model->rowCount(), 2);
}

// A program whose declarations do not finish within the time limit is
// saved and sent, and the line says that its declarations were stopped.
TEST_F(ActionWords, DeclarationsStoppedWhenSavedAreSaidStopped)
{
    const TEvalTimeLimitScope limit(TEvalTimeLimitScope::Short);
    startWith({QStringLiteral("Alpha")});
    CCalcTreeModelItem *alpha = items.at(0);
    expand(alpha);
    CCalcTreeModelItem *area = program(alpha, QStringLiteral("AREA"));
    ASSERT_NE(area, nullptr);
    makeCurrent(area);
    press(Qt::Key_Return);
    auto *editor = qobject_cast<CProgramEditorWindow *>(area->window.data());
    ASSERT_NE(editor, nullptr) << "Enter opens the program";
    editor->view()->setPlainText(
        QStringLiteral("EXPORT NEVER()\nBEGIN\n WHILE 1 DO END;\nEND;\nEXPORT TT2:=NEVER();\n"));
    editor->setFocus();
    app->showStatusMessage(kStale, 0);
    editAction(QKeySequence::Save)->trigger();
    EXPECT_EQ(status(), QStringLiteral("AREA saved and sent to Alpha: its declarations did not finish: Program "
                                       "interrupted"));
    editor->close();
}

TEST_F(ActionWords, ACalculatorBackIsNoLongerSaidToBeDisconnected)
{
    startWith({QStringLiteral("Alpha")});
    kill(calculators[0]);
    ASSERT_TRUE(pumpUntil([&] { return status().startsWith(QStringLiteral("Alpha was disconnected")); }))
        << status().toStdString();
    startCalculator(QStringLiteral("Alpha"), false);
    listed(QStringLiteral("Alpha"));
    // Why it left may follow, when the link gave a reason.
    EXPECT_TRUE(status().startsWith(QStringLiteral("Alpha is connected again"))) << status().toStdString();
}

TEST_F(ActionWords, TheMakersSiteWithoutABrowserSaysWhereItIs)
{
    // The offscreen platform opens no browser, as a machine without one.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        GTEST_SKIP() << "a browser could open here";
    startWith({});
    QMenu *help = app->menuBar()->actions().at(3)->menu();
    QAction *site = nullptr;
    for (QAction *action : help->actions())
        if (action->text() == QStringLiteral("Vexa calculators on the web"))
            site = action;
    ASSERT_NE(site, nullptr);
    BoxAnswerer user;
    site->trigger();
    ASSERT_EQ(user.texts.size(), 1);
    EXPECT_TRUE(user.texts.at(0).startsWith(QStringLiteral("No web browser could be opened. The site is at http")))
        << user.texts.at(0).toStdString();
    EXPECT_EQ(user.titles.at(0), QStringLiteral("Vexa calculators on the web"));
}

TEST_F(ActionWords, AltAndALetterOpenEachMenu)
{
    startWith({});
    const QList<QAction *> bar = app->menuBar()->actions();
    ASSERT_EQ(bar.size(), 4);
    const struct {
        Qt::Key key;
        int menu;
    } keys[] = {{Qt::Key_F, 0}, {Qt::Key_E, 1}, {Qt::Key_W, 2}, {Qt::Key_H, 3}};
    for (const auto &k : keys) {
        QTest::keyClick(app.get(), k.key, Qt::AltModifier);
        EXPECT_TRUE(pumpUntil([&] { return QApplication::activePopupWidget() == bar[k.menu]->menu(); }))
            << bar[k.menu]->text().toStdString();
        if (k.menu == 0) {
            EXPECT_TRUE(app->grab().save(kWordShots + QStringLiteral("/alt_f.png")));
        }
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
}

} // namespace
