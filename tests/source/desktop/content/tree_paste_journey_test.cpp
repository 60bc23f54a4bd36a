// Paste on the content tree, with simulated calculator programs in child
// processes: a program copied from one calculator and pasted on any row of
// another (its row, a group, an item) goes to that row's calculator as a
// drop does, with the drop's Replace question where it holds one of that
// name; a paste that cannot be done says why.
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"
#include "source/desktop/editors/program_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

struct TPasteCase {
    const char *what;
    // The row pasted on: the calculator (by index), and a group and item
    // of it or none.
    int calculator;
    TTreeGroup group;
    const char *item;
    QList<QMessageBox::StandardButton> answers;
    QString said;
    int questions;
};

class TreePasteJourney : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    // Waits until each calculator has handled what it was sent.
    void settle(const QList<CCalcTreeModelItem *> &items)
    {
        for (const CCalcTreeModelItem *item : items) {
            const int answer = model->askForAnswer(item->deviceId);
            ASSERT_GT(answer, 0);
            ASSERT_TRUE(pumpUntil([&] { return model->answerCame(item->deviceId, answer); }));
        }
    }
    void press(const CCalcTreeModelItem *row, int key)
    {
        QApplication::setActiveWindow(app.get());
        app->treeView()->setFocus();
        app->treeView()->setCurrentIndex(app->treeProxy()->mapFromSource(row->index()));
        EXPECT_EQ(QApplication::focusWidget(), app->treeView());
        QTest::keyClick(app->treeView(), Qt::Key(key), Qt::ControlModifier);
    }
};

TEST_F(TreePasteJourney, APasteOnAnyRowGoesToThatRowsCalculator)
{
    const QList<CCalcTreeModelItem *> items = startMainWith({QStringLiteral("Alpha"), QStringLiteral("Bravo")});
    ASSERT_FALSE(items.contains(nullptr));
    expand(items[0]);
    expand(items[1]);
    CCalcTreeModelItem *hello = CCalcTreeModel::findChildByName(items[0]->group(GroupPrograms), QStringLiteral("HELLO"));
    ASSERT_NE(hello, nullptr);
    // Alpha's HELLO changed in its editor, which stays open beside the
    // tree as the user left it; then copied.
    model->openItem(items[0], hello);
    auto *editor = qobject_cast<CProgramEditorWindow *>(hello->window.data());
    ASSERT_NE(editor, nullptr);
    const QString marked = QStringLiteral("EXPORT HELLO()\nBEGIN\n  RETURN \"pasted\";\nEND;\n");
    editor->view()->setPlainText(marked);
    ASSERT_TRUE(editor->save());
    settle(items);
    press(hello, Qt::Key_C);
    ASSERT_EQ(status(), QStringLiteral("HELLO copied: Paste on a calculator sends it there"));

    const QString own = QStringLiteral("Nothing was sent: HELLO.vexaprgm is Alpha's own, which holds it already");
    const QString sent = QStringLiteral("Sent to Bravo: HELLO.vexaprgm");
    const QString kept = QStringLiteral("Nothing was sent: Bravo keeps what it holds under those names");
    const TPasteCase cases[] = {
        {"own row", 0, GroupCount, nullptr, {}, own, 0},
        {"own programs", 0, GroupPrograms, nullptr, {}, own, 0},
        {"own item", 0, GroupPrograms, "HELLO", {}, own, 0},
        {"other item, kept", 1, GroupPrograms, "HELLO", {QMessageBox::No}, kept, 1},
        {"other notes", 1, GroupNotes, nullptr, {QMessageBox::Yes}, sent, 1},
        {"other programs", 1, GroupPrograms, nullptr, {QMessageBox::Yes}, sent, 1},
        {"other row", 1, GroupCount, nullptr, {QMessageBox::Yes}, sent, 1},
    };
    for (const TPasteCase &c : cases) {
        SCOPED_TRACE(c.what);
        CCalcTreeModelItem *row = items[c.calculator];
        if (c.group != GroupCount)
            row = row->group(c.group);
        if (c.item)
            row = CCalcTreeModel::findChildByName(row, QString::fromLatin1(c.item));
        ASSERT_NE(row, nullptr);
        BoxAnswerer user(c.answers);
        app->showStatusMessage(QStringLiteral("before"), 0);
        press(row, Qt::Key_V);
        EXPECT_TRUE(pumpUntil([&] { return status() != QStringLiteral("before") && !status().isEmpty(); }));
        EXPECT_EQ(status(), c.said);
        EXPECT_EQ(user.texts.size(), c.questions) << names(user.texts);
        settle(items);
        const QString file = QStringLiteral("/HELLO.vexaprgm");
        EXPECT_EQ(fileBytes(calculators[0].folder + file), fileBytes(mirror(items[0]) + file));
        const QByteArray onBravo = fileBytes(calculators[1].folder + file);
        EXPECT_EQ(onBravo, fileBytes(mirror(items[1]) + file));
        EXPECT_EQ(onBravo.contains(utf16(QStringLiteral("pasted"))), c.said == sent);
    }
}

} // namespace
