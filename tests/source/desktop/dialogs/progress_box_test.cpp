// The progress box of copy and move jobs and the name box of the file
// browser.
#include "source/desktop/dialogs/name_box.h"
#include "source/desktop/dialogs/progress_box.h"
#include "source/desktop/shell/languages.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// The boxes' texts in English.
class InEnglish {
public:
    // Declare it before the boxes of a test: locals are destroyed in reverse, so the language is
    // then reset after the boxes are gone.
    InEnglish()
    {
        desktopApplication();
        setDesktopLanguageIndex(1);
    }
    ~InEnglish() { setDesktopLanguageIndex(-1); }
};

TEST(ProgressBoxTest, ReportsAddUpToAPercentage)
{
    InEnglish english;
    ProgressBox box(QStringLiteral("Copying..."));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Copying..."));
    EXPECT_EQ(box.statusText(), QStringLiteral("Initializing"));
    const int expected[] = {8, 25, 50};
    // Each report is an amount added to the earlier ones, not a running total. Of 120, the sums
    // are 10, 30 and 60, giving 8.33 cut to 8, then 25 and 50.
    const qint64 reports[] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        box.update(reports[i], 120, QStringLiteral("file %1").arg(i));
        EXPECT_EQ(box.percent(), expected[i]);
    }
    EXPECT_EQ(box.statusText(), QStringLiteral("file 2"));
    // A job of empty files: nothing to divide by.
    ProgressBox empty(QStringLiteral("Copying..."));
    // A total of 0 counts as finished, 100 percent.
    empty.update(0, 0, QStringLiteral("empty"));
    EXPECT_EQ(empty.percent(), 100);
}

TEST(ProgressBoxTest, ShowsItselfOnlyWhenSlow)
{
    desktopApplication();
    QElapsedTimer waited;
    // Started before the boxes exist, so the measured time cannot be shorter than the box's own
    // delay.
    waited.start();
    ProgressBox fast(QStringLiteral("Copying..."));
    ProgressBox slow(QStringLiteral("Copying..."));
    // The two reports lie on either side of the limit: a box at 60 percent stays hidden, one at 49
    // percent appears.
    fast.update(60, 100, QString());
    slow.update(49, 100, QString());
    EXPECT_FALSE(slow.isVisible()) << "hidden for the first second";
    // A second at the least; however busy the machine, far less than this.
    while (!slow.isVisible() && waited.elapsed() < kAmpleWaitMs)
        QTest::qWait(20);
    EXPECT_GE(waited.elapsed(), 900) << "coarse timers may fire 5% early";
    EXPECT_TRUE(slow.isVisible());
    // Checked once slow is showing. During the first second this would prove nothing, as both are
    // hidden then.
    EXPECT_FALSE(fast.isVisible());
}

TEST(ProgressBoxTest, CancelStopsTheJobAndEscapeOnlyHides)
{
    desktopApplication();
    ProgressBox box(QStringLiteral("Moving..."));
    box.ShouldShow();
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(box.stopRequest()->load());
    // The results run against habit: Escape gives Rejected though the job goes on, and Cancel
    // gives Accepted though it stops. Whether to stop is told by stopRequest, not by the result.
    EXPECT_EQ(box.result(), QDialog::Rejected);
    box.ShouldShow();
    box.cancelButton()->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(box.stopRequest()->load());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

// A step is painted with the window's next paint, not at once (each file
// of a transfer waited for a paint of its own), and never left unpainted;
// a bar in a window that paints nothing stays so.
TEST(ProgressBoxTest, AStepIsPaintedWithTheNextPaint)
{
    desktopApplication();
    // Counts the paints and keeps the value each one showed, so that a paint with an old value can
    // be told from a correct one.
    class CCountedBar : public QProgressBar {
    public:
        int paints = 0;
        int paintedValue = -1;

    protected:
        void paintEvent(QPaintEvent *event) override
        {
            ++paints;
            paintedValue = value();
            QProgressBar::paintEvent(event);
        }
    };
    QWidget window;
    auto *bar = new CCountedBar;
    // The window owns the bar from here on and deletes it.
    bar->setParent(&window);
    bar->setRange(0, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Works off the paints due from showing the window, so that they are not counted as a step's.
    QCoreApplication::processEvents();
    for (const int value : {10, 60, 100}) {
        SCOPED_TRACE(value);
        const int before = bar->paints;
        setProgressValue(bar, value);
        EXPECT_EQ(bar->value(), value);
        // QProgressBar's own setValue may repaint a visible bar within the call, and this check
        // rules that out.
        EXPECT_EQ(bar->paints, before) << "painted at once";
        // Updates left off on the bar would suppress the paint awaited next.
        EXPECT_TRUE(bar->updatesEnabled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->paints > before; }, 5000)) << "never painted";
        EXPECT_EQ(bar->paintedValue, value) << "the bar does not show its value";
    }
    // Switching the window off switches its children off too. Qt switches them on again with the
    // window, except a child that was disabled explicitly, so setProgressValue must not leave such
    // a mark on the bar.
    window.setUpdatesEnabled(false);
    setProgressValue(bar, 20);
    EXPECT_EQ(bar->value(), 20);
    window.setUpdatesEnabled(true);
    EXPECT_TRUE(bar->updatesEnabled()) << "the bar stayed without paints";
}

TEST(NameBoxTest, TakesTheNameAsTyped)
{
    InEnglish english;
    NameRenameBox box(QStringLiteral("old"), nullptr);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Enter new name"));
    EXPECT_EQ(box.text(), QStringLiteral("old"));
    box.show();
    // The blanks at both ends must survive: the box does not trim the name.
    box.lineEdit()->setText(QStringLiteral(" new "));
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_EQ(box.text(), QStringLiteral(" new "));

    // The same box is shown again after each close, so its result has to follow the latest key.
    box.show();
    box.lineEdit()->clear();
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box.result(), QDialog::Accepted) << "an empty name is accepted";
    box.show();
    QTest::keyClick(box.lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(box.result(), QDialog::Rejected);
}

} // namespace
