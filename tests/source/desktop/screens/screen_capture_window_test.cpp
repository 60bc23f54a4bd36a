// The screen capture window: one window per calculator that asks for whole
// screens, shows them framed, copies them with the chosen border and saves
// them as PNG, BMP or JPEG by the name's suffix, and says so when it cannot.
#include "source/desktop/screens/screen_capture_window.h"
#include "source/desktop/screens/screen_view.h"
#include "source/desktop/shell/languages.h"
#include "tests/source/desktop/screen_link_support.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The path that answerFileName hands to onSaveAs in place of a dialog. A test sets it before each
// onSaveAs, and a null name plays the user who cancels.
QString g_answer;
QString answerFileName(QWidget *) { return g_answer; }

// Processes events until done, for limitMs at most; whether done.
bool waitFor(const std::function<bool()> &done, int limitMs)
{
    // The condition is tested before the clock, so one that already holds returns at once. It is
    // called again for the result, so it must be free of side effects, and one that comes true in
    // the last pass still counts.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The user of the next save dialog: notes the folder it opened in, picks
// the filter that many places below the first with the keyboard, types the
// name and saves.
class SaveDialogUser : public QObject {
public:
    // onSaveAs blocks in the modal dialog's own event loop, so the answer has to come from a timer
    // that fires inside that loop. Create the user before calling onSaveAs.
    SaveDialogUser(int filterDowns, QString typed) : filterDowns(filterDowns), typed(std::move(typed))
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            // Until the dialog is up, or while some other modal widget is in front, the cast gives
            // null and the next tick tries again.
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before the dialog is touched, so that one user answers one dialog.
            timer.stop();
            // Folder and filters are noted before anything is picked or typed, so they are what
            // the dialog opened with.
            openedIn = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            // The combo box and the name field are found by the object names inside Qt's own
            // dialog; where one is not found, its step is skipped. The members need this-> because
            // the constructor's parameters hide them and are not captured.
            if (auto *filters = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < this->filterDowns; ++i)
                    QTest::keyClick(filters, Qt::Key_Down);
            if (auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                field->setText(this->typed);
            // QFileDialog declares accept() protected, while in QDialog it is public. The call is
            // virtual, so the file dialog's own accept still runs.
            static_cast<QDialog *>(dialog)->accept();
        });
        timer.start(5);
    }
    int filterDowns;
    QString typed;
    // Stays empty if no dialog ever came up, so comparing it with the expected folder fails.
    QString openedIn;
    // The picture filters the dialog offered.
    QStringList filters;
    QTimer timer;
};

// Sets an environment variable for as long as it lives.
class ScopedEnvironment {
public:
    // The old value is read in the initialisers, before the body overwrites it. m_had is kept
    // apart because qgetenv gives an empty array both for an unset variable and for an empty one.
    // The name is held as a pointer and must outlive the object, as a literal does.
    ScopedEnvironment(const char *name, const QString &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnvironment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // A copy would put the old value back a second time, at the wrong moment.
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

class ScreenCapture : public testing::Test {
protected:
    void SetUp() override
    {
        desktopApplication();
        // Titles and notes are compared as text, so the language is set before any window is made.
        setDesktopLanguageIndex(1);
        setImageFileAsk(answerFileName);
        calc = link.add(QStringLiteral("Alice"));
    }
    void TearDown() override
    {
        // window() is null if the test has closed the window itself. The QPointer covers a close()
        // that deletes the window: it turns null, and deleting null does nothing.
        if (QPointer<CCalcScreenCaptureWindow> open = window()) {
            open->close();
            delete open;
        }
        // The file question and the language are global and would otherwise carry over into the
        // next test.
        setImageFileAsk(nullptr);
        setDesktopLanguageIndex(-1);
    }
    CCalcScreenCaptureWindow *window() const
    {
        // Looked up through the calculator's item each time, so it gives null once closing has
        // unlinked the window.
        return qobject_cast<CCalcScreenCaptureWindow *>(calc ? calc->window.data() : nullptr);
    }
    // The recorded link never answers, so the image is handed straight to showScreen. The closing
    // sent() empties the record of the opening request, leaving a test to count only what it
    // causes itself.
    CCalcScreenCaptureWindow *openWithScreen()
    {
        openScreenCapture(link.model, calc->index());
        screen = stripedScreen(0x001F);
        const std::vector<std::uint8_t> image = screenImage(8, screen);
        window()->showScreen(image.data(), image.size());
        link.sent();
        return window();
    }

    PrivateSettings store;
    RecordedCalculators link;
    CCalcTreeModelItem *calc = nullptr;
    std::vector<std::uint16_t> screen;
};

TEST_F(ScreenCapture, OpeningTwiceKeepsOneWindowAndAsksForAWholeScreenEachTime)
{
    openScreenCapture(link.model, calc->index());
    CCalcScreenCaptureWindow *first = window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(calc->windowOpen);
    EXPECT_EQ(first->size(), QSize(370, 400));
    EXPECT_EQ(first->minimumSize(), first->maximumSize());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Alice : Screen Capture"));
    // With this starting border a copied or saved picture measures 324 x 244, the size the save
    // tests expect.
    EXPECT_EQ(first->borderSlider()->value(), 1);
    openScreenCapture(link.model, calc->index());
    EXPECT_EQ(window(), first);
    EXPECT_EQ(link.sent(), QStringList({QStringLiteral("screen:dev-1:8"), QStringLiteral("screen:dev-1:8")}));
    // Only calculators have a screen.
    openScreenCapture(link.model, QModelIndex());
    EXPECT_TRUE(link.sent().isEmpty());
}

TEST_F(ScreenCapture, TheScreenIsShownAsSentAndCopiedWithTheChosenBorder)
{
    CCalcScreenCaptureWindow *w = openWithScreen();
    // ASSERT stops at the first wrong pixel instead of reporting up to 76800 of them.
    for (std::size_t i = 0; i < screen.size(); ++i)
        ASSERT_EQ(w->view()->pixels()[i], screen[i]) << "pixel " << i;
    // A border of b adds b + 1 pixels on each side, the extra one being the white line. For 3 that
    // is 320 + 2 * 4 = 328 by 240 + 2 * 4 = 248; for 0 the line alone gives 322 x 242.
    const struct {
        int border;
        QSize copied;
    } cases[] = {{3, {328, 248}}, {0, {322, 242}}, {1, {324, 244}}, {4, {330, 250}}};
    for (const auto &c : cases) {
        // A slider clamps its value to its range, so the cases 0 and 4 also show that the range
        // reaches that far.
        w->borderSlider()->setValue(c.border);
        w->onCopy();
        const QImage copied = QGuiApplication::clipboard()->image();
        EXPECT_EQ(copied.size(), c.copied) << c.border;
        // The screen's first pixel lies inside the border and the white line.
        EXPECT_EQ(copied.pixel(c.border + 1, c.border + 1) & 0xFFFFFF, ScreenWordToRgb(screen[0])) << c.border;
    }
}

TEST_F(ScreenCapture, SaveAsWritesTheFormatTheSuffixNamesAndEachReadsBack)
{
    CCalcScreenCaptureWindow *w = openWithScreen();
    const QImage picture = w->view()->copyImage();
    const struct {
        const char *name;
        const char *format;
        // JPEG is lossy, so for it only the format and the size are compared.
        bool exact;
    } cases[] = {{"shot.png", "png", true}, {"shot.bmp", "bmp", true}, {"shot.jpg", "jpeg", false}};
    for (const auto &c : cases) {
        g_answer = store.dir.path() + QLatin1Char('/') + QLatin1String(c.name);
        w->onSaveAs();
        QImageReader reader(g_answer);
        // The format is empty when the file is missing or cannot be recognised, so this also shows
        // that something readable was written.
        EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.name;
        const QImage back = reader.read();
        EXPECT_EQ(back.size(), QSize(324, 244)) << c.name;
        if (c.exact) {
            // Images of different pixel formats never compare equal, hence the conversion of both
            // sides.
            EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32))
                << c.name;
        }
    }
    EXPECT_EQ(w->findChildren<QMessageBox *>(QStringLiteral("saveFailure")).size(), 0);
}

TEST_F(ScreenCapture, ASaveThatFailsIsShownAndACancelledOneDoesNothing)
{
    CCalcScreenCaptureWindow *w = openWithScreen();
    // The two failures differ: the first name has a usable suffix but its folder does not exist,
    // the second has a folder but a suffix that names no picture format.
    const struct {
        QString name;
        int boxes;
    } cases[] = {
        {QString(), 0},
        {store.dir.path() + QStringLiteral("/missing/shot.png"), 1},
        {store.dir.path() + QStringLiteral("/shot.unknown"), 1},
    };
    for (const auto &c : cases) {
        g_answer = c.name;
        w->onSaveAs();
        // The box does not block: onSaveAs has returned and left it as a child of the window,
        // where it is found by its object name.
        const QList<QMessageBox *> boxes = w->findChildren<QMessageBox *>(QStringLiteral("saveFailure"));
        EXPECT_EQ(boxes.size(), c.boxes) << c.name.toStdString();
        EXPECT_FALSE(!c.name.isEmpty() && QFileInfo::exists(c.name));
        // Removed so that the next case counts only its own boxes.
        qDeleteAll(boxes);
    }
}

TEST_F(ScreenCapture, TheSaveDialogStartsInPicturesAndANameWithoutExtensionTakesTheChosenFilters)
{
    CCalcScreenCaptureWindow *w = openWithScreen();
    const QImage picture = w->view()->copyImage().convertToFormat(QImage::Format_RGB32);
    const QString home = store.dir.path() + QStringLiteral("/home");
    const QString pictures = home + QStringLiteral("/Pictures");
    QDir().mkpath(pictures);
    // Together the two variables make the pictures folder resolve to home/Pictures: the new
    // configuration folder holds no settings that name another. Both are put back when the test
    // ends.
    ScopedEnvironment homeFolder("HOME", home);
    ScopedEnvironment userDirs("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    // The process's working folder is not where pictures go, and this test
    // leaves nothing in it.
    const QString working = QDir::currentPath();
    QDir::setCurrent(store.dir.path());
    setImageFileAsk(nullptr);
    const struct {
        int filterDowns;
        const char *typed;
        const char *file;
        const char *format;
    } cases[] = {
        {0, "capture_alpha", "capture_alpha.png", "png"},
        {1, "capture_beta", "capture_beta.bmp", "bmp"},
        {2, "capture_gamma", "capture_gamma.jpg", "jpeg"},
        // A name's own extension is kept.
        {1, "chosen.png", "chosen.png", "png"},
    };
    for (const auto &c : cases) {
        SaveDialogUser user(c.filterDowns, QString::fromLatin1(c.typed));
        w->onSaveAs();
        EXPECT_EQ(user.openedIn, pictures) << c.typed;
        // Each name set apart from its pattern alike.
        EXPECT_EQ(user.filters, (QStringList{QStringLiteral("PNG picture (*.png)"),
                                             QStringLiteral("Bitmap picture (*.bmp)"),
                                             QStringLiteral("JPEG picture (*.jpg)")}));
        QImageReader reader(pictures + QLatin1Char('/') + QLatin1String(c.file));
        EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.typed;
        const QImage back = reader.read();
        EXPECT_EQ(back.size(), picture.size()) << c.typed;
        if (QByteArray(c.format) != "jpeg") {
            EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture) << c.typed;
        }
    }
    EXPECT_EQ(w->findChildren<QMessageBox *>(QStringLiteral("saveFailure")).size(), 0);
    // The exact list also rules out stray files, such as a chosen.png.bmp from adding the filter's
    // extension to a name that has one.
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("capture_alpha.png"), QStringLiteral("capture_beta.bmp"),
                           QStringLiteral("capture_gamma.jpg"), QStringLiteral("chosen.png")}));
    // The working folder belongs to the whole process. Keep the checks above as EXPECT, since a
    // failing ASSERT would return before this line.
    QDir::setCurrent(working);
}

TEST_F(ScreenCapture, AScreenThatDoesNotComeIsSaidInTheWindowUntilOneDoes)
{
    // The recorded link never answers, as a calculator in exam mode does not.
    openScreenCapture(link.model, calc->index());
    CCalcScreenCaptureWindow *w = window();
    ASSERT_NE(w, nullptr);
    auto *note = w->findChild<QLabel *>(QStringLiteral("noScreen"));
    ASSERT_NE(note, nullptr) << "the window has no word for a screen that does not come";
    // isHidden tells whether the note itself is hidden, whether or not the window is on screen.
    EXPECT_TRUE(note->isHidden());
    // The limit is only an upper bound; the wait ends as soon as the note appears.
    ASSERT_TRUE(waitFor([&] { return !note->isHidden(); }, 20000)) << "nothing said";
    EXPECT_TRUE(note->text().contains(QStringLiteral("exam mode"))) << note->text().toStdString();

    // A screen comes: it is shown and the note goes, and does not come back
    // while nothing more is asked.
    screen = stripedScreen(0x07E0);
    const std::vector<std::uint8_t> image = screenImage(8, screen);
    w->showScreen(image.data(), image.size());
    EXPECT_TRUE(note->isHidden());
    EXPECT_EQ(w->view()->pixels()[0], screen[0]);
    // Here running out of time is the success, so this line takes the full four seconds.
    EXPECT_FALSE(waitFor([&] { return !note->isHidden(); }, 4000));

    // Refresh asks again; unanswered, it is said again over the last picture.
    w->onRefresh();
    EXPECT_TRUE(waitFor([&] { return !note->isHidden(); }, 20000));
    EXPECT_EQ(w->view()->pixels()[0], screen[0]);
}

TEST_F(ScreenCapture, ClosingUnlinksTheWindowAndAsksOnceMore)
{
    CCalcScreenCaptureWindow *w = openWithScreen();
    w->close();
    EXPECT_FALSE(calc->windowOpen);
    EXPECT_EQ(calc->window, nullptr);
    // openWithScreen emptied the record, so this one request comes from closing.
    EXPECT_EQ(link.sent(), QStringList{QStringLiteral("screen:dev-1:8")});
    // The item no longer points to the window, so TearDown cannot find it and the test deletes it.
    delete w;
}

} // namespace
