/*
 * Drives a request and answer loop that keeps one calculator's picture live in a resizable window.
 * project() picks the calculator, marks its link busy and sends the first request; from then on
 * showScreen() sends the next request as each matching frame comes in, and a timer repeats the
 * request when frames stop. A request counter decides between a whole screen and changes, and the
 * device id decides which frames are accepted. setup() has to run before frames can be shown,
 * since it creates the view and the timer. Closing the window stops the timer and gives back the
 * link and the monitor.
 */
#include "source/desktop/screens/screen_projector.h"

#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/screens/screen_view.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "source/desktop/shell/screen_room.h"
#include "source/device/protocol/calc_protocol.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QResizeEvent>
#include <QThread>
#include <QTimer>

namespace {

// The screen's width over its height, as the picture keeps it.
constexpr double kAspect = 1.3333333730697632;
constexpr int kFrameWidth = 27;
constexpr int kFrameHeight = 50;
constexpr int kViewInsetWidth = 15;
constexpr int kViewInsetHeight = 40;
constexpr int kLinkBusy = 2;
constexpr int kLinkIdle = 1;
constexpr int kReadyMessageMs = 2;

void sleepMs(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }

// Shared by all projector windows in the process, as is the clock below, so a replacement stays in
// force until it is set again.
CCalcScreenProjectorWindow::TPause g_pause = sleepMs;

qint64 monotonicMs()
{
    // Started by the first call, so readings count from then; only differences between two
    // readings carry meaning.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

CCalcScreenProjectorWindow::TClock g_clock = monotonicMs;

} // namespace

void CCalcScreenProjectorWindow::setPause(TPause pause) { g_pause = pause ? pause : sleepMs; }

void CCalcScreenProjectorWindow::setClock(TClock clock) { g_clock = clock ? clock : monotonicMs; }

QSize CCalcScreenProjectorWindow::windowSize(int factor)
{
    return {ScreenWidth * factor + kFrameWidth, ScreenHeight * factor + kFrameHeight};
}

// Takes the insets off the window, then shrinks whichever side is too long for the aspect. A 347 x
// 290 window leaves 332 x 250; that height would need a width of 333, so the width stays 332 and
// the height drops to 248.
QSize CCalcScreenProjectorWindow::viewSize(QSize window)
{
    int width = window.width() - kViewInsetWidth;
    int height = window.height() - kViewInsetHeight;
    const int wide = int(height * kAspect);
    if (wide > width)
        height = int(width / kAspect);
    else
        width = wide;
    // A window smaller than the insets gives negative sides, which become 0 here.
    return {std::max(width, 0), std::max(height, 0)};
}

// Compares whole frames per second, not milliseconds: 24 ms gives 41, above the limit of 40, and
// pauses, while 25 ms gives 40 and does not.
bool CCalcScreenProjectorWindow::pausesAfter(qint64 intervalMs)
{
    // Keeps the division below from dividing by zero when two frames share one clock reading.
    const qint64 interval = intervalMs < 2 ? 1 : intervalMs;
    return 1000 / interval > 1000 / FastFrameMs;
}

CCalcScreenProjectorWindow::CCalcScreenProjectorWindow()
{
    setWindowIcon(QIcon(QStringLiteral(":/projector.ico")));
    setMinimumSize(windowSize(1));
    m_lastFrameMs = g_clock();
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Has to come before updateTitle(), which sets the texts of these actions without a null
    // check.
    createSizeActions();
    m_smallAct->setChecked(true);
    updateTitle();
    connect(this, &QWidget::customContextMenuRequested, this, &CCalcScreenProjectorWindow::onContextMenu);
    connect(m_sizeGroup, &QActionGroup::triggered, this, &CCalcScreenProjectorWindow::onSwitchImageSize);
}

CCalcScreenProjectorWindow::~CCalcScreenProjectorWindow() = default;

void CCalcScreenProjectorWindow::createSizeActions()
{
    m_sizeGroup = new QActionGroup(this);
    m_sizeGroup->setExclusive(true);
    // The data strings are fixed keys that onSwitchImageSize() compares, so they must stay
    // untranslated while the visible texts follow the language.
    const struct {
        QAction **action;
        const char *data;
    } sizes[] = {{&m_largeAct, "Large"}, {&m_mediumAct, "Medium"}, {&m_smallAct, "Small"}};
    for (const auto &size : sizes) {
        *size.action = new QAction(this);
        (*size.action)->setCheckable(true);
        (*size.action)->setData(QString::fromLatin1(size.data));
        m_sizeGroup->addAction(*size.action);
    }
}

QAction *CCalcScreenProjectorWindow::sizeAction(int factor) const
{
    switch (factor) {
    case 3: return m_largeAct;
    case 2: return m_mediumAct;
    case 1: return m_smallAct;
    default: return nullptr;
    }
}

void CCalcScreenProjectorWindow::setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content)
{
    storeItems(calculator, content);
    m_view = new CCalcScreenView;
    setWidget(m_view);
    setSizeFactor(1);
    // Created but not started; requestNextFrame() starts it with the first request.
    m_watchdog = new QTimer(this);
    m_watchdog->setSingleShot(false);
    connect(m_watchdog, &QTimer::timeout, this, &CCalcScreenProjectorWindow::onTimer);
    connect(m_view, &CCalcScreenView::doubleClicked, this, &CCalcScreenProjectorWindow::onDoubleClickScreenView);
}

void CCalcScreenProjectorWindow::updateTitle()
{
    // The projected calculator stays named through every change of size
    // and language.
    const QString title = trSid("Project", 2094);
    setWindowTitle(m_name.isEmpty() ? title : title + QStringLiteral(" : ") + m_name);
    m_largeAct->setText(trSid("Large", 2095));
    m_mediumAct->setText(trSid("Medium", 2096));
    m_smallAct->setText(trSid("Small", 2097));
}

// Does nothing when there is no model, the id is empty or the model has no link for it, so callers
// need not check. A model given by setLinkModel() takes precedence over the main window's.
void CCalcScreenProjectorWindow::setLinkBusy(const QString &deviceId, int value) const
{
    CCalcTreeModel *model = m_linkModel ? m_linkModel : (g_mainWindow ? g_mainWindow->contentModel() : nullptr);
    const std::string id = deviceId.toStdString();
    if (Calc_protocol *link = model && !id.empty() ? model->linkOf(id) : nullptr)
        link->set_link_busy(id, value);
}

void CCalcScreenProjectorWindow::project(const QString &deviceId, const QString &name)
{
    // The calculator shown so far goes back to its ordinary traffic.
    if (!m_deviceId.isEmpty() && m_deviceId != deviceId)
        setLinkBusy(m_deviceId, kLinkIdle);
    m_deviceId = deviceId;
    m_name = name;
    // Makes the next request ask for a whole screen, even when the same calculator is projected
    // again.
    m_requestCounter = 0;
    updateTitle();
    setLinkBusy(m_deviceId, kLinkBusy);
    if (g_mainWindow)
        g_mainWindow->setMonitorDisabled(true);
    requestNextFrame();
}

void CCalcScreenProjectorWindow::requestNextFrame()
{
    CCalcTreeModel *model = m_linkModel ? m_linkModel : (g_mainWindow ? g_mainWindow->contentModel() : nullptr);
    const std::string id = m_deviceId.toStdString();
    if (Calc_protocol *link = model && !id.empty() ? model->linkOf(id) : nullptr)
        link->request_screen(id, m_requestCounter < 1 ? FirstMode : ChangesMode);
    // Counts requests sent, not answers received, so only the first request after project() uses
    // FirstMode.
    ++m_requestCounter;
    if (m_watchdog)
        m_watchdog->start(WatchdogMs);
}

void CCalcScreenProjectorWindow::showScreen(const std::uint8_t *image, std::size_t size, const QString &deviceId)
{
    if (!showsCalculator(deviceId) || !m_view)
        return;
    // Asked before this frame is drawn, so the calculator can prepare the next one while the
    // drawing and the pause go on here.
    requestNextFrame();
    m_view->setScaledContents(true);
    m_view->setScreenData(image, size);
    const qint64 now = g_clock();
    const qint64 interval = now - m_lastFrameMs;
    m_lastFrameMs = now;
    ++m_requestCounter;
    // The pause runs on the calling thread and holds it up, which slows the loop when frames come
    // quickly.
    if (pausesAfter(interval))
        g_pause(PauseMs);
}

void CCalcScreenProjectorWindow::setSizeFactor(int factor)
{
    m_sizeFactor = factor;
    // Large on a small screen, or one scaled up, takes what room there is.
    resizeWithinScreen(this, windowSize(factor));
}

void CCalcScreenProjectorWindow::onTimer() { requestNextFrame(); }

void CCalcScreenProjectorWindow::onSwitchImageSize(QAction *action)
{
    const QString size = action ? action->data().toString() : QString();
    setSizeFactor(size == QLatin1String("Large") ? 3 : size == QLatin1String("Medium") ? 2 : 1);
}

void CCalcScreenProjectorWindow::onDoubleClickScreenView()
{
    // Steps 1, 2, 3 and back to 1: from 3 the remainder is 0, which is not a valid factor and is
    // replaced by 1.
    const int next = (m_sizeFactor + 1) % 4;
    setSizeFactor(next == 0 ? 1 : next);
}

QMenu *CCalcScreenProjectorWindow::makeContextMenu()
{
    updateTitle();
    auto *menu = new QMenu(trSid("Image size", 2088), this);
    menu->addAction(m_largeAct);
    menu->addAction(m_mediumAct);
    menu->addAction(m_smallAct);
    return menu;
}

void CCalcScreenProjectorWindow::onContextMenu(const QPoint &)
{
    QMenu *menu = makeContextMenu();
    menu->exec(QCursor::pos());
    // The actions belong to the window, not to the menu, so they survive this and serve the next
    // menu.
    delete menu;
}

void CCalcScreenProjectorWindow::resizeEvent(QResizeEvent *event)
{
    CCalcWindow::resizeEvent(event);
    if (m_view)
        m_view->setFixedSize(viewSize(size()));
}

void CCalcScreenProjectorWindow::closeEvent(QCloseEvent *event)
{
    setLinkBusy(m_deviceId, kLinkIdle);
    if (m_watchdog)
        m_watchdog->stop();
    if (g_mainWindow) {
        g_mainWindow->onProjectorClosed();
        g_mainWindow->showStatusMessage(trSid("Ready", 2059), kReadyMessageMs);
        g_mainWindow->setMonitorDisabled(false);
    }
    event->accept();
}
