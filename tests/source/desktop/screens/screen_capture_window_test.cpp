// The screen capture window: one window per calculator that asks for whole
// screens, shows them framed, copies them with the chosen border and saves
// them as PNG, BMP or JPEG by the name's suffix, and says so when it cannot.
#include "source/desktop/screens/screen_capture_window.h"
#include "source/desktop/screens/screen_view.h"
#include "source/desktop/shell/languages.h"
#include "tests/source/desktop/screen_link_support.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QMessageBox>
#include <QPointer>
#include <QSlider>

namespace {

QString g_answer;
QString answerFileName(QWidget *) { return g_answer; }

class ScreenCapture : public testing::Test {
protected:
    void SetUp() override
    {
        desktopApplication();
        setDesktopLanguageIndex(1);
        setImageFileAsk(answerFileName);
        calc = link.add(QStringLiteral("Alice"));
    }
    void TearDown() override
    {
        if (QPointer<CCalcScreenCaptureWindow> open = window()) {
            open->close();
            delete open;
        }
        setImageFileAsk(nullptr);
        setDesktopLanguageIndex(-1);
    }
    CCalcScreenCaptureWindow *window() const
    {
        return qobject_cast<CCalcScreenCaptureWindow *>(calc ? calc->window.data() : nullptr);
    }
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
    for (std::size_t i = 0; i < screen.size(); ++i)
        ASSERT_EQ(w->view()->pixels()[i], screen[i]) << "pixel " << i;
    const struct {
        int border;
        QSize copied;
    } cases[] = {{3, {328, 248}}, {0, {322, 242}}, {1, {324, 244}}, {4, {330, 250}}};
    for (const auto &c : cases) {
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
        bool exact;
    } cases[] = {{"shot.png", "png", true}, {"shot.bmp", "bmp", true}, {"shot.jpg", "jpeg", false}};
    for (const auto &c : cases) {
        g_answer = store.dir.path() + QLatin1Char('/') + QLatin1String(c.name);
        w->onSaveAs();
        QImageReader reader(g_answer);
        EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.name;
        const QImage back = reader.read();
        EXPECT_EQ(back.size(), QSize(324, 244)) << c.name;
        if (c.exact) {
            EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32))
                << c.name;
        }
    }
    EXPECT_EQ(w->findChildren<QMessageBox *>(QStringLiteral("saveFailure")).size(), 0);
}

TEST_F(ScreenCapture, ASaveThatFailsIsShownAndACancelledOneDoesNothing)
{
    CCalcScreenCaptureWindow *w = openWithScreen();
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
        const QList<QMessageBox *> boxes = w->findChildren<QMessageBox *>(QStringLiteral("saveFailure"));
        EXPECT_EQ(boxes.size(), c.boxes) << c.name.toStdString();
        EXPECT_FALSE(!c.name.isEmpty() && QFileInfo::exists(c.name));
        qDeleteAll(boxes);
    }
}

TEST_F(ScreenCapture, ClosingUnlinksTheWindowAndAsksOnceMore)
{
    CCalcScreenCaptureWindow *w = openWithScreen();
    w->close();
    EXPECT_FALSE(calc->windowOpen);
    EXPECT_EQ(calc->window, nullptr);
    EXPECT_EQ(link.sent(), QStringList{QStringLiteral("screen:dev-1:8")});
    delete w;
}

} // namespace
