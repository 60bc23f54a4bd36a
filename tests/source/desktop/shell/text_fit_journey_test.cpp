// Every dialog and window a user reaches from the main window, with a
// simulated calculator, at the default font and at a font half as large
// again: no text is cut (labels, buttons, check boxes, fields, lists and
// tabs show whole, or scroll into view), every check box says what it sets,
// content windows open inside the main window at a size that shows their
// content, Windows > Tile keeps every window in view, the screen monitor at
// Large shows a whole screen, and the projector, the capture window and the
// main window stay on the screen with their names in their titles. Pictures
// of what was looked at go to the folder LINKDESK_SCREENSHOTS names, when it
// is set.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/dialogs/name_box.h"
#include "source/desktop/editors/content_window.h"
#include "source/desktop/editors/note_editor.h"
#include "source/desktop/editors/program_editor.h"
#include "source/desktop/screens/screen_capture_window.h"
#include "source/desktop/screens/screen_monitor.h"
#include "source/desktop/screens/screen_projector.h"
#include "source/desktop/shell/calc_preferences_dialog.h"
#include "source/desktop/shell/calc_properties_dialog.h"
#include "source/desktop/shell/preferences_dialog.h"
#include "source/desktop/shell/window_menu.h"
#include "source/desktop/update/check_for_update_dialog.h"
#include "source/desktop/update/update_server.h"
#include "tests/source/desktop/fake_ftp_server.h"
#include "tests/source/desktop/journey_support.h"

#include "Tamsk/system/apps/app_table.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <functional>

namespace {

// The picture of the widget, to the folder LINKDESK_SCREENSHOTS names.
void saveFitPicture(QWidget *widget, const QString &name)
{
    const QByteArray folder = qgetenv("LINKDESK_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    EXPECT_TRUE(widget->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name)) << name.toStdString();
}

// A text as shown: without its "&" mnemonic marks.
QString shownText(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text;
}

// The font the tabs are drawn in: a style sheet of the bar or one of its
// parents may give QTabBar::tab a size and weight of its own, which the
// bar's font does not show.
QFont tabTextFont(const QTabBar *bar)
{
    QFont font = bar->font();
    for (const QWidget *w = bar; w; w = w->parentWidget()) {
        const QRegularExpressionMatch rule =
            QRegularExpression(QStringLiteral("QTabBar::tab\\s*\\{([^}]*)\\}")).match(w->styleSheet());
        if (!rule.hasMatch())
            continue;
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("font:\\s*([0-9.]+)pt")).match(rule.captured(1));
        if (size.hasMatch())
            font.setPointSizeF(size.captured(1).toDouble());
        if (rule.captured(1).contains(QStringLiteral("bold")))
            font.setBold(true);
        break;
    }
    return font;
}

// A table's cell widgets are the table's business, and a spin box's or a
// list's own field is theirs.
bool partOfAnother(const QWidget *w)
{
    if (qobject_cast<const QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<const QComboBox *>(w->parentWidget()))
        return true;
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}

// Whether a label with a text names the field.
bool labelled(const QWidget *window, const QWidget *field)
{
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    return std::any_of(labels.begin(), labels.end(),
                       [field](const QLabel *label) { return label->buddy() == field && !label->text().isEmpty(); });
}

// What a push button needs to show its text and icon whole (its size hint
// also holds the style's least width for any button).
QSize buttonTextSize(const QPushButton *button)
{
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                       2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    return {text.width() + icon + margin, button->sizeHint().height()};
}

// Where the widget lies past the edge of a parent that does not scroll:
// the parent's name, or none.
QString clippedBy(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window->parentWidget(); p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(p->parentWidget()))
            return QString();
        const QRect inside(w->mapTo(p, QPoint(0, 0)), w->size());
        if (!p->rect().contains(inside))
            return QString::fromLatin1(p->metaObject()->className());
    }
    return QString();
}

// What of the window's texts a user cannot read whole, a line each: a
// label, button, check box, field or list smaller than its text needs or
// past the edge of what shows it, a tab narrower than its title or past the
// end of its bar, a check box without a text.
QStringList cutTexts(const QWidget *window)
{
    QStringList out;
    const auto report = [&out](const QWidget *w, const QString &text, const QSize &shown, const QSize &needed) {
        out << QStringLiteral("%1 \"%2\" shown %3x%4, needs %5x%6")
                   .arg(QString::fromLatin1(w->metaObject()->className()), text)
                   .arg(shown.width())
                   .arg(shown.height())
                   .arg(needed.width())
                   .arg(needed.height());
    };
    const auto smaller = [](const QSize &shown, const QSize &needed) {
        return shown.width() < needed.width() || shown.height() < needed.height();
    };
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || partOfAnother(w))
            continue;
        const QSize shown = w->size();
        const bool text = qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w) ||
                          qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w);
        if (const QString by = clippedBy(w, window); text && !by.isEmpty())
            out << QStringLiteral("%1 \"%2\" past the edge of its %3")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->property("text").toString(), by);
        if (const auto *label = qobject_cast<const QLabel *>(w)) {
            if (label->text().isEmpty())
                continue;
            const QSize needed =
                label->wordWrap() ? QSize(0, label->heightForWidth(shown.width())) : label->sizeHint();
            if (smaller(shown, needed))
                report(w, label->text(), shown, needed);
        } else if (qobject_cast<const QPushButton *>(w) || qobject_cast<const QCheckBox *>(w) ||
                   qobject_cast<const QRadioButton *>(w)) {
            const auto *button = static_cast<const QAbstractButton *>(w);
            if (qobject_cast<const QCheckBox *>(w) && button->text().isEmpty() && !labelled(window, w))
                out << QStringLiteral("a check box without a label (its tip: \"%1\")").arg(button->statusTip());
            const auto *push = qobject_cast<const QPushButton *>(w);
            const QSize needed = push ? buttonTextSize(push) : w->sizeHint();
            if (smaller(shown, needed))
                report(w, shownText(button->text()), shown, needed);
        } else if (const auto *list = qobject_cast<const QComboBox *>(w)) {
            if (smaller(shown, w->sizeHint()))
                report(w, list->currentText(), shown, w->sizeHint());
        } else if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
                   qobject_cast<const QProgressBar *>(w)) {
            // Fields may be narrow (they scroll), never lower than a line.
            if (shown.height() < w->sizeHint().height())
                report(w, QString(), shown, QSize(0, w->sizeHint().height()));
        } else if (const auto *bar = qobject_cast<const QTabBar *>(w)) {
            const QFontMetrics metrics(tabTextFont(bar));
            const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
            for (int i = 0; i < bar->count(); ++i) {
                const QRect tab = bar->tabRect(i);
                const QString title = shownText(bar->tabText(i));
                const QSize needed(metrics.horizontalAdvance(title) + space, metrics.height());
                if (smaller(tab.size(), needed))
                    report(w, title, tab.size(), needed);
                if (tab.right() >= bar->width())
                    out << QStringLiteral("tab \"%1\" past the end of its bar (%2 > %3)")
                               .arg(title)
                               .arg(tab.right())
                               .arg(bar->width());
            }
        }
    }
    return out;
}

// Opens a modal dialog of type T with open (which returns once it is
// closed), waits until ready says it shows what is to be seen (20 s at
// most), looks at it and closes it, or answers it as `answer` says.
template <class T>
class ModalFit : public QObject {
public:
    explicit ModalFit(std::function<bool(T *)> ready = [](T *) { return true; }) : m_ready(std::move(ready))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
    }
    // The cut texts of the dialog, as it showed.
    QStringList look(const std::function<void()> &open, const QString &picture)
    {
        m_picture = picture;
        m_timer.start(10);
        open();
        EXPECT_TRUE(pumpUntil([this] { return seen; })) << picture.toStdString() << " did not open";
        m_timer.stop();
        return m_cut;
    }
    std::function<void(T *)> answer;
    bool seen = false;

private:
    void poll()
    {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || seen)
            return;
        if (!m_waiting.isValid())
            m_waiting.start();
        if (!m_ready(dialog) && m_waiting.elapsed() < kAmpleWaitMs)
            return;
        seen = true;
        m_cut = cutTexts(dialog);
        saveFitPicture(dialog, m_picture);
        if (answer)
            answer(dialog);
        else
            dialog->reject();
    }
    std::function<bool(T *)> m_ready;
    QString m_picture;
    QStringList m_cut;
    QElapsedTimer m_waiting;
    QTimer m_timer;
};

class TextFitJourney : public JourneyTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        m_fontBefore = QApplication::font();
        m_configBefore = qgetenv("XDG_CONFIG_HOME");
        m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        QFont font = m_fontBefore;
        font.setPointSizeF(m_fontBefore.pointSizeF() * GetParam() / 100.0);
        QApplication::setFont(font);
        // The update check's server configuration is the test's own.
        qputenv("XDG_CONFIG_HOME", (store.dir.path() + QStringLiteral("/config")).toLocal8Bit());
    }
    void TearDown() override
    {
        JourneyTest::TearDown();
        QApplication::setFont(m_fontBefore);
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_configBefore);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString pictureName(const QString &what) const
    {
        return QStringLiteral("fit_%1_%2.png").arg(GetParam()).arg(what);
    }
    // The action of that text in the menu bar's menu of that title.
    QAction *menuAction(const QString &menu, const QString &text) const
    {
        for (QAction *entry : app->menuBar()->actions())
            if (entry->menu() && shownText(entry->text()) == menu)
                for (QAction *action : entry->menu()->actions())
                    if (shownText(action->text()) == text)
                        return action;
        ADD_FAILURE() << "no " << text.toStdString() << " in " << menu.toStdString();
        return nullptr;
    }
    // The item's context-menu action of that text, the item made current.
    QAction *treeAction(CCalcTreeModelItem *item, const QString &text) const
    {
        app->treeView()->setCurrentIndex(app->treeProxy()->mapFromSource(item->index()));
        for (QAction *action : app->treeContextActions(item))
            if (shownText(action->text()) == text)
                return action;
        ADD_FAILURE() << "no " << text.toStdString() << " for " << item->text().toStdString();
        return nullptr;
    }
    // What of an open content window a user does not see: the window past
    // the area's visible part, its texts cut, a text editor that needs a
    // scroll bar for a short text, a program line broken in two.
    QStringList unseenOf(QMdiSubWindow *window) const
    {
        QStringList out = cutTexts(window);
        const QRect room(QPoint(0, 0), app->mdiArea()->viewport()->size());
        if (!room.contains(window->geometry()))
            out << QStringLiteral("window at %1,%2 %3x%4 past the area's %5x%6")
                       .arg(window->x())
                       .arg(window->y())
                       .arg(window->width())
                       .arg(window->height())
                       .arg(room.width())
                       .arg(room.height());
        for (const QTextEdit *editor : window->findChildren<QTextEdit *>()) {
            if (!editor->isVisible() || editor->document()->blockCount() > 20)
                continue;
            if (editor->verticalScrollBar()->maximum() > 0)
                out << QStringLiteral("%1 scrolls to show %2 lines")
                           .arg(QString::fromLatin1(editor->metaObject()->className()))
                           .arg(editor->document()->blockCount());
            if (!qobject_cast<const CProgramEditorView *>(editor))
                continue;
            for (QTextBlock line = editor->document()->begin(); line.isValid(); line = line.next())
                if (line.layout() && line.layout()->lineCount() > 1)
                    out << QStringLiteral("program line \"%1\" broken in %2")
                               .arg(line.text())
                               .arg(line.layout()->lineCount());
        }
        return out;
    }
    static CCalcTreeModelItem *appNumbered(const CCalcTreeModelItem *calculator, int number)
    {
        const CCalcTreeModelItem *apps = calculator->group(GroupApps);
        for (int row = 0; row < apps->rowCount(); ++row)
            if (apps->child(row)->appNumber == number)
                return apps->child(row);
        return nullptr;
    }
    static CCalcTreeModelItem *childNamed(const CCalcTreeModelItem *calculator, TTreeGroup group, const QString &name)
    {
        return CCalcTreeModel::findChildByName(calculator->group(group), name);
    }

    QFont m_fontBefore;
    QByteArray m_configBefore;
    bool m_hadConfig = false;
};

TEST_P(TextFitJourney, EveryDialogShowsItsTextsWhole)
{
    startCalculator(QStringLiteral("Alpha"), true);
    startDesktop();
    g_mainWindow = app.get();
    CCalcTreeModelItem *calculator = listed(QStringLiteral("Alpha"));
    ASSERT_NE(calculator, nullptr);
    expand(calculator);
    // An update server that is gone: the check ends on its longest text.
    int gonePort = 0;
    {
        FakeFtpServer gone("teacher", "secret", "/pub/updates");
        gonePort = gone.port();
    }
    writeFile(updateServerConfigPath(),
              QStringLiteral("<config><host>127.0.0.1</host><port>%1</port></config>").arg(gonePort).toUtf8());

    const auto trigger = [](QAction *action) {
        return [action] {
            if (action)
                action->trigger();
        };
    };
    ModalFit<CCalcPreferencesDialog> preferences;
    EXPECT_EQ(names(preferences.look(trigger(treeAction(calculator, QStringLiteral("Preferences"))),
                                     pictureName(QStringLiteral("calculator_preferences")))),
              "");
    ModalFit<CCalcPropertiesDialog> properties;
    EXPECT_EQ(names(properties.look(trigger(treeAction(calculator, QStringLiteral("Properties"))),
                                    pictureName(QStringLiteral("calculator_properties")))),
              "");
    ModalFit<CPreferencesDialog> desktopPreferences;
    EXPECT_EQ(names(desktopPreferences.look(trigger(menuAction(QStringLiteral("Edit"), QStringLiteral("Preferences"))),
                                            pictureName(QStringLiteral("preferences")))),
              "");
    ModalFit<CCheckForUpdateDialog> update(
        [](CCheckForUpdateDialog *dialog) { return dialog->checkOnlineButton()->isVisible(); });
    QAction *check = menuAction(QStringLiteral("Help"), QStringLiteral("Check for update"));
    EXPECT_EQ(names(update.look(trigger(check), pictureName(QStringLiteral("check_for_update")))), "");
    g_mainWindow = nullptr;
}

TEST_P(TextFitJourney, ContentWindowsOpenShowingTheirContentAndTileInView)
{
    startCalculator(QStringLiteral("Alpha"), true);
    startDesktop();
    g_mainWindow = app.get();
    // The size of a first start.
    app->resize(1000, 600);
    CCalcTreeModelItem *calculator = listed(QStringLiteral("Alpha"));
    ASSERT_NE(calculator, nullptr);
    expand(calculator);
    CCalcTreeModelItem *defaultExam = nullptr;
    for (int row = 0; row < calculator->group(GroupExamModes)->rowCount(); ++row)
        if (calculator->group(GroupExamModes)->child(row)->isDefaultExamMode())
            defaultExam = calculator->group(GroupExamModes)->child(row);
    const struct {
        const char *what;
        CCalcTreeModelItem *item;
    } cases[] = {
        {"program", childNamed(calculator, GroupPrograms, QStringLiteral("HELLO"))},
        {"note", childNamed(calculator, GroupNotes, QStringLiteral("Welcome"))},
        {"function_app", appNumbered(calculator, AppFunction)},
        {"spreadsheet_app", appNumbered(calculator, AppSpreadsheet)},
        {"lists", calculator->group(GroupList)},
        {"matrix", childNamed(calculator, GroupMatrices, QStringLiteral("M1"))},
        {"exam_configuration", defaultExam},
    };
    QList<QMdiSubWindow *> opened;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.item, nullptr);
        // As the tree's Open does: the window takes the focus.
        if (QAction *open = treeAction(c.item, QStringLiteral("Open")))
            open->trigger();
        auto *window = qobject_cast<QMdiSubWindow *>(c.item->window.data());
        ASSERT_NE(window, nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(names(unseenOf(window)), "");
        saveFitPicture(window, pictureName(QString::fromLatin1(c.what)));
        opened << window;
    }

    // Windows > Tile: all seven side by side, each with its title bar and
    // close button in the area's visible part.
    QAction *tile = nullptr;
    for (QAction *action : app->windowMenu()->actions())
        if (shownText(action->text()) == QStringLiteral("Tile"))
            tile = action;
    ASSERT_NE(tile, nullptr);
    tile->trigger();
    QCoreApplication::processEvents();
    const QRect room(QPoint(0, 0), app->mdiArea()->viewport()->size());
    for (QMdiSubWindow *window : opened) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_TRUE(room.contains(window->geometry()))
            << window->x() << "," << window->y() << " " << window->width() << "x" << window->height()
            << " in an area of " << room.width() << "x" << room.height();
    }
    saveFitPicture(app.get(), pictureName(QStringLiteral("tiled")));
    for (QMdiSubWindow *window : opened)
        if (auto *content = qobject_cast<CCalcWindow *>(window))
            content->markSaved();
    app->mdiArea()->closeAllSubWindows();
    QCoreApplication::processEvents();
    g_mainWindow = nullptr;
}

TEST_P(TextFitJourney, TheScreenMonitorAtLargeShowsAWholeScreen)
{
    startCalculator(QStringLiteral("Alpha"), false);
    startDesktop();
    g_mainWindow = app.get();
    app->resize(1000, 600);
    auto *monitor = qobject_cast<CCalcScreenMonitorWindow *>(app->screenMonitor());
    ASSERT_NE(monitor, nullptr);
    ASSERT_NE(listed(QStringLiteral("Alpha")), nullptr);
    // Shown from the tool bar's switch; the calculator's screen joins it.
    monitor->toggleViewAction()->trigger();
    ASSERT_TRUE(pumpUntil([&] { return monitor->list()->count() == 1; }));
    monitor->sizeAction(CCalcScreenMonitorWindow::ScaleLarge)->trigger();
    // The screen's picture and name, where the window shows them.
    QListWidget *list = monitor->list();
    const auto shown = [&] {
        const QRect entry = list->visualItemRect(list->item(0));
        return QRect(list->viewport()->mapTo(app.get(), entry.topLeft()), entry.size());
    };
    const auto whole = [&] {
        const QRect entry = list->visualItemRect(list->item(0));
        return list->viewport()->rect().contains(entry) && app->rect().contains(shown());
    };
    EXPECT_TRUE(pumpUntil(whole)) << "the screen at " << shown().x() << "," << shown().y() << " "
                                        << shown().width() << "x" << shown().height() << " in a window of "
                                        << app->width() << "x" << app->height() << ", a list of " << list->width()
                                        << " wide";
    saveFitPicture(app.get(), pictureName(QStringLiteral("monitor_large")));
    g_mainWindow = nullptr;
}

TEST_P(TextFitJourney, ANewPollAsksItsNameAndItsEditorShowsOrScrollsToEveryText)
{
    startDesktop();
    g_mainWindow = app.get();
    app->resize(1000, 600);
    CFileBrowserView *browser = app->fileBrowser();
    // The tool bar's New > Poll asks for the poll's name.
    ModalFit<NameRenameBox> name;
    name.answer = [](NameRenameBox *box) {
        box->lineEdit()->setText(QStringLiteral("Quiz"));
        box->accept();
    };
    const auto newPoll = [browser] { browser->newPollAction()->trigger(); };
    EXPECT_EQ(names(name.look(newPoll, pictureName(QStringLiteral("name_box")))), "");
    const QString poll = app->folders().content + QStringLiteral("/Quiz.vexapoll");
    ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->index(poll).isValid(); }));
    // Opened from the browser: the poll editor, its tabs whole, and what
    // the main window has no room for within reach of its scroll bars.
    browser->setCurrentIndex(browser->fileModel()->index(poll));
    browser->openAction()->trigger();
    CCalcTreeModelItem *item = CCalcTreeModel::findChildByName(
        app->localModel()->findCalculator(LocalCalculatorId)->group(GroupPoll), QStringLiteral("Quiz"));
    ASSERT_NE(item, nullptr);
    auto *window = qobject_cast<QMdiSubWindow *>(item->window.data());
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(names(unseenOf(window)), "");
    saveFitPicture(window, pictureName(QStringLiteral("poll_editor")));
    if (auto *content = qobject_cast<CCalcWindow *>(window))
        content->markSaved();
    window->close();
    QCoreApplication::processEvents();
    g_mainWindow = nullptr;
}

// A window of its own never opens larger than the screen's available area,
// the projector at Large and a main window whose last size was larger
// included; the projector and the capture window keep the calculator's
// name in their titles.
TEST_P(TextFitJourney, TheProjectorTheCaptureAndTheMainWindowStayOnTheScreenAndKeepTheirNames)
{
    startCalculator(QStringLiteral("Alpha"), false);
    startDesktop();
    g_mainWindow = app.get();
    app->resize(1000, 600);
    CCalcTreeModelItem *calculator = listed(QStringLiteral("Alpha"));
    ASSERT_NE(calculator, nullptr);

    // The capture window, inside the main window, its texts whole.
    if (QAction *capture = treeAction(calculator, QStringLiteral("Get screen capture")))
        capture->trigger();
    auto *capture = qobject_cast<CCalcScreenCaptureWindow *>(calculator->window.data());
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return capture->hasScreen(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(capture->windowTitle(), QStringLiteral("Alpha : Screen Capture"));
    EXPECT_EQ(names(unseenOf(capture)), "");
    saveFitPicture(capture, pictureName(QStringLiteral("capture")));
    capture->close();
    QCoreApplication::processEvents();

    // The projector, from the screen monitor, at each size and after its menu.
    auto *monitor = qobject_cast<CCalcScreenMonitorWindow *>(app->screenMonitor());
    ASSERT_NE(monitor, nullptr);
    monitor->toggleViewAction()->trigger();
    ASSERT_TRUE(pumpUntil([&] { return monitor->list()->count() == 1; }));
    monitor->list()->setCurrentRow(0);
    monitor->onProject();
    CCalcScreenProjectorWindow *projector = app->projectorWindow();
    ASSERT_NE(projector, nullptr);
    const auto onScreen = [](const QWidget *window) {
        const QRect area = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        return area.contains(frame) ? QString()
                                    : QStringLiteral("%1x%2 at %3,%4 past the screen's %5x%6")
                                          .arg(frame.width())
                                          .arg(frame.height())
                                          .arg(frame.x())
                                          .arg(frame.y())
                                          .arg(area.width())
                                          .arg(area.height());
    };
    for (int factor : {3, 2, 1, 3}) {
        SCOPED_TRACE(factor);
        projector->sizeAction(factor)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(onScreen(projector).toStdString(), "");
        EXPECT_EQ(projector->windowTitle(), QStringLiteral("Project : Alpha"));
    }
    // A frame or two shown, as the class sees them.
    EXPECT_TRUE(pumpUntil([&] { return projector->requestCounter() > 4; }));
    delete projector->makeContextMenu();
    EXPECT_EQ(projector->windowTitle(), QStringLiteral("Project : Alpha")) << "after its menu";
    saveFitPicture(projector, pictureName(QStringLiteral("projector_large")));
    projector->close();
    QCoreApplication::processEvents();

    // The main window comes back no larger than the screen, whatever size
    // it was left at.
    g_mainWindow = nullptr;
    app.reset();
    store.set(QStringLiteral("Workspace/MainWindowSize"), QSize(2100, 1290));
    app = std::make_unique<CLindekApp>();
    app->setDeviceLayerOptions({&noUsb, Hotplug::none, sockets.toStdString(), {}});
    app->init();
    app->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(onScreen(app.get()).toStdString(), "");
    saveFitPicture(app.get(), pictureName(QStringLiteral("main_window_restored")));
}

// The default font, and one half as large again.
INSTANTIATE_TEST_SUITE_P(Fonts, TextFitJourney, ::testing::Values(100, 150));

} // namespace
