// The note editor: a note shown and saved as its exact plain text, cut at
// a U+0000, stored in the calculator's context and sent as a type-5
// object; replacing stores without sending.
#include "source/desktop/editors/content_windows.h"
#include "source/desktop/editors/note_editor.h"
#include "tests/source/desktop/content_operations_support.h"

#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/content/note_table.h"

#include <QAction>
#include <QToolBar>

namespace {

// Runs a note editor against a simulated calculator and checks that the text survives each step
// unchanged. A test stores a note in the calculator's context, opens its tree item through the
// model, and then compares three places: the editor's view, the stored record and the messages
// sent. Saving changes both the record and the messages, while replacing the content changes the
// record alone. Window types have to be registered before an item is opened, and the tests close
// their windows before the fixture is torn down.
class NoteEditor : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        registerContentWindows();
        calc = connect("calc-1", QStringLiteral("Calc"));
    }
    void TearDown() override
    {
        ContentModelTest::TearDown();
        unregisterContentWindows();
    }
    // The note stored with the text, then opened as the tree opens it.
    CNoteEditorWindow *open(const QString &name, const std::u16string &text)
    {
        // EXPECT rather than ASSERT, since a fatal gtest assertion can't be used in a function
        // that returns a value.
        EXPECT_NE(calc->context->storeNote(name.toStdU16String(), text), nullptr);
        CCalcTreeModelItem *item = calc->group(GroupNotes)->addContentChild(name, QString());
        model.openItem(calc, item);
        // The cast gives null when no window opened or it is of another type, so callers check the
        // result before using it.
        return qobject_cast<CNoteEditorWindow *>(item->window.data());
    }
    // Turns the byte size into UTF-16 units and drops the closing zero: "text\nmore" is 9 units
    // plus the zero, so 20 bytes give 10 units and 9 are returned. A size under 2 has no room for
    // the zero and would leave back() with an empty string.
    std::u16string storedText(const QString &name)
    {
        const TNote *note = calc->context->findNote(name.toStdU16String());
        // The record's bytes hold the text and its terminating zero.
        if (!note || !note->text || note->size < 2)
            return u"<none>";
        const std::u16string stored(note->text, note->size / 2);
        EXPECT_EQ(stored.back(), u'\0');
        return stored.substr(0, stored.size() - 1);
    }

    CCalcTreeModelItem *calc = nullptr;
};

TEST_F(NoteEditor, MarkupKeepsItsExactTextThroughSaveAndReread)
{
    // Each text would change if it were read as HTML: "<b>x</b>" would show as "x", and "&amp;" as
    // "&".
    for (const std::u16string &text : {std::u16string(u"a<b>c"), std::u16string(u"<b>x</b>"),
                                       std::u16string(u"line 1\nline 2 &amp;")}) {
        const QString name = QStringLiteral("Memo");
        CNoteEditorWindow *window = open(name, text);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->view()->toPlainText().toStdU16String(), text);
        EXPECT_FALSE(window->isChanged());
        EXPECT_TRUE(window->save());
        EXPECT_EQ(storedText(name), text);
        const std::vector<TSentMessage> messages = sent();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].type, 5);
        EXPECT_EQ(messages[0].name, u"Memo");
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(messages[0].data.data()), int(messages[0].data.size())),
                  utf16(QString::fromStdU16String(text)));
        // Read back: the same bytes open the same text.
        CCalcTreeModelItem *item = window->contentItem();
        item->closeWindow();
        // Deferred deletions otherwise wait for the event loop, so they are delivered here to
        // finish off the old window before the item is opened again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        model.openItem(calc, item);
        auto *again = qobject_cast<CNoteEditorWindow *>(item->window.data());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->view()->toPlainText().toStdU16String(), text);
        item->closeWindow();
        // The next pass adds "Memo" again, so this row goes first.
        item->parent()->removeRow(item->row());
    }
}

TEST_F(NoteEditor, ShowsTheTextUpToItsFirstZeroAndNothingOfAnEmptyNote)
{
    // The explicit length of 7 keeps the part after the zero; built from the pointer alone, the
    // string would end at "abc".
    CNoteEditorWindow *window = open(QStringLiteral("Zero"), std::u16string(u"abc\0def", 7));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->view()->toPlainText(), QStringLiteral("abc"));
    window->contentItem()->closeWindow();

    window = open(QStringLiteral("Empty"), std::u16string());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->view()->toPlainText().isEmpty());
    window->contentItem()->closeWindow();

    // An item whose note the calculator does not hold opens an empty editor.
    CCalcTreeModelItem *item = calc->group(GroupNotes)->addContentChild(QStringLiteral("Nowhere"), QString());
    model.openItem(calc, item);
    ASSERT_NE(item->window, nullptr);
    EXPECT_TRUE(qobject_cast<CNoteEditorWindow *>(item->window.data())->view()->toPlainText().isEmpty());
    item->closeWindow();
}

TEST_F(NoteEditor, TheToolBarHoldsSaveAndEditsMarkTheWindow)
{
    CNoteEditorWindow *window = open(QStringLiteral("Memo"), u"text");
    ASSERT_NE(window, nullptr);
    window->setWindowTitle(QStringLiteral("Calc : Memo"));
    EXPECT_EQ(window->toolBar()->actions(), QList<QAction *>{window->saveAction()});
    EXPECT_EQ(window->boldAction()->text(), QStringLiteral("B"));
    EXPECT_TRUE(window->boldAction()->font().bold());
    EXPECT_TRUE(window->underlineAction()->font().underline());
    EXPECT_TRUE(window->italicAction()->font().italic());
    EXPECT_TRUE(window->italicAction()->isCheckable());
    EXPECT_EQ(window->boldAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));

    // append() starts a new paragraph, which plain text gives as the "\n" expected in the stored
    // note.
    window->view()->append(QStringLiteral("more"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calc : Memo*"));
    window->saveAction()->trigger();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calc : Memo"));
    EXPECT_EQ(storedText(QStringLiteral("Memo")), u"text\nmore");
    EXPECT_EQ(sentSummary().size(), 1);

    // Bold on the word under the cursor is kept out of the saved text.
    window->view()->moveCursor(QTextCursor::Start);
    // setChecked() doesn't emit triggered(), so textBold() is called directly afterwards.
    window->boldAction()->setChecked(true);
    window->textBold();
    QTextCursor cursor = window->view()->textCursor();
    cursor.select(QTextCursor::WordUnderCursor);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);

    const std::u16string replacement = u"replaced";
    // Only a pointer is passed, so the text's end is marked by its terminating zero.
    window->replaceContent(replacement.c_str());
    EXPECT_FALSE(window->isChanged());
    EXPECT_EQ(storedText(QStringLiteral("Memo")), replacement);
    EXPECT_TRUE(sent().empty()) << "replacing sends nothing";
    window->contentItem()->closeWindow();
}

} // namespace
