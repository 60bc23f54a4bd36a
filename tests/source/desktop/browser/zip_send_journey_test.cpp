// Send to class of a zip archive from the file browser, with simulated
// calculators: the archive unpacks on a worker thread while the window goes
// on answering, and its files reach every calculator of the class once it
// is done; a refused archive is named in the status bar and sends nothing;
// closing the window or a calculator leaving while it unpacks neither
// crashes nor sends to what is gone.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/browser/zip_unpack_job.h"
#include "source/desktop/classroom/class_sender.h"
#include "tests/source/desktop/browser/zip_test_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>

namespace {

// Drives the file browser's send action against two simulated calculators and judges the outcome
// by the files in their folders. startClass starts them and the window and puts the gate in place
// of the unpacker; sendFromBrowser selects the archive and triggers the action, which returns
// while a worker is still busy. pumpUntil then runs events until a condition holds. A test opens
// the gate before sending to let the archive straight through, or later when something has to
// happen during the unpacking.
const QString kNoteText = QStringLiteral("Read chapter 7 before Monday");
const QString kProgramText = QStringLiteral("EXPORT ZIPPED() BEGIN RETURN 7; END;");
// Differs from the other two texts, so finding it in a calculator's folder gives away that the
// inner archive was unpacked.
const QString kInnerText = QStringLiteral("Only inside the inner archive");

// A note, a program in a folder and an archive inside the archive.
TZipEntries lessonEntries()
{
    return {{QStringLiteral("Lesson.vexanote"), utf16(kNoteText)},
            {QStringLiteral("code/Zipped.vexaprgm"), utf16(kProgramText)},
            {QStringLiteral("inner.zip"), zipBytes({{QStringLiteral("Inner.vexanote"), utf16(kInnerText)}})}};
}

class ZipSendJourney : public JourneyTest {
protected:
    // Two calculators in the class, the window listing both.
    void startClass()
    {
        // students holds indexes into calculators: Ann is students[0] and Bob is students[1].
        for (const char *name : {"Ann", "Bob"})
            students << startCalculator(QString::fromLatin1(name), false);
        startDesktop();
        ASSERT_TRUE(listed(QStringLiteral("Ann")) && listed(QStringLiteral("Bob")));
        // The returned function keeps the address of gate, so the fixture's one gate controls each
        // window it is installed in; a new window needs its own call.
        app->fileBrowser()->setZipUnpacker(gate.unpacker());
    }
    QString writeContent(const QString &name, const QByteArray &bytes)
    {
        const QString path = app->folders().content + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }
    // Send to class on the file in the browser, as its menu does.
    void sendFromBrowser(const QString &path)
    {
        CFileBrowserView *browser = app->fileBrowser();
        // A file just written may have no valid index until the model has taken it in, which needs
        // events to run.
        ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->index(path).isValid(); }));
        browser->setCurrentIndex(browser->fileModel()->index(path));
        browser->sendAction()->trigger();
    }
    // Searches by content, so a note stored under another name is found as well. It reads the
    // folder on disk and so does not need the calculator to be running.
    bool got(int student, const QString &text) const
    {
        return !filesHolding(calculators[std::size_t(student)].folder, text).isEmpty();
    }
    bool has(int student, const QString &file) const
    {
        return QFile::exists(calculators[std::size_t(student)].folder + QLatin1Char('/') + file);
    }
    // The note with its text and the program.
    bool gotLesson(int student) const
    {
        return got(student, kNoteText) && has(student, QStringLiteral("Zipped.vexaprgm"));
    }
    QStringList tempEntries() const
    {
        return QDir(app->folders().temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    TUnpackGate gate;
    QList<int> students;
};

TEST_F(ZipSendJourney, TheArchivesFilesReachEveryCalculatorOnceUnpacked)
{
    startClass();
    // An ASSERT that fails inside startClass leaves that helper, not the test, so a failed start
    // has to be caught here before app or students are used.
    if (HasFatalFailure())
        return;
    const QString archive = writeContent(QStringLiteral("Lesson.zip"), zipBytes(lessonEntries()));
    gate.open = true;
    sendFromBrowser(archive);
    EXPECT_TRUE(pumpUntil([&] { return !app->fileBrowser()->zipSendRunning(); }));
    EXPECT_TRUE(status().startsWith(QStringLiteral("Done: "))) << status().toStdString();
    for (int student : students) {
        EXPECT_TRUE(pumpUntil([&] { return gotLesson(student); }))
            << calculators[std::size_t(student)].name.toStdString() << " lacks the note or the program";
    }
    // A condition that never holds lets events run for the whole wait, so that an inner note
    // arriving late would be seen.
    pumpUntil([] { return false; }, 500);
    for (int student : students)
        EXPECT_FALSE(got(student, kInnerText) || has(student, QStringLiteral("Inner.vexanote")))
            << "the inner archive stays packed and unsent";
    EXPECT_EQ(tempEntries(), QStringList()) << "the unpacking folder is gone";
}

TEST_F(ZipSendJourney, TheWindowAnswersWhileTheArchiveUnpacksOnAnotherThread)
{
    startClass();
    if (HasFatalFailure())
        return;
    const QString archive = writeContent(QStringLiteral("Lesson.zip"), zipBytes(lessonEntries()));
    sendFromBrowser(archive);
    // The gate stores the thread before it sets entered, so once entered is seen the thread
    // compared below is already known.
    ASSERT_TRUE(pumpUntil([&] { return gate.entered.load(); })) << "the unpacking did not start";
    EXPECT_NE(gate.thread.load(), app->thread()) << "the GUI thread unpacks";
    EXPECT_TRUE(app->fileBrowser()->zipSendRunning());

    // The trigger returned at once; the event loop goes on while the
    // archive is still unpacking.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    // Twenty ticks of 10 ms keep events going for about 200 ms with the gate still closed, so the
    // job cannot have finished in between.
    EXPECT_TRUE(pumpUntil([&] { return ticks >= 20; }));
    EXPECT_TRUE(app->fileBrowser()->zipSendRunning());
    EXPECT_FALSE(got(students[0], kNoteText)) << "nothing goes before the archive is unpacked";

    // A second archive meanwhile is refused, not unpacked beside it.
    const QString other = writeContent(QStringLiteral("Other.zip"), zipBytes(lessonEntries()));
    sendFromBrowser(other);
    // Read straight after the trigger without running events: the refusal is expected at once, and
    // the first archive must still arrive below.
    EXPECT_EQ(status(), QStringLiteral("Other.zip: not sent, another archive is still being unpacked"));

    gate.open = true;
    for (int student : students)
        EXPECT_TRUE(pumpUntil([&] { return gotLesson(student); }));
    EXPECT_TRUE(pumpUntil([&] { return !app->fileBrowser()->zipSendRunning(); }));
    EXPECT_EQ(tempEntries(), QStringList());
}

TEST_F(ZipSendJourney, ARefusedArchiveIsNamedAndSendsNothing)
{
    startClass();
    if (HasFatalFailure())
        return;
    gate.open = true;
    // One bad entry refuses the whole archive: unsafe.zip holds a good note first, and that is not
    // sent either. The damaged one is cut to 200 bytes, which loses the directory a zip has at its
    // end.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *status;
    } cases[] = {
        {"damaged.zip", zipBytes(lessonEntries()).left(200), "damaged.zip: not a zip archive"},
        {"unsafe.zip",
         zipBytes({{QStringLiteral("Lesson.vexanote"), utf16(kNoteText)},
                   {QStringLiteral("../Escape.vexanote"), utf16(kNoteText)}}),
         "unsafe.zip: an entry's name leaves the archive's folder"},
        {"absolute.zip", zipBytes({{QStringLiteral("/tmp/Lesson.vexanote"), utf16(kNoteText)}}),
         "absolute.zip: an entry's name leaves the archive's folder"},
        // Two entries of one name: the second would replace the first.
        {"twice.zip",
         zipBytes({{QStringLiteral("Lesson.vexanote"), utf16(kNoteText)},
                   {QStringLiteral("Lesson.vexanote"), utf16(kInnerText)}}),
         "twice.zip: two entries have the same name"},
        {"file-and-folder.zip",
         zipBytes({{QStringLiteral("code"), utf16(kNoteText)},
                   {QStringLiteral("code/Lesson.vexanote"), utf16(kNoteText)}}),
         "file-and-folder.zip: two entries have the same name"},
    };
    for (const auto &c : cases) {
        const QString archive = writeContent(QString::fromLatin1(c.name), c.bytes);
        sendFromBrowser(archive);
        EXPECT_TRUE(pumpUntil([&] { return !app->fileBrowser()->zipSendRunning(); })) << c.name;
        EXPECT_EQ(status(), QString::fromLatin1(c.status)) << c.name;
        EXPECT_EQ(tempEntries(), QStringList()) << c.name << ": nothing is left unpacked";
    }
    EXPECT_FALSE(QFile::exists(app->folders().content + QStringLiteral("/Escape.vexanote")));
    // One wait serves all cases, since each archive holds kNoteText.
    pumpUntil([] { return false; }, 500);
    for (int student : students)
        EXPECT_FALSE(got(student, kNoteText)) << "a refused archive sent nothing";
}

// The gate stays closed throughout, so the worker leaves its loop only when the stop flag is set.
// Ending the window therefore has to set the flag, or the unpacking would never end.
TEST_F(ZipSendJourney, EndingTheWindowWhileTheArchiveUnpacksSendsNothing)
{
    const struct {
        const char *what;
        std::function<void(std::unique_ptr<CLindekApp> &)> end;
    } cases[] = {
        {"closed", [](std::unique_ptr<CLindekApp> &window) { window->close(); }},
        {"deleted", [](std::unique_ptr<CLindekApp> &window) { window.reset(); }},
    };
    startClass();
    if (HasFatalFailure())
        return;
    // Copied while the window exists, since the deleted case leaves no app to ask.
    const QString temp = app->folders().temp;
    const QString archive = writeContent(QStringLiteral("Lesson.zip"), zipBytes(lessonEntries()));
    for (const auto &c : cases) {
        // The first case resets app at its end, so the second starts a new window for the same
        // running calculators.
        if (!app) {
            startDesktop();
            ASSERT_TRUE(listed(QStringLiteral("Ann")) && listed(QStringLiteral("Bob")));
            app->fileBrowser()->setZipUnpacker(gate.unpacker());
        }
        // Still true from the case before; without this the wait below would pass before the new
        // worker had started.
        gate.entered = false;
        sendFromBrowser(archive);
        ASSERT_TRUE(pumpUntil([&] { return gate.entered.load(); })) << c.what;
        c.end(app);
        EXPECT_TRUE(!app || !app->fileBrowser()->zipSendRunning()) << c.what;
        // Checked without running events first: the folder must be removed by the time close or
        // the destructor returns.
        EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
            << c.what << ": the unpacking folder is gone";
        pumpUntil([] { return false; }, 500);
        for (int student : students)
            EXPECT_FALSE(got(student, kNoteText)) << c.what << ": the archive was sent";
        app.reset();
    }
}

TEST_F(ZipSendJourney, ACalculatorLeavingWhileTheArchiveUnpacksGetsNothingAndTheOtherGetsAll)
{
    startClass();
    if (HasFatalFailure())
        return;
    const QString archive = writeContent(QStringLiteral("Lesson.zip"), zipBytes(lessonEntries()));
    sendFromBrowser(archive);
    ASSERT_TRUE(pumpUntil([&] { return gate.entered.load(); }));
    kill(calculators[std::size_t(students[1])]);
    // Waiting until the window has dropped Bob, with the gate still closed, puts his leaving
    // between the trigger and the sending.
    ASSERT_TRUE(pumpUntil([&] { return model->rowCount() == 1; })) << "Bob is still listed";
    gate.open = true;
    EXPECT_TRUE(pumpUntil([&] { return gotLesson(students[0]); }));
    EXPECT_TRUE(pumpUntil([&] { return !app->fileBrowser()->zipSendRunning(); }));
    EXPECT_FALSE(got(students[1], kNoteText)) << "the calculator that left got the archive";
    EXPECT_EQ(tempEntries(), QStringList());
}

} // namespace
