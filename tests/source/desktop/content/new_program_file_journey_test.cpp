// A program made with the Content panel's New program, with a simulated
// calculator program: its file holds from the start the text its editor
// shows, so that the file dropped on a calculator carries that text, and
// the calculator's file and Linkdesk's copy of it hold the same bytes.
#include "tests/source/desktop/journey_support.h"

namespace {

class NewProgramFileJourney : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
};

TEST_F(NewProgramFileJourney, ANewProgramsFileHoldsWhatItsEditorShowsAndADropCarriesIt)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), false);
    startDesktop();
    g_mainWindow = app.get();
    CCalcTreeModelItem *calculator = listed(QStringLiteral("Alpha"));
    ASSERT_TRUE(calculator);

    CFileBrowserView *browser = app->fileBrowser();
    browser->setNameAsker([](const QString &, QString *typed) {
        *typed = QStringLiteral("EDGE");
        return true;
    });
    browser->onFileBrowserNewProgram();
    CCalcTreeModelItem *item = CCalcTreeModel::findChildByName(
        app->localModel()->rootItem()->group(GroupPrograms), QStringLiteral("EDGE"));
    auto *editor = qobject_cast<CProgramEditorWindow *>(item ? item->window.data() : nullptr);
    ASSERT_NE(editor, nullptr);
    const QString shown = editor->view()->toPlainText();
    ASSERT_TRUE(shown.contains(QStringLiteral("EXPORT EDGE()"))) << shown.toStdString();

    const QString path = app->folders().content + QStringLiteral("/EDGE.vexaprgm");
    const QByteArray made = fileBytes(path);
    EXPECT_TRUE(made.contains(utf16(shown))) << "the new file holds " << made.size() << " bytes";
    // Saved unchanged, the file stays as it was made.
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(fileBytes(path), made);
    editor->close();

    dropOnCalculator(calculator, {path});
    const QString sent = calculators[std::size_t(alpha)].folder + QStringLiteral("/EDGE.vexaprgm");
    ASSERT_TRUE(pumpUntil([&] { return QFile::exists(sent); })) << status().toStdString();
    const int answer = model->askForAnswer(calculator->deviceId);
    ASSERT_GT(answer, 0);
    ASSERT_TRUE(pumpUntil([&] { return model->answerCame(calculator->deviceId, answer); }));
    const QByteArray onCalculator = fileBytes(sent);
    EXPECT_TRUE(onCalculator.contains(utf16(shown)));
    EXPECT_EQ(onCalculator, made);
    EXPECT_EQ(fileBytes(mirror(calculator) + QStringLiteral("/EDGE.vexaprgm")), onCalculator);
}

} // namespace
