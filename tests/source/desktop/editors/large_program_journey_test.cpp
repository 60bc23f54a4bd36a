// A program of the Content folder too large for a calculator to compile
// (20,000 statements in one block), with a simulated calculator program:
// a double click opens it in the editor all the same, so that it can be
// shortened; sent as it is, it is refused with the calculator's limit, and
// once shortened it reaches the calculator as the Content folder holds it.
// A Content program saved with a syntax error is said to have it, where a
// calculator's program is said to be kept with it.
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QTest>

namespace {

// EXPORT BIG() with n statements in its one block.
QString bigProgram(int statements)
{
    QString text = QStringLiteral("EXPORT BIG()\nBEGIN\n");
    for (int i = 0; i < statements; ++i)
        text += QStringLiteral("  A:=A+1;\n");
    return text + QStringLiteral("END;");
}

class LargeProgramJourney : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    // The file's row double-clicked in the Content panel.
    void doubleClick(const QString &path)
    {
        CFileBrowserView *browser = app->fileBrowser();
        QModelIndex index;
        ASSERT_TRUE(pumpUntil([&] {
            index = browser->fileModel()->index(path);
            return index.isValid() && !browser->visualRect(index).isEmpty();
        }));
        const QPoint at = browser->visualRect(index).center();
        // The press of the double click, then the double click itself.
        QTest::mousePress(browser->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // The file sent to the class with the panel's Send; true once the
    // calculator handled it.
    bool send(const QString &path, const CCalcTreeModelItem *calculator)
    {
        CFileBrowserView *browser = app->fileBrowser();
        browser->setCurrentIndex(browser->fileModel()->index(path));
        browser->sendAction()->trigger();
        const int answer = model->askForAnswer(calculator->deviceId);
        return answer > 0 && pumpUntil([&] { return model->answerCame(calculator->deviceId, answer); });
    }
};

TEST_F(LargeProgramJourney, ATooLargeProgramOpensToBeShortenedAndIsRefusedOnlyWhenSent)
{
    CCalcTreeModelItem *calculator = startMainWith({QStringLiteral("Ann")}).value(0);
    ASSERT_NE(calculator, nullptr);
    expand(calculator);
    const QString annFile = calculators[0].folder + QStringLiteral("/BIG.vexaprgm");
    const QString path = app->folders().content + QStringLiteral("/BIG.vexaprgm");
    const QString big = bigProgram(20000);
    writeFile(path, big.toUtf8());

    // Sent as it is: refused, with the limit.
    ASSERT_TRUE(send(path, calculator));
    EXPECT_EQ(status().toStdString(), "BIG was not sent to Ann: Program (BIG) too large for the calculator, whose "
                                      "blocks hold at most 10000 statements - ignored");
    EXPECT_FALSE(QFile::exists(annFile));

    // Opened: the editor shows the whole text, and nothing is refused.
    app->showStatusMessage(QString(), 0);
    doubleClick(path);
    CCalcTreeModelItem *item =
        CCalcTreeModel::findChildByName(app->localModel()->rootItem()->group(GroupPrograms), QStringLiteral("BIG"));
    ASSERT_NE(item, nullptr) << status().toStdString();
    auto *editor = qobject_cast<CProgramEditorWindow *>(item->window.data());
    ASSERT_NE(editor, nullptr) << status().toStdString();
    EXPECT_EQ(editor->view()->toPlainText(), big);
    EXPECT_EQ(status().toStdString(), "");
    saveWindowShot("large_program_open.png");

    // Saved still too large: the file keeps the text, and the limit is told.
    editor->view()->moveCursor(QTextCursor::End);
    QTest::keyClick(editor->view(), Qt::Key_Return);
    QTest::keyClicks(editor->view(), QStringLiteral("// first pass"));
    {
        BoxAnswerer boxes;
        ASSERT_TRUE(editor->save());
        EXPECT_EQ(boxes.texts, QStringList());
    }
    EXPECT_EQ(status().toStdString(), "BIG saved: too large for a calculator to compile, whose blocks hold at "
                                      "most 10000 statements");
    EXPECT_TRUE(fileBytes(path).contains(utf16(big + QStringLiteral("\n// first pass"))));

    // Shortened and saved: the calculator takes it as the file holds it.
    const QString shortened = bigProgram(4000);
    editor->view()->setPlainText(shortened);
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(status().toStdString(), "BIG saved");
    const QByteArray saved = fileBytes(path);
    ASSERT_TRUE(saved.contains(utf16(shortened)));
    ASSERT_TRUE(send(path, calculator));
    EXPECT_TRUE(pumpUntil([&] { return fileBytes(annFile) == saved; })) << fileBytes(annFile).size();
    EXPECT_TRUE(editor->close());
}

TEST_F(LargeProgramJourney, AContentProgramSavedWithAnErrorSaysItHasIt)
{
    startMainWith({QStringLiteral("Ann")});
    const QString path = app->folders().content + QStringLiteral("/BIG.vexaprgm");
    writeFile(path, bigProgram(2).toUtf8());
    doubleClick(path);
    CCalcTreeModelItem *item = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        item = CCalcTreeModel::findChildByName(app->localModel()->rootItem()->group(GroupPrograms),
                                               QStringLiteral("BIG"));
        return item && item->window;
    })) << status().toStdString();
    auto *editor = qobject_cast<CProgramEditorWindow *>(item->window.data());
    ASSERT_NE(editor, nullptr);

    // Line 7 ends in an operator with nothing after it.
    const QString broken = QStringLiteral("EXPORT BIG()\nBEGIN\n  A:=1;\n  A:=2;\n  A:=3;\n  A:=4;\n  A:=A+;\nEND;");
    editor->view()->setPlainText(broken);
    {
        BoxAnswerer boxes;
        ASSERT_TRUE(editor->save());
        EXPECT_EQ(boxes.texts, QStringList());
    }
    EXPECT_EQ(status().toStdString(), "BIG saved: it has an error at line 7");
    EXPECT_TRUE(fileBytes(path).contains(utf16(broken))) << "the file keeps the text as typed";
    EXPECT_TRUE(editor->close());
}

} // namespace
