// Content windows in the main window of its default size, with a simulated
// calculator: lists, matrices, apps, programs and exam configurations open
// inside the MDI area with their title bar and close button in view, the
// program and exam editors show their own icons, and every picture the
// desktop names is in its resources.
#include "source/desktop/editors/content_window.h"
#include "tests/source/desktop/journey_support.h"

#include <QDirIterator>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRegularExpression>

namespace {

// The first test drives the real main window against a simulated calculator process: it opens one
// item of each kind through the content model and measures the resulting sub-window against the
// MDI area's viewport. The second needs no calculator and so does without the fixture: it searches
// the desktop's sources for quoted resource paths and loads each one as an icon. Both also save
// pictures under the test output folder for a person to look at; no check reads them back.
class WindowFitJourney : public JourneyTest {};

TEST_F(WindowFitJourney, ContentWindowsOpenInsideTheAreaOfTheDefaultWindow)
{
    startCalculator(QStringLiteral("Class"), true);
    // startDesktop shows the window at 1000 by 700. The resize below takes 100 pixels of height
    // away, so the windows have to fit the smaller area.
    startDesktop();
    // startDesktop leaves this global alone, so the test sets it, and clears it at its end, before
    // TearDown destroys the window.
    g_mainWindow = app.get();
    // The size of a first start.
    app->resize(1000, 600);
    CCalcTreeModelItem *calculator = listed(QStringLiteral("Class"));
    ASSERT_NE(calculator, nullptr);
    // The items below are looked up by name, so the content list has to be loaded first; expand
    // waits for it.
    expand(calculator);
    const auto childNamed = [&](TTreeGroup group, const QString &name) {
        return CCalcTreeModel::findChildByName(calculator->group(group), name);
    };
    CCalcTreeModelItem *defaultExam = nullptr;
    // The default exam is found by its flag, not by a name. With none flagged the pointer stays
    // null and the loop's assertion reports the case.
    for (int row = 0; row < calculator->group(GroupExamModes)->rowCount(); ++row)
        if (calculator->group(GroupExamModes)->child(row)->isDefaultExamMode())
            defaultExam = calculator->group(GroupExamModes)->child(row);
    const struct {
        const char *what;
        CCalcTreeModelItem *item;
        const char *icon;  // the window's own icon; none: the item's
    } cases[] = {
        {"the lists", calculator->group(GroupList), nullptr},
        {"a matrix", childNamed(GroupMatrices, QStringLiteral("M2")), nullptr},
        {"an app", calculator->group(GroupApps)->child(0), nullptr},
        {"a program", childNamed(GroupPrograms, QStringLiteral("SQUARES")), ":/P_32x32.png"},
        {"an exam configuration", defaultExam, ":/E_32x32.png"},
    };
    QMdiArea *area = app->mdiArea();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.item, nullptr);
        model->openItem(calculator, c.item);
        // The cast gives null both for an item without a window and for a window that is no
        // sub-window, so one assertion covers both.
        auto *window = qobject_cast<QMdiSubWindow *>(c.item->window.data());
        ASSERT_NE(window, nullptr);
        QCoreApplication::processEvents();
        // A sub-window's geometry is relative to the viewport, so the room starts at 0,0. In a
        // room 700 wide, a window 500 wide at x 250 would end at column 749, past the last one,
        // 699, and fail.
        const QRect room(QPoint(0, 0), area->viewport()->size());
        EXPECT_TRUE(room.contains(window->geometry()))
            << "window " << window->geometry().width() << "x" << window->geometry().height() << " at "
            << window->x() << "," << window->y() << " in an area of " << room.width() << "x" << room.height();
        // Checked for null before the comparison: two icons that both fail to load would give
        // equal null images.
        const QImage shown = iconPicture(window->windowIcon());
        EXPECT_FALSE(shown.isNull());
        const QIcon expected = c.icon ? QIcon(QString::fromLatin1(c.icon)) : c.item->icon();
        EXPECT_EQ(shown, iconPicture(expected));
        if (c.item == calculator->group(GroupList)) {
            QDir().mkpath(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens"));
            app->grab().save(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens/list_window_in_main_window.png"));
        }
        if (c.icon) {
            QDir().mkpath(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens"));
            window->grab().save(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens/icon_of_%1.png").arg(QString::fromLatin1(c.what).replace(u' ', u'_')));
        }
        // Unchanged: closes without a question.
        if (auto *content = qobject_cast<CCalcWindow *>(window))
            content->markSaved();
        window->close();
        QCoreApplication::processEvents();
    }
    g_mainWindow = nullptr;
}

TEST(DesktopResources, EveryPictureTheDesktopNamesIsInItsResources)
{
    PrivateSettings store;
    // The main window loads the resources.
    CLindekApp window;
    // The percent sign is excluded because a path such as ":/%1.png" is a pattern filled in at run
    // time, not a file. For ":/send.ico" the capture is send.ico, and the prefix is put back
    // below.
    const QRegularExpression named(QStringLiteral("\":/([^\"%]+\\.(?:png|ico))\""));
    QStringList missing;
    int seen = 0;
    QDirIterator files(QStringLiteral(LINKDESK_SOURCE_DIR "/source/desktop"), {QStringLiteral("*.cpp")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = named.globalMatch(text); it.hasNext();) {
            const QString name = QStringLiteral(":/") + it.next().captured(1);
            ++seen;
            // An icon made from a missing file need not be null itself, so the test asks it for a
            // pixmap.
            if (QIcon(name).pixmap(QSize(32, 32)).isNull() && !missing.contains(name))
                missing << name;
        }
    }
    // Without this floor, a search that matched nothing would leave the missing list empty and
    // pass.
    EXPECT_GT(seen, 30) << "the sources name their pictures as \":/name\"";
    EXPECT_EQ(names(missing), "");
    // The projector's, drawn for it.
    EXPECT_FALSE(QIcon(QStringLiteral(":/projector.ico")).pixmap(QSize(32, 32)).isNull());
    QDir().mkpath(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens"));
    // Five cells of 40 pixels, each with a 32 pixel icon inside a margin of 4: the third icon
    // starts at x 84. The width, the array and the loop's bound have to agree.
    QImage sheet(5 * 40, 40, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    const char *drawn[] = {":/projector.ico", ":/send.ico", ":/PC-LinkdeskX64.png", ":/images/copy.png",
                           ":/images/paste.png"};
    for (int i = 0; i < 5; ++i)
        painter.drawPixmap(i * 40 + 4, 4, QIcon(QString::fromLatin1(drawn[i])).pixmap(QSize(32, 32)));
    painter.end();
    sheet.save(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens/new_icons.png"));
}

} // namespace
