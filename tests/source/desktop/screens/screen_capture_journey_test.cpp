// The screen capture window of a simulated calculator in a child process,
// before and after the calculator's screen arrives: until it arrives Copy
// and Save As are not offered and the picture is blank, never the image's
// unset memory; once it arrives both are, and Save As writes the screen.
#include "source/desktop/screens/screen_capture_window.h"
#include "source/desktop/screens/screen_view.h"
#include "tests/source/desktop/journey_support.h"

#include <QImageReader>
#include <QPushButton>

namespace {

class ScreenCaptureJourney : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    QPushButton *button(QWidget *window, const QString &text) const
    {
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    static void shoot(QWidget *widget, const QString &name)
    {
        const QByteArray folder = qgetenv("LINKDESK_SCREENSHOTS");
        if (!folder.isEmpty())
            widget->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name);
    }
};

TEST_F(ScreenCaptureJourney, CopyAndSaveAreOfferedOnlyOnceTheScreenArrived)
{
    startCalculator(QStringLiteral("Alpha"), true);
    startDesktop();
    g_mainWindow = app.get();
    CCalcTreeModelItem *alpha = listed(QStringLiteral("Alpha"));
    ASSERT_NE(alpha, nullptr);

    // Opened; the calculator's answer has not been read yet.
    openScreenCapture(*model, alpha->index());
    auto *window = qobject_cast<CCalcScreenCaptureWindow *>(alpha->window.data());
    ASSERT_NE(window, nullptr);
    QPushButton *copy = button(window, QStringLiteral("Copy"));
    QPushButton *save = button(window, QStringLiteral("Save As..."));
    ASSERT_TRUE(copy && save);
    EXPECT_FALSE(window->hasScreen());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    const QImage blank = window->view()->copyImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(blank.pixel(blank.width() / 2, blank.height() / 2) & 0xFFFFFF, 0xFFFFFFu)
        << "the picture before any screen is blank";
    shoot(window, QStringLiteral("capture-before-screen.png"));
    const QString early = store.dir.path() + QStringLiteral("/early.png");
    {
        // The Save As key before the screen: no dialog, no file.
        FileDialogAnswerer dialog(early);
        window->onSaveAs();
        EXPECT_FALSE(dialog.answered);
    }
    EXPECT_FALSE(QFile::exists(early));

    ASSERT_TRUE(pumpUntil([&] { return window->hasScreen(); })) << "the calculator's screen never came";
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(save->isEnabled());
    shoot(window, QStringLiteral("capture-with-screen.png"));
    const QString saved = store.dir.path() + QStringLiteral("/screen.png");
    {
        FileDialogAnswerer dialog(saved);
        window->onSaveAs();
        EXPECT_TRUE(dialog.answered);
    }
    QImageReader reader(saved);
    const QImage back = reader.read();
    EXPECT_EQ(back.size(), QSize(324, 244));
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32),
              window->view()->copyImage().convertToFormat(QImage::Format_RGB32));
    // The calculator's screen, not a blank one.
    const QImage screen = back.convertToFormat(QImage::Format_RGB32);
    bool varied = false;
    for (int y = 2; y < screen.height() - 2 && !varied; ++y)
        for (int x = 2; x < screen.width() - 2 && !varied; ++x)
            varied = screen.pixel(x, y) != screen.pixel(2, 2);
    EXPECT_TRUE(varied) << "the saved picture shows no screen";
    window->close();
}

} // namespace
