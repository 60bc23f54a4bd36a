// The Content panel's Send, with simulated calculator programs in child
// processes: a program goes to every calculator of the class, and
// Linkdesk's copy of each calculator holds it with the calculator's bytes,
// listed in the calculator's tree as a drop lists it. Content of that name
// on a calculator is replaced only where the user agrees, in the question
// a drop asks.
#include "source/desktop/browser/content_browser.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

namespace {

struct TSendRound {
    const char *text;
    // The answers to the replace questions, in the order they are asked.
    QList<QMessageBox::StandardButton> answers;
    int questions;
    // By calculator: whether it holds this round's text afterwards.
    QList<bool> replaced;
};

class BrowserSendJourney : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    // Waits until each calculator has handled what it was sent.
    void settleAll(const QList<CCalcTreeModelItem *> &items)
    {
        for (const CCalcTreeModelItem *item : items) {
            const int answer = model->askForAnswer(item->deviceId);
            ASSERT_GT(answer, 0);
            ASSERT_TRUE(pumpUntil([&] { return model->answerCame(item->deviceId, answer); }));
        }
    }
    // The Content folder's program CTRLX with the text, made with New
    // program the first time and edited in its editor after.
    QString writeProgram(const QString &text)
    {
        const QString path = app->folders().content + QStringLiteral("/CTRLX.vexaprgm");
        if (!QFile::exists(path))
            return newContentProgram(QStringLiteral("CTRLX"), text);
        // Opened from the Content panel, as the user opens it.
        CFileBrowserView *browser = app->fileBrowser();
        browser->setCurrentIndex(browser->fileModel()->index(path));
        browser->onFileBrowserOpen();
        CCalcTreeModelItem *item = CCalcTreeModel::findChildByName(
            app->localModel()->rootItem()->group(GroupPrograms), QStringLiteral("CTRLX"));
        EXPECT_NE(item, nullptr);
        if (!item)
            return path;
        auto *editor = qobject_cast<CProgramEditorWindow *>(item->window.data());
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return path;
        editor->view()->setPlainText(text);
        EXPECT_TRUE(editor->save());
        editor->close();
        return path;
    }
    void sendFromBrowser(const QString &path)
    {
        CFileBrowserView *browser = app->fileBrowser();
        browser->setCurrentIndex(browser->fileModel()->index(path));
        browser->onFileBrowserSendClass();
    }
};

TEST_F(BrowserSendJourney, SendUpdatesEachCalculatorsCopyAndAsksBeforeReplacing)
{
    const QList<CCalcTreeModelItem *> items = [&] {
        for (const char *name : {"Alpha", "Bravo"})
            startCalculator(QString::fromLatin1(name), false);
        startDesktop();
        g_mainWindow = app.get();
        return QList<CCalcTreeModelItem *>{listed(QStringLiteral("Alpha")), listed(QStringLiteral("Bravo"))};
    }();
    ASSERT_FALSE(items.contains(nullptr));
    expand(items[0]);
    const QString file = QStringLiteral("/CTRLX.vexaprgm");

    const TSendRound rounds[] = {
        // Nobody holds it yet: no question.
        {"RETURN 1;", {}, 0, {true, true}},
        {"RETURN 2;", {QMessageBox::Cancel}, 1, {false, false}},
        {"RETURN 3;", {QMessageBox::NoToAll}, 1, {false, false}},
        {"RETURN 4;", {QMessageBox::No, QMessageBox::Yes}, 2, {false, true}},
        {"RETURN 5;", {QMessageBox::YesToAll}, 1, {true, true}},
    };
    for (const TSendRound &round : rounds) {
        const QString text = QString::fromLatin1(round.text);
        SCOPED_TRACE(round.text);
        const QString path = writeProgram(QStringLiteral("EXPORT CTRLX()\nBEGIN\n  %1\nEND;\n").arg(text));
        BoxAnswerer user(round.answers);
        sendFromBrowser(path);
        EXPECT_EQ(user.texts.size(), round.questions) << names(user.texts);
        for (const QString &question : user.texts)
            EXPECT_TRUE(question.contains(QStringLiteral("CTRLX"))) << question.toStdString();
        for (int i = 0; i < items.size(); ++i) {
            if (round.replaced[i]) {
                ASSERT_TRUE(pumpUntil([&] {
                    return fileBytes(calculators[std::size_t(i)].folder + file).contains(utf16(text));
                })) << items[i]->text().toStdString() << ": " << status().toStdString();
            }
        }
        settleAll(items);
        for (int i = 0; i < items.size(); ++i) {
            const QByteArray onCalculator = fileBytes(calculators[std::size_t(i)].folder + file);
            EXPECT_EQ(onCalculator.contains(utf16(text)), round.replaced[i]) << items[i]->text().toStdString();
            EXPECT_FALSE(onCalculator.isEmpty()) << items[i]->text().toStdString();
            EXPECT_EQ(fileBytes(mirror(items[i]) + file), onCalculator)
                << "Linkdesk's copy of " << items[i]->text().toStdString();
        }
    }
    EXPECT_NE(CCalcTreeModel::findChildByName(items[0]->group(GroupPrograms), QStringLiteral("CTRLX")), nullptr)
        << "the opened calculator lists what it was sent";
}

} // namespace
