// The text editors and the clipboard, on a simulated calculator's sample
// content: Ctrl+V (and Shift+Insert) on a display where nothing has been
// copied yet leaves every editor as it was and the program running, what
// the clipboard does hold is pasted, and the main window's Edit menu cuts,
// copies and pastes the text of a program, a note and an app's Program
// and Info tabs.
#include "source/desktop/editors/app_editor.h"
#include "source/desktop/editors/note_editor.h"
#include "source/desktop/editors/program_editor.h"
#include "source/desktop/editors/text_edit.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

#include <functional>

namespace {

class EditorClipboardJourney : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        const QList<CCalcTreeModelItem *> items = startMainWith({QStringLiteral("Alpha")});
        alpha = items.value(0);
        ASSERT_NE(alpha, nullptr);
        expand(alpha);
    }
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    // The clipboard of a display on which nothing has been copied yet: its
    // data names no format.
    static void clipboardOfNothing() { QGuiApplication::clipboard()->setMimeData(new QMimeData); }

    // One kind of text editor: its window opened from the tree, and its
    // text shown (the app's tab chosen).
    struct TEditor {
        QMdiSubWindow *window = nullptr;
        CTextEdit *text = nullptr;
    };
    struct TKind {
        const char *what;
        TTreeGroup group;
        const char *item;
        std::function<CTextEdit *(QMdiSubWindow *)> text;
    };
    static const std::vector<TKind> &kinds()
    {
        static const std::vector<TKind> all = {
            {"a program", GroupPrograms, "HELLO",
             [](QMdiSubWindow *w) -> CTextEdit * {
                 auto *window = qobject_cast<CProgramEditorWindow *>(w);
                 return window ? window->view() : nullptr;
             }},
            {"a note", GroupNotes, "Welcome",
             [](QMdiSubWindow *w) -> CTextEdit * {
                 auto *window = qobject_cast<CNoteEditorWindow *>(w);
                 return window ? window->view() : nullptr;
             }},
            {"an app's Program tab", GroupApps, "MyFunction",
             [](QMdiSubWindow *w) -> CTextEdit * {
                 auto *window = qobject_cast<CAppEditWindow *>(w);
                 if (!window)
                     return nullptr;
                 window->tabs()->setCurrentWidget(window->programView());
                 return window->programView();
             }},
            {"an app's Info tab", GroupApps, "MyFunction",
             [](QMdiSubWindow *w) -> CTextEdit * {
                 auto *window = qobject_cast<CAppEditWindow *>(w);
                 if (!window)
                     return nullptr;
                 window->tabs()->setCurrentWidget(window->noteView());
                 return window->noteView();
             }},
        };
        return all;
    }
    TEditor open(const TKind &kind)
    {
        CCalcTreeModelItem *item =
            CCalcTreeModel::findChildByName(alpha->group(kind.group), QString::fromLatin1(kind.item));
        EXPECT_NE(item, nullptr) << kind.item;
        if (!item)
            return {};
        model->openItem(alpha, item);
        auto *window = qobject_cast<QMdiSubWindow *>(item->window.data());
        EXPECT_NE(window, nullptr);
        if (!window)
            return {};
        app->mdiArea()->setActiveSubWindow(window);
        TEditor editor{window, kind.text(window)};
        EXPECT_NE(editor.text, nullptr);
        if (editor.text)
            editor.text->setFocus();
        return editor;
    }
    // The window closed without its edits, so that the next opens afresh.
    static void close(const TEditor &editor)
    {
        if (auto *window = qobject_cast<CCalcWindow *>(editor.window)) {
            window->markSaved();
            window->close();
        }
    }
    // The menu bar's action of the key, as the user chooses it there.
    QAction *menuAction(QKeySequence::StandardKey key) const
    {
        for (QAction *menu : app->menuBar()->actions())
            if (menu->menu())
                for (QAction *action : menu->menu()->actions())
                    if (action->shortcut() == QKeySequence(key))
                        return action;
        return nullptr;
    }
    static void select(CTextEdit *text, int from, int count)
    {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(from + count, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
    }
    static void moveToEnd(CTextEdit *text)
    {
        QTextCursor cursor = text->textCursor();
        cursor.movePosition(QTextCursor::End);
        text->setTextCursor(cursor);
    }

    CCalcTreeModelItem *alpha = nullptr;
};

TEST_F(EditorClipboardJourney, PasteWithNothingCopiedLeavesEachEditorAsItWas)
{
    for (const TKind &kind : kinds()) {
        SCOPED_TRACE(kind.what);
        const TEditor editor = open(kind);
        ASSERT_NE(editor.text, nullptr);
        QTest::keyClicks(editor.text, QStringLiteral("Kept "));
        const QString typed = editor.text->toPlainText();
        ASSERT_TRUE(typed.contains(QStringLiteral("Kept "))) << typed.toStdString();

        clipboardOfNothing();
        QTest::keyClick(editor.text, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(editor.text, Qt::Key_Insert, Qt::ShiftModifier);
        editor.text->paste();
        EXPECT_EQ(editor.text->toPlainText(), typed) << "nothing was pasted";
        EXPECT_FALSE(editor.text->canPaste());

        // What the clipboard does hold is pasted where the cursor is.
        QGuiApplication::clipboard()->setText(QStringLiteral("Pasted "));
        QTest::keyClick(editor.text, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(editor.text->toPlainText().contains(QStringLiteral("Kept Pasted ")))
            << editor.text->toPlainText().toStdString();
        close(editor);
    }
}

TEST_F(EditorClipboardJourney, TheEditMenuCutsCopiesAndPastesTheText)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    QAction *cut = menuAction(QKeySequence::Cut);
    QAction *copy = menuAction(QKeySequence::Copy);
    QAction *paste = menuAction(QKeySequence::Paste);
    ASSERT_TRUE(cut && copy && paste);
    for (const TKind &kind : kinds()) {
        SCOPED_TRACE(kind.what);
        const TEditor editor = open(kind);
        ASSERT_NE(editor.text, nullptr);
        QTest::keyClicks(editor.text, QStringLiteral("Tango "));
        const QString before = editor.text->toPlainText();

        // Copy: the selection goes to the clipboard, the text stays.
        clipboard->setText(QStringLiteral("old"));
        select(editor.text, 0, 5);
        copy->trigger();
        EXPECT_EQ(clipboard->text(), QStringLiteral("Tango"));
        EXPECT_EQ(editor.text->toPlainText(), before);

        // Paste: at the cursor, the end of the text.
        moveToEnd(editor.text);
        paste->trigger();
        EXPECT_EQ(editor.text->toPlainText(), before + QStringLiteral("Tango"));

        // Cut: the selection leaves the text for the clipboard.
        clipboard->setText(QStringLiteral("old"));
        select(editor.text, 0, 6);
        cut->trigger();
        EXPECT_EQ(clipboard->text(), QStringLiteral("Tango "));
        EXPECT_EQ(editor.text->toPlainText(), before.mid(6) + QStringLiteral("Tango"));

        // With nothing copied, the menu's Paste changes nothing either.
        clipboardOfNothing();
        paste->trigger();
        EXPECT_EQ(editor.text->toPlainText(), before.mid(6) + QStringLiteral("Tango"));
        close(editor);
    }
}

} // namespace
