// The program editor: the template of an empty program, saving (tabs as
// three spaces, written and sent as a type-6 object, also when the text
// does not compile), a program deleted meanwhile, and the window's "*".
#include "source/desktop/editors/content_windows.h"
#include "source/desktop/editors/program_editor.h"
#include "tests/source/desktop/content_operations_support.h"

#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/system/firmware_context/firmware_context.h"

#include <QTest>

namespace {

// Checks a program editor window against the calculator behind it. create() adds a program through
// the content tree and returns the window that opened for it. The tests then change the text in
// the view and compare what the window shows, what the calculator's context stores (read by
// storedText()) and which messages were sent. The window types must be registered before the first
// create(), and the sent messages are emptied there, so a later count covers only the test's own
// actions.
class ProgramEditor : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        registerContentWindows();
        calc = connect("calc-1", QStringLiteral("Calc"));
    }
    void TearDown() override
    {
        // The base goes down while the window types are still registered; the registration is
        // taken back last.
        ContentModelTest::TearDown();
        unregisterContentWindows();
    }
    // A new program made through the tree, which opens its window.
    CProgramEditorWindow *create(const QString &name)
    {
        // The child is added without a name and gets it by the rename below, which is why the
        // template can already carry the name when the tests read it.
        CCalcTreeModelItem *item = calc->group(GroupPrograms)->addContentChild(QString(), QString());
        EXPECT_TRUE(model.renameProgram(item, name, QString()));
        sent();
        // The cast gives null for a missing window as well as for one of another kind. EXPECT_NE
        // does not stop the test, so each caller asserts the pointer before using it.
        auto *window = qobject_cast<CProgramEditorWindow *>(item->window.data());
        EXPECT_NE(window, nullptr);
        return window;
    }
    QString storedText(const QString &name)
    {
        CProgram *program = calc->context->findProgram(name.toStdU16String());
        const char16_t *text = program ? program->GetText() : nullptr;
        // A missing program and one without text both give a null string, which compares equal to
        // an empty one.
        return text ? QString::fromUtf16(text) : QString();
    }

    CCalcTreeModelItem *calc = nullptr;
};

TEST_F(ProgramEditor, AnEmptyProgramShowsTheTemplateUnchanged)
{
    CProgramEditorWindow *window = create(QStringLiteral("My prog"));
    ASSERT_NE(window, nullptr);
    // The space in "My prog" becomes an underscore in the header, and the cursor line between
    // BEGIN and END stays empty.
    EXPECT_EQ(window->view()->toPlainText(), QStringLiteral("EXPORT My_prog()\nBEGIN\n\nEND;"));
    EXPECT_FALSE(window->isChanged());
    // Runs queued work, such as a highlighter's delayed first pass, before the flag is looked at
    // again.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isChanged()) << "the highlighter's colouring is no edit";
    window->contentItem()->closeWindow();
}

TEST_F(ProgramEditor, SavingStoresAndSendsTabsAsThreeSpaces)
{
    CProgramEditorWindow *window = create(QStringLiteral("PRG"));
    ASSERT_NE(window, nullptr);
    window->setWindowTitle(QStringLiteral("Calc : PRG"));
    const QString text = QStringLiteral("EXPORT PRG()\nBEGIN\n\tRETURN 1;\nEND;");
    window->view()->setPlainText(text);
    // setPlainText() leaves the document unmodified, so the flag is set by hand before
    // contentChanged() is called.
    window->view()->document()->setModified(true);
    window->contentChanged();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calc : PRG*"));

    EXPECT_TRUE(window->save());
    const QString stored = QStringLiteral("EXPORT PRG()\nBEGIN\n   RETURN 1;\nEND;");
    EXPECT_EQ(storedText(QStringLiteral("PRG")), stored);
    const std::vector<TSentMessage> messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, 6);
    EXPECT_EQ(messages[0].name, u"PRG");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(messages[0].data.data()), int(messages[0].data.size())),
              utf16(stored));
    EXPECT_EQ(window->view()->toPlainText(), text) << "the editor keeps its tabs";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calc : PRG"));
    EXPECT_FALSE(window->isChanged());
    window->contentItem()->closeWindow();
}

TEST_F(ProgramEditor, ATextThatDoesNotCompileIsSavedAndSentAllTheSame)
{
    CProgramEditorWindow *window = create(QStringLiteral("Bad"));
    ASSERT_NE(window, nullptr);
    const QString text = QStringLiteral("EXPORT Bad()\nBEGIN\n((( \nEND;");
    // No setModified() here: save() is called directly and must store and send without it.
    window->view()->setPlainText(text);
    EXPECT_TRUE(window->save());
    EXPECT_EQ(storedText(QStringLiteral("Bad")), text);
    EXPECT_EQ(sentSummary().size(), 1);
    // Read back from its file by a fresh lookup after the system let it go.
    CProgram *program = calc->context->findProgram(u"Bad");
    ASSERT_NE(program, nullptr);
    // The pointer is not used after this; storedText() looks the program up by name again.
    program->Close();
    EXPECT_EQ(storedText(QStringLiteral("Bad")), text);
    window->contentItem()->closeWindow();
}

TEST_F(ProgramEditor, AProgramDeletedMeanwhileIsReportedNotSaved)
{
    CProgramEditorWindow *window = create(QStringLiteral("Gone"));
    ASSERT_NE(window, nullptr);
    window->setWindowTitle(QStringLiteral("Calc : Gone"));
    window->view()->setPlainText(QStringLiteral("EXPORT Gone()\nBEGIN\nEND;"));
    window->view()->document()->setModified(true);
    window->contentChanged();
    // The program goes straight out of the context, behind the open window with its pending edit.
    calc->context->deleteProgram(u"Gone");
    {
        BoxAnswerer boxes;
        EXPECT_FALSE(window->save());
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("The program could not be saved.")});
    }
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(window->isChanged());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calc : Gone*"));
    // Closing with Yes fails the same way and keeps the window; No lets it go.
    {
        // Yes answers the question about saving, Ok the message that the save failed.
        BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
        EXPECT_FALSE(window->close());
    }
    {
        BoxAnswerer boxes({QMessageBox::No});
        EXPECT_TRUE(window->close());
    }
}

TEST_F(ProgramEditor, TypingMarksTheWindowAndReplacingDoesNot)
{
    CProgramEditorWindow *window = create(QStringLiteral("Typed"));
    ASSERT_NE(window, nullptr);
    window->setWindowTitle(QStringLiteral("Calc : Typed"));
    window->show();
    // Nothing calls contentChanged() by hand here, so the star must come from the typing itself.
    QTest::keyClicks(window->view(), QStringLiteral("x"));
    EXPECT_TRUE(window->isChanged());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calc : Typed*"));

    const std::u16string replacement = u"EXPORT Typed()\nBEGIN\nRETURN 2;\nEND;";
    window->replaceContent(replacement.c_str());
    EXPECT_FALSE(window->isChanged());
    EXPECT_EQ(window->view()->toPlainText(), QString::fromStdU16String(replacement));
    EXPECT_EQ(storedText(QStringLiteral("Typed")), QString::fromStdU16String(replacement));
    EXPECT_TRUE(sent().empty()) << "replacing sends nothing";
    window->view()->selectAll();
    EXPECT_TRUE(window->hasSelection());
    window->contentItem()->closeWindow();
}

} // namespace
