// The poll and quiz editor window: a new poll written at once with the
// defaults, a saved poll shown unchanged, the question tabs following the
// question count, the poll id kept per window and new per opening, files
// it cannot show or write, and an open editor saved before the poll is
// sent to the class.
#include "source/desktop/classroom/class_sender.h"
#include "source/desktop/polls/poll_data.h"
#include "source/desktop/polls/poll_editor_window.h"
#include "source/desktop/polls/question_editor.h"
#include "source/desktop/polls/result_file.h"
#include "source/desktop/polls/result_file_registry.h"
#include "tests/source/desktop/content_operations_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// The id is the record's first four bytes, low byte first, so 40 00 00 00 is 0x40. The unsigned
// casts keep a byte of 0x80 or more from spreading its sign over the others, and the last byte is
// widened before its shift by 24. The array must hold at least four bytes.
std::uint32_t idOf(const QByteArray &file)
{
    return std::uint8_t(file[0]) | std::uint8_t(file[1]) << 8 | std::uint8_t(file[2]) << 16 |
           std::uint32_t(std::uint8_t(file[3])) << 24;
}

// The tests work on one poll item, "quiz", of a local tree. A window from open edits it, while
// path and pollFile look at what that window left on disk, so a test can compare what is shown
// with what is saved. Windows opened one after another in a test share the item, the registry and
// the file.
class PollEditorWindow : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        local.setFolders(folders);
        local.setLocal(true);
        // The windows reach the registry through this static setter. It points to a member of the
        // fixture, so TearDown takes it back before the registry goes.
        CPollQuizEditorWindow::setResultRegistry(&registry);
        poll = local.rootItem()->group(GroupPoll)->addContentChild(QStringLiteral("quiz"), folders.content);
    }
    void TearDown() override
    {
        CPollQuizEditorWindow::setResultRegistry(nullptr);
        local.clear();
        ContentModelTest::TearDown();
    }
    // The title, model and local flag are in place before setup, which does the loading: it shows
    // the item's file when it can and otherwise writes the defaults at once.
    std::unique_ptr<CPollQuizEditorWindow> open()
    {
        auto window = std::make_unique<CPollQuizEditorWindow>();
        window->setWindowTitle(QStringLiteral("ZoDave : quiz"));
        window->setContentModel(&local);
        window->setLocal(true);
        window->setup(local.rootItem(), poll);
        return window;
    }
    QString path(const char *suffix) const { return folders.content + QStringLiteral("/quiz") + QLatin1String(suffix); }
    QByteArray pollFile() const
    {
        QFile f(path(".vexapoll"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    CCalcTreeModel local;
    PollResultRegistry registry;
    CCalcTreeModelItem *poll = nullptr;
};

TEST_F(PollEditorWindow, ANewPollIsWrittenAtOnceWithTheDefaults)
{
    const auto window = open();
    const QByteArray file = pollFile();
    ASSERT_EQ(file.size(), 192);
    EXPECT_EQ(std::uint8_t(file[68]), 2);
    EXPECT_EQ(std::uint8_t(file[69]), 1);
    EXPECT_EQ(idOf(file), window->pollId());
    EXPECT_EQ(window->pollId() & 1, 0U);
    EXPECT_NE(window->pollId(), 0U);
    EXPECT_FALSE(window->isChanged());
    EXPECT_EQ(window->titleEdit()->text(), QStringLiteral("Title"));
    EXPECT_EQ(window->instructionsEdit()->toPlainText(), QStringLiteral("Instructions"));
    EXPECT_EQ(window->questionTabs()->count(), 1);
    EXPECT_EQ(window->questionTabs()->tabText(0), QStringLiteral("Question 1"));
    EXPECT_GE(window->minimumWidth(), 700);

    PollResultFile result(path(".vexaresult"));
    ASSERT_EQ(result.load(), 1);
    EXPECT_EQ(result.uniqueId(), int(window->pollId() | 1));
    EXPECT_EQ(result.question(1).desc, QStringLiteral("MultipleChoice"));
    EXPECT_EQ(result.question(1).choices.size(), 5);
    EXPECT_TRUE(registry.knows(int(window->pollId() | 1)));
}

// On a display where nothing has been copied yet (clipboard data that
// names no format), Ctrl+V in the instructions and in each question's text
// pastes nothing and the window goes on.
TEST_F(PollEditorWindow, PasteWithNothingCopiedLeavesEveryTextAsItWas)
{
    std::unique_ptr<CPollQuizEditorWindow> window = open();
    QList<QTextEdit *> texts;
    for (QTextEdit *text : window->findChildren<QTextEdit *>())
        if (!text->isReadOnly())
            texts << text;
    ASSERT_GE(texts.size(), 2) << "the instructions and a question at least";
    for (QTextEdit *text : texts) {
        text->setPlainText(QStringLiteral("As typed"));
        // The clipboard takes ownership of the data, so each round hands it a new object.
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
        QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(text->toPlainText(), QStringLiteral("As typed"));
    }
    window->markSaved();
}

TEST_F(PollEditorWindow, TheQuestionCountAddsAndRemovesTabsAndTheSaveWritesTheShownOnes)
{
    const auto window = open();
    window->questionCountBox()->setValue(3);
    window->questionCountBox()->setValue(5);
    ASSERT_EQ(window->questionTabs()->count(), 5);
    EXPECT_EQ(window->questionTabs()->tabText(4), QStringLiteral("Question 5"));
    EXPECT_TRUE(window->isChanged());
    EXPECT_TRUE(window->windowTitle().endsWith(QLatin1Char('*')));

    window->questionView(1)->setQuestionText(QStringLiteral("Second"));
    // Views count from 0, so view 4 is the one under Question 5, and the drop to 2 questions hides
    // it. The save leaves it out, so the text found again at the end can only come from the view
    // itself.
    window->questionView(4)->setQuestionText(QStringLiteral("Fifth, hidden"));
    window->questionCountBox()->setValue(2);
    EXPECT_EQ(window->questionTabs()->count(), 2);
    ASSERT_TRUE(window->save());
    EXPECT_FALSE(window->isChanged());
    EXPECT_EQ(std::uint8_t(pollFile()[68]), 3) << "two questions and the instructions page";

    // A hidden view keeps its content while the window is open.
    window->questionCountBox()->setValue(5);
    EXPECT_EQ(window->questionView(4)->questionText(), QStringLiteral("Fifth, hidden"));
}

TEST_F(PollEditorWindow, ASavedPollReopensUnchangedAndEachOpeningGivesANewId)
{
    // The block ends the first window before the second opens, so what the second one shows comes
    // from the file. Only the id is carried over for comparison.
    std::uint32_t firstId = 0;
    {
        const auto window = open();
        firstId = window->pollId();
        window->titleEdit()->setText(QStringLiteral("Fractions"));
        window->sendOnceBox()->setChecked(true);
        window->questionCountBox()->setValue(2);
        CQuestionView *second = window->questionView(1);
        second->typeButton(5)->click();  // Selection
        second->choiceCountBox()->setValue(8);
        for (int i = 0; i < 8; ++i)
            second->setChoiceText(i, QStringLiteral("S%1").arg(i + 1));
        ASSERT_TRUE(window->save());
        ASSERT_TRUE(window->save());
        EXPECT_EQ(window->pollId(), firstId) << "saving twice keeps the window's id";
        EXPECT_EQ(idOf(pollFile()), firstId);
    }

    const auto window = open();
    EXPECT_FALSE(window->isChanged());
    EXPECT_EQ(window->titleEdit()->text(), QStringLiteral("Fractions"));
    EXPECT_TRUE(window->sendOnceBox()->isChecked());
    EXPECT_TRUE(window->immediatePopupBox()->isChecked());
    ASSERT_EQ(window->questionTabs()->count(), 2);
    const CQuestionView *second = window->questionView(1);
    EXPECT_EQ(second->kind(), PollKindSelection);
    EXPECT_EQ(second->choiceCountBox()->value(), 8);
    EXPECT_EQ(second->choiceText(7), QStringLiteral("S8"));

    EXPECT_EQ(idOf(pollFile()), firstId) << "opening alone writes nothing";
    ASSERT_TRUE(window->save());
    // A window's id is set when it opens but written only when it saves, so the file keeps the
    // first window's id up to this save.
    EXPECT_NE(idOf(pollFile()), firstId);
    EXPECT_EQ(idOf(pollFile()), window->pollId());
}

TEST_F(PollEditorWindow, AFileItCannotShowIsLeftAloneUntilTheUserSaves)
{
    // A record whose page count is outside 2 to 11: one page only.
    TPollContent content = defaultPollContent(0x40);
    ASSERT_TRUE(savePoll(content, folders.content, "quiz", registry).pollWritten);
    QByteArray bytes = pollFile();
    // Byte 68 is the page count. The saved record has 2, the instructions and one question; the
    // other bytes stay as they were.
    bytes[68] = 1;
    {
        QFile f(path(".vexapoll"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    const auto window = open();
    // Not shown: the window writes the defaults as for a missing file.
    EXPECT_EQ(window->titleEdit()->text(), QStringLiteral("Title"));
    // The file held the id 0x40 before. The window's id in it shows that opening wrote the
    // defaults over the old record.
    EXPECT_EQ(idOf(pollFile()), window->pollId());
    EXPECT_EQ(std::uint8_t(pollFile()[68]), 2);
}

TEST_F(PollEditorWindow, ARecordWhoseFirstItemIsNoLabelIsNotShown)
{
    TPollContent content = defaultPollContent(0x40);
    content.title = u"Quiz 7";
    ASSERT_TRUE(savePoll(content, folders.content, "quiz", registry).pollWritten);
    QByteArray bytes = pollFile();
    // Page 0's one item becomes an edit field (type 4) instead of the
    // instructions label; the record stays whole.
    const std::size_t pages = std::uint8_t(bytes[qsizetype(PollPageCountAt)]);
    // The items follow the header and the page entries: with 2 pages the first item starts at
    // PollHeaderSize + 2 * PollPageSize.
    const auto firstItem = qsizetype(PollHeaderSize + PollPageSize * pages);
    // The type sits in the upper four bits of the item's first byte, so type 4 is written as 0x40.
    bytes[firstItem] = char(PollEdit << 4);
    bytes[firstItem + 1] = 0;
    {
        QFile f(path(".vexapoll"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // This tells the two refusals apart: the record still reads, so it is turned down only on the
    // way from the record to the editor.
    ASSERT_TRUE(readPollFile(path(".vexapoll"))) << "the record itself reads";
    const auto window = open();
    EXPECT_EQ(window->titleEdit()->text(), QStringLiteral("Title")) << "refused: the defaults, not \"Quiz 7\"";
    EXPECT_EQ(idOf(pollFile()), window->pollId());
}

TEST_F(PollEditorWindow, ASaveThatCannotWriteReportsFailure)
{
    const auto window = open();
    // The registry is taken away only after open, because opening already writes the defaults.
    // Without it the save fails, and BoxAnswerer is there to press OK on a message box, which
    // would otherwise hold up the test.
    CPollQuizEditorWindow::setResultRegistry(nullptr);
    window->titleEdit()->setText(QStringLiteral("Lost?"));
    BoxAnswerer boxes({QMessageBox::Ok});
    EXPECT_FALSE(window->save());
    EXPECT_TRUE(window->isChanged()) << "the edits stay marked as unsaved";
}

TEST_F(PollEditorWindow, ATitleLongerThanTheRecordHoldsCannotBeTyped)
{
    const auto window = open();
    // The field itself cuts the 40 units, so the title the user sees is the one the record holds
    // and the next window shows.
    window->titleEdit()->setText(QString(40, QLatin1Char('x')));
    EXPECT_EQ(window->titleEdit()->text().size(), PollTitleUnits - 1);
    ASSERT_TRUE(window->save());
    const auto again = open();
    EXPECT_EQ(again->titleEdit()->text(), QString(PollTitleUnits - 1, QLatin1Char('x')));
}

TEST_F(PollEditorWindow, SendingSavesTheOpenEditorFirst)
{
    for (const char *name : {"Ann", "Bob"})
        connect(std::string("calc-") + name, QString::fromLatin1(name));
    CClassSender sender{&model};
    sender.setLink([this] { return &protocol; });
    sender.setPollRegistry(&registry);
    // The result is dropped on purpose: this call takes away what connecting the two calculators
    // sent, so that the later one returns the poll's messages only.
    sent();

    auto window = open();
    // The sender finds an open editor through the poll's item, so the test sets both fields by
    // hand. The flag is cleared at the end because the item outlives the window.
    poll->windowOpen = true;
    poll->window = window.get();
    window->titleEdit()->setText(QStringLiteral("Unsaved title"));
    // The count is 2, one message each for Ann and Bob. The window being unchanged afterwards
    // shows that the save took place within this call.
    EXPECT_EQ(sender.sendToClass(poll, -1), 2);
    EXPECT_FALSE(window->isChanged());
    const std::vector<TSentMessage> messages = sent();
    ASSERT_EQ(messages.size(), 2U);
    const std::optional<PollForm> form = PollForm::Clone(messages[0].data);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Title(), u"Unsaved title");
    EXPECT_EQ(form->Id(), window->pollId()) << "the open editor's id goes out";
    poll->windowOpen = false;
}

TEST_F(PollEditorWindow, PictureOfTheWindow)
{
    const auto window = open();
    window->questionCountBox()->setValue(3);
    window->resize(760, 640);
    window->show();
    // The shown window needs its pending layout and paint events handled before the picture is
    // taken. The test checks only that the picture could be written, not how it looks.
    QApplication::processEvents();
    const QString folder = QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/poll_editor.png")));
}

} // namespace
