/*
 * Shows the screens of many calculators as icons in a docked list, keeps them current, and lets
 * the user message, copy, save or project them. Requests go out by device id through the model's
 * link, and pictures come back separately to screenReceived, which creates or updates the list
 * entry, the view and the request state of that id. A single-shot timer, started again by its own
 * handler, asks for changes from calculators that owe no answer and whose last one is old enough.
 * Help requests are kept in a list of their own, and the help icon appears only when a screen is
 * drawn. setupUi must run before the actions and the context menu can be used.
 */
#include "source/desktop/screens/screen_monitor.h"

#include "source/desktop/classroom/messages_dock_widget.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/screens/screen_capture_window.h"
#include "source/desktop/screens/screen_projector.h"
#include "source/desktop/screens/screen_view.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "source/desktop/shell/window_keys.h"
#include "source/device/protocol/calc_protocol.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDataStream>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QVariant>

namespace {

// Screen modes by image scale: Large asks for the full-size screen.
constexpr std::uint8_t kChangesFull = 5;
// Read as the decoder's modes, 7 and 11 have bit 2 set and so carry at most 160 x 120 pixels, each
// widened to a 2 x 2 block; 5 and 9 lack that bit and carry up to 320 x 240. Medium and Small
// share the half size.
constexpr std::uint8_t kChangesHalf = 7;
constexpr std::uint8_t kWholeFull = 9;
constexpr std::uint8_t kWholeHalf = 11;
// The largest picture Copy and Save As give.
constexpr int kPictureWidth = 322;
// Two more than the screen's 320 x 240 in each direction, which leaves one pixel on every side for
// a frame.
constexpr int kPictureHeight = 242;

// A QStandardItemModel drag carries this format as well as the next one: dropEvent recognises the
// drag by this one, and dropCalculators reads the records from the other.
const char kTreeRowsFormat[] = "application/x-qstandarditemmodeldatalist";
const char kRecordsFormat[] = "application/x-qabstractitemmodeldatalist";

// Leaves the text untouched and answers false on cancel. An accepted dialog counts as an answer
// even when its text is empty.
bool askMessageWithDialog(QString *text)
{
    QInputDialog dialog;
    dialog.setOkButtonText(trSid("Send", 124));
    dialog.setCancelButtonText(trSid("Cancel", 5));
    dialog.setWindowIcon(QIcon(QStringLiteral(":/chat.png")));
    dialog.setLabelText(trSid("Message", 2085));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *text = dialog.textValue();
    return true;
}

// Never null, because setMessageAsk puts the dialog back for a null argument; onSendMessage calls
// it untested.
CCalcScreenMonitorWindow::TMessageAsk g_messageAsk = askMessageWithDialog;

} // namespace

// --- The list ---

CScreenListWidget::CScreenListWidget(CCalcScreenMonitorWindow *monitor) : m_monitor(monitor) {}

// Every drag is let in here; what it carries is looked at only when it is dropped.
void CScreenListWidget::dragEnterEvent(QDragEnterEvent *event) { event->accept(); }

void CScreenListWidget::dragMoveEvent(QDragMoveEvent *event) { event->acceptProposedAction(); }

void CScreenListWidget::dragLeaveEvent(QDragLeaveEvent *event) { event->accept(); }

void CScreenListWidget::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data && data->hasFormat(QLatin1String(kTreeRowsFormat))) {
        // Rows of the content tree come only from this process's own drags
        // (a drag from elsewhere has no source here).
        if (event->source())
            m_monitor->dropCalculators(data);
    } else if (data && data->hasUrls()) {
        // The files are meant for the selected calculators, or for all listed ones when none is
        // selected.
        QStringList targets;
        m_monitor->selectedCalculators(targets);
        emit m_monitor->filesDropped(data, targets);
    }
    // Only the list's own drags reach the base class, which rearranges the icons. Passing on a
    // foreign drop could let it insert entries that have no device id and no view.
    if (event->source() == this)
        QListWidget::dropEvent(event);
}

void CScreenListWidget::keyPressEvent(QKeyEvent *event)
{
    // With the selection gone, messages, help resets and dropped files address all listed
    // calculators again. The key still goes on to the base class.
    if (event->key() == Qt::Key_Escape)
        clearSelection();
    QListWidget::keyPressEvent(event);
}

void CScreenListWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepting the event keeps it from travelling on to the parent widgets, which could open a
    // menu of their own.
    m_monitor->onContextMenu(event->globalPos());
    event->accept();
}

// --- The monitor ---

void CCalcScreenMonitorWindow::setMessageAsk(TMessageAsk ask) { g_messageAsk = ask ? ask : askMessageWithDialog; }

CCalcScreenMonitorWindow::CCalcScreenMonitorWindow(QWidget *parent)
    : QDockWidget(parent), m_list(new CScreenListWidget(this)), m_refreshTimer(new QTimer(this))
{
    // Each tick has to start the next one, which onTimer does at its end, so ticks cannot pile up
    // behind slow work.
    m_refreshTimer->setSingleShot(true);
    m_list->setViewMode(QListView::IconMode);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMovement(QListView::Snap);
    m_list->setDragEnabled(true);
    m_list->setAcceptDrops(true);
    // In an item view the drag and drop events arrive at the viewport, so it has to accept them
    // too.
    m_list->viewport()->setAcceptDrops(true);
    m_list->setDragDropMode(QAbstractItemView::DragDrop);
    m_list->setDropIndicatorShown(true);
    setImageScale(ScaleSmall);
    hide();
}

// The views are created without a parent, so this map is their only owner.
CCalcScreenMonitorWindow::~CCalcScreenMonitorWindow() { qDeleteAll(m_views); }

void CCalcScreenMonitorWindow::setupUi()
{
    // A second run would create the actions again and connect the list and the timer twice, so
    // each event would be handled twice.
    if (m_setUp)
        return;
    m_setUp = true;
    setWidget(m_list);
    m_list->setContextMenuPolicy(Qt::DefaultContextMenu);
    setWindowIcon(QIcon(QStringLiteral(":/monitor.ico")));
    createActions();
    // Matches the ScaleSmall that the constructor has already applied.
    m_smallAct->setChecked(true);
    updateTexts();
    connect(m_refreshAct, &QAction::triggered, this, &CCalcScreenMonitorWindow::onRefreshManual);
    connect(m_autoRefreshAct, &QAction::triggered, this, &CCalcScreenMonitorWindow::onRefreshAuto);
    connect(m_copyAct, &QAction::triggered, this, &CCalcScreenMonitorWindow::onCopy);
    connect(m_saveAsAct, &QAction::triggered, this, &CCalcScreenMonitorWindow::onSaveAs);
    connect(m_sendMessageAct, &QAction::triggered, this, &CCalcScreenMonitorWindow::onSendMessage);
    connect(m_projectAct, &QAction::triggered, this, &CCalcScreenMonitorWindow::onProject);
    connect(m_resetHelpAct, &QAction::triggered, this, &CCalcScreenMonitorWindow::onResetHelp);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CCalcScreenMonitorWindow::onDoubleClick);
    connect(m_sizeGroup, &QActionGroup::triggered, this, &CCalcScreenMonitorWindow::onSwitchImageSize);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CCalcScreenMonitorWindow::onSelectionChanged);
    connect(m_refreshTimer, &QTimer::timeout, this, &CCalcScreenMonitorWindow::onTimer);
    // These three have shortcuts, which work only for actions added to a widget.
    addAction(m_refreshAct);
    addAction(m_copyAct);
    addAction(m_saveAsAct);
    // Ctrl+C is the main window's Copy as well: inside the monitor it is
    // the monitor's, ahead of the list's own copy of an entry's name.
    auto *keys = new CWindowKeys(this);
    keys->watch(m_list);
    // setChecked emits toggled but not triggered, so onRefreshAuto does not run and the timer is
    // started by hand.
    m_autoRefreshAct->setChecked(true);
    m_refreshTimer->start(TimerMs);
}

void CCalcScreenMonitorWindow::createActions()
{
    const auto make = [this](const char *icon) {
        auto *action = new QAction(this);
        if (icon)
            action->setIcon(QIcon(QString::fromLatin1(icon)));
        return action;
    };
    m_refreshAct = make(":/refresh.ico");
    m_refreshAct->setShortcut(QKeySequence::Refresh);
    m_refreshAct->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_autoRefreshAct = make(nullptr);
    m_autoRefreshAct->setCheckable(true);
    m_sendMessageAct = make(":/chat.png");
    m_copyAct = make(":/copy.ico");
    m_copyAct->setShortcut(QKeySequence::Copy);
    m_copyAct->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_saveAsAct = make(nullptr);
    m_saveAsAct->setShortcut(QKeySequence::SaveAs);
    m_saveAsAct->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_resetHelpAct = make(nullptr);
    m_projectAct = make(":/projector.ico");
    m_sizeGroup = new QActionGroup(this);
    m_sizeGroup->setExclusive(true);
    // Ties each size action to a fixed word that onSwitchImageSize compares. The word is separate
    // from the visible text, so translating the menu does not break the choice.
    const struct {
        QAction **action;
        const char *data;
    } sizes[] = {{&m_largeAct, "Large"}, {&m_mediumAct, "Medium"}, {&m_smallAct, "Small"}};
    for (const auto &size : sizes) {
        *size.action = make(nullptr);
        (*size.action)->setCheckable(true);
        (*size.action)->setData(QString::fromLatin1(size.data));
        m_sizeGroup->addAction(*size.action);
    }
}

void CCalcScreenMonitorWindow::updateTexts()
{
    setWindowTitle(trSid("Monitor", 2049));
    // Before setupUi there are no actions, and only the title can be set.
    if (!m_refreshAct)
        return;
    m_refreshAct->setText(trSid("Refresh", 2051));
    m_autoRefreshAct->setText(trSid("Automatic refresh", 2567));
    m_sendMessageAct->setText(trSid("Send Message", 2089));
    m_copyAct->setText(trSid("Copy To Clipboard", 2091));
    m_resetHelpAct->setText(trSid("Reset help", 2494));
    m_saveAsAct->setText(trSid("Save As", 2093) + QStringLiteral("..."));
    m_projectAct->setText(trSid("Project", 2094));
    m_largeAct->setText(trSid("Large", 2095));
    m_mediumAct->setText(trSid("Medium", 2096));
    m_smallAct->setText(trSid("Small", 2097));
}

QAction *CCalcScreenMonitorWindow::sizeAction(int scale) const
{
    switch (scale) {
    case ScaleLarge: return m_largeAct;
    case ScaleMedium: return m_mediumAct;
    case ScaleSmall: return m_smallAct;
    default: return nullptr;
    }
}

void CCalcScreenMonitorWindow::setImageScale(int scale)
{
    m_imageScale = scale;
    // The scale divides the screen size, so zero or less falls back to Small to avoid a division
    // by zero; m_imageScale still keeps the value passed in.
    const int s = scale > 0 ? scale : ScaleSmall;
    const int width = ScreenImageWidth, height = ScreenImageHeight;
    m_list->setIconSize(QSize(width / s + 6, height / s + 6));
    // With a divisor of 2 the icon is 320/2 + 6 = 166 by 126, and the grid cell is 160 + 25 + 6 =
    // 191 by 120 + 25 + 6 = 151, leaving space for the name and a gap between entries.
    const QSize grid(width / s + 50 / s + 6, height / s + 50 / s + 6);
    m_list->setGridSize(grid);
    // The dock is at least one whole screen wide, with room for the
    // list's frame and its scroll bar.
    const int bar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    m_list->setMinimumWidth(grid.width() + 2 * m_list->frameWidth() + bar);
    emit imageScaleChanged(scale);
}

// Does nothing without a model or a link and does not tell the caller. The size follows the
// current scale, so a change of scale shows with the next request.
void CCalcScreenMonitorWindow::requestCalculatorScreen(const QString &deviceId, bool changesOnly)
{
    if (!m_model)
        return;
    const std::string id = deviceId.toStdString();
    const bool large = m_imageScale == ScaleLarge;
    const std::uint8_t mode = changesOnly ? (large ? kChangesFull : kChangesHalf) : (large ? kWholeFull : kWholeHalf);
    if (Calc_protocol *link = m_model->linkOf(id))
        link->request_screen(id, mode);
}

// The pointer leads into m_states, so use it at once and do not keep it while calculators come or
// go. Null means that no screen of this calculator has been listed.
const ScreenRequestState *CCalcScreenMonitorWindow::requestState(const QString &deviceId) const
{
    const auto found = m_states.constFind(deviceId);
    return found == m_states.constEnd() ? nullptr : &found.value();
}

// Looks entries up by the id in UserRole, never by their text, so two calculators of the same name
// stay apart.
QListWidgetItem *CCalcScreenMonitorWindow::findItem(const QString &deviceId) const
{
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->data(Qt::UserRole).toString() == deviceId)
            return m_list->item(row);
    return nullptr;
}

void CCalcScreenMonitorWindow::screenReceived(const std::uint8_t *image, std::size_t size, const QString &deviceId,
                                              const QString &name)
{
    QListWidgetItem *entry = findItem(deviceId);
    CCalcScreenView *view = m_views.value(deviceId);
    // A known calculator has answered: it may be asked again once the refresh period, counted from
    // now, has passed.
    if (entry && view) {
        ScreenRequestState &state = m_states[deviceId];
        state.pending = false;
        state.lastAnswer.start();
    } else {
        // An entry without a view is kept and given a new one, so a calculator is never listed
        // twice.
        if (!entry) {
            entry = new QListWidgetItem(m_list);
            entry->setData(Qt::UserRole, deviceId);
        }
        // Frees a view that had lost its entry; take gives null for an unknown id, and deleting
        // null does nothing.
        delete m_views.take(deviceId);
        view = new CCalcScreenView;
        m_views.insert(deviceId, view);
        m_states.insert(deviceId, ScreenRequestState());
    }
    if (m_helpRequests.contains(deviceId))
        view->setScreenData(image, size, QIcon(QStringLiteral(":/help.ico")));
    else
        view->setScreenData(image, size);
    view->setBorder(1);
    entry->setText(name);
    // Made after the picture and the border are set, since the icon is a snapshot that does not
    // follow the view.
    entry->setIcon(view->makeIcon());
    entry->setToolTip(QStringLiteral("Size = %1").arg(qulonglong(size)));
}

void CCalcScreenMonitorWindow::helpRequested(const QString &deviceId)
{
    // The request works as a switch: a second one from the same calculator takes the first back.
    if (m_helpRequests.contains(deviceId))
        resetHelp(deviceId);
    else
        m_helpRequests.append(deviceId);
    // A whole screen is asked for because screenReceived is where the help icon is put on or left
    // off; until the answer comes the entry looks as before.
    requestCalculatorScreen(deviceId, false);
}

void CCalcScreenMonitorWindow::resetHelp(const QString &deviceId)
{
    // Without a standing request nothing is asked or sent, so onResetHelp can pass every listed
    // calculator and reach only those that wanted help.
    if (!m_helpRequests.removeOne(deviceId))
        return;
    requestCalculatorScreen(deviceId, false);
    sendMessageTo(deviceId, QString());
}

void CCalcScreenMonitorWindow::removeCalculator(const QString &deviceId)
{
    // Deleting the item also takes it out of the list, and an unknown id gives null, which is
    // harmless. The help request is kept, so a calculator that comes back is drawn with the help
    // icon again.
    delete findItem(deviceId);
    update();
    delete m_views.take(deviceId);
    m_states.remove(deviceId);
}

void CCalcScreenMonitorWindow::selectedCalculators(QStringList &out) const
{
    out.clear();
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    // No selection means everyone: the selected ids if there are any, otherwise the ids of all
    // entries.
    if (!selected.isEmpty()) {
        for (const QListWidgetItem *entry : selected)
            out << entry->data(Qt::UserRole).toString();
        return;
    }
    for (int row = 0; row < m_list->count(); ++row)
        out << m_list->item(row)->data(Qt::UserRole).toString();
}

QString CCalcScreenMonitorWindow::selectionLabel() const
{
    const qsizetype selected = m_list->selectedItems().size();
    // Follows the rule of selectedCalculators: three selected entries give ": (3)", none gives ":
    // (All)" in the desktop's language.
    return QStringLiteral(": (%1)").arg(selected ? QString::number(selected) : trSid("All", 434));
}

void CCalcScreenMonitorWindow::sendMessageTo(const QString &deviceId, const QString &text)
{
    if (!m_model)
        return;
    const std::string id = deviceId.toStdString();
    if (Calc_protocol *link = m_model->linkOf(id))
        link->send_chat_message(id, text.toStdU16String());
}

void CCalcScreenMonitorWindow::dropCalculators(const QMimeData *data)
{
    if (!m_model || !data)
        return;
    const QByteArray bytes = data->data(QLatin1String(kRecordsFormat));
    // The size is limited before anything is parsed, and the loop below limits the number of
    // records as well.
    if (bytes.isEmpty() || bytes.size() > MaxDropBytes)
        return;
    QDataStream stream(bytes);
    for (int records = 0; records < MaxDropRecords && !stream.atEnd(); ++records) {
        qint32 row = -1, column = -1;
        QMap<int, QVariant> roles;
        // Each record holds a row, a column and the item's roles. The roles are not used, but they
        // must be read to bring the stream to the next record.
        stream >> row >> column >> roles;
        // After a read error the position in the stream means nothing, so the rest is dropped;
        // calculators already asked stay asked.
        if (stream.status() != QDataStream::Ok)
            return;
        // The positions come from the dragged bytes and may not fit the model, so they are checked
        // before the lookup.
        if (row < 0 || column < 0 || row >= m_model->rowCount() || column >= m_model->columnCount())
            continue;
        const auto *item = dynamic_cast<const CCalcTreeModelItem *>(m_model->item(row, column));
        if (!item || !item->isCalculator())
            continue;
        const QString id = QString::fromStdString(item->deviceId);
        // A calculator already listed is left alone. A new one gets its entry only when its screen
        // arrives in screenReceived.
        if (!hasCalculator(id))
            requestCalculatorScreen(id, false);
    }
}

// --- Automatic refresh ---

void CCalcScreenMonitorWindow::onTimer()
{
    // With automatic refresh off the timer is not started again, so the chain of ticks ends here
    // until onRefreshAuto restarts it.
    if (!m_autoRefreshAct || !m_autoRefreshAct->isChecked()) {
        m_refreshTimer->stop();
        return;
    }
    // A hidden or disabled monitor asks for nothing but keeps ticking, so refreshing resumes by
    // itself once it is shown or enabled.
    if (isEnabled() && isVisible()) {
        const QWidget *top = window();
        const qint64 period = top && top->isMinimized() ? MinimizedPeriodMs : RefreshPeriodMs;
        for (auto state = m_states.begin(); state != m_states.end(); ++state) {
            // At most one timed request per calculator is open. One that does not answer stays
            // pending and is passed over until a screen of it arrives, so requests do not pile up
            // on the link.
            if (state->pending || state->lastAnswer.elapsed() < period)
                continue;
            requestCalculatorScreen(state.key(), true);
            state->lastRequest.start();
            state->pending = true;
        }
    }
    m_refreshTimer->start(TimerMs);
}

void CCalcScreenMonitorWindow::onRefreshAuto()
{
    if (m_autoRefreshAct->isChecked())
        m_refreshTimer->start(TimerMs);
    else
        m_refreshTimer->stop();
}

void CCalcScreenMonitorWindow::onRefreshManual()
{
    // Unlike the timer, this ignores pending answers and periods and asks for whole screens, which
    // also gets a calculator going again that never answered. Marking it pending keeps the timer
    // from adding a request of its own.
    for (auto state = m_states.begin(); state != m_states.end(); ++state) {
        requestCalculatorScreen(state.key(), false);
        state->lastRequest.start();
        state->pending = true;
    }
}

void CCalcScreenMonitorWindow::onSwitchImageSize(QAction *action)
{
    const QString size = action ? action->data().toString() : QString();
    // A missing action or an unknown word gives Small.
    const int scale = size == QLatin1String("Large")    ? ScaleLarge
                      : size == QLatin1String("Medium") ? ScaleMedium
                                                        : ScaleSmall;
    // Screens shown already keep their size until the next whole screen.
    setImageScale(scale);
}

void CCalcScreenMonitorWindow::onSelectionChanged()
{
    const QString label = selectionLabel();
    emit selectionLabelChanged(label);
    // Built from the plain text each time, so counts replace one another instead of adding up
    // behind the name.
    m_sendMessageAct->setText(trSid("Send Message", 2089) + label);
    m_resetHelpAct->setText(trSid("Reset help", 2494) + label);
}

// --- The user's commands ---

QString CCalcScreenMonitorWindow::calculatorName(const QString &deviceId) const
{
    const QListWidgetItem *entry = findItem(deviceId);
    return entry ? entry->text() : QString();
}

void CCalcScreenMonitorWindow::onProject()
{
    // One calculator is projected: the first selected in the list's order,
    // else the current one.
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    QListWidgetItem *entry = m_list->currentItem();
    // selectedItems does not promise the list's order, so the rows are walked to find the first
    // selected one. With nothing selected the loop is skipped and the current entry stays.
    for (int row = 0; !selected.isEmpty() && row < m_list->count(); ++row)
        if (m_list->item(row)->isSelected()) {
            entry = m_list->item(row);
            break;
        }
    if (!entry || !g_mainWindow)
        return;
    CCalcScreenProjectorWindow *projector = g_mainWindow->projectorWindow();
    if (!projector)
        return;
    projector->project(entry->data(Qt::UserRole).toString(), entry->text());
    projector->showNormal();
    if (selected.size() > 1)
        g_mainWindow->showStatusMessage(
            QStringLiteral("%1: %2 is projected, the first of the %3 calculators selected; one is projected at a time")
                .arg(trSid("Project", 2094), readableName(entry->text()))
                .arg(selected.size()),
            0);
}

// The clicked entry is not passed on: onProject chooses by the selection.
void CCalcScreenMonitorWindow::onDoubleClick(QListWidgetItem *) { onProject(); }

QPixmap CCalcScreenMonitorWindow::selectedPicture() const
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return QPixmap();
    // QIcon does not enlarge a picture, so the size asked for is an upper limit and a smaller icon
    // comes out at its own size.
    return selected.first()->icon().pixmap(QSize(kPictureWidth, kPictureHeight), QIcon::Normal, QIcon::Off);
}

void CCalcScreenMonitorWindow::onCopy()
{
    const QPixmap picture = selectedPicture();
    // With nothing selected the picture is null and the clipboard keeps its content.
    if (!picture.isNull())
        QGuiApplication::clipboard()->setPixmap(picture);
}

void CCalcScreenMonitorWindow::onSaveAs()
{
    // Taken before the dialog opens, so a refresh in the meantime does not change what is saved.
    const QPixmap picture = selectedPicture();
    if (picture.isNull())
        return;
    const QString fileName = askImageFileName(this);
    if (!fileName.isEmpty())
        saveScreenPicture(picture.toImage(), fileName, this);
}

void CCalcScreenMonitorWindow::onSendMessage()
{
    QString text;
    if (!g_messageAsk(&text))
        return;
    QStringList targets;
    // Read after the dialog has closed, so the message goes to those selected or listed at that
    // moment.
    selectedCalculators(targets);
    QStringList names;
    QProgressBar *progress = g_mainWindow ? g_mainWindow->progressBar() : nullptr;
    if (progress)
        progress->setMaximum(int(targets.size()));
    // Three targets set the maximum to 3 and step the bar through 1, 2 and 3. One name is added
    // per target, so an empty list of names below means that there was no target.
    for (int i = 0; i < targets.size(); ++i) {
        sendMessageTo(targets[i], text);
        names << calculatorName(targets[i]);
        // Counted from 1, as every other sender counts its steps.
        if (g_mainWindow)
            g_mainWindow->setProgress(i + 1);
    }
    if (progress)
        progress->hide();
    // The messages have gone out by now; without a main window only the reporting is left out.
    if (!g_mainWindow)
        return;
    if (names.isEmpty()) {
        g_mainWindow->showStatusMessage(QStringLiteral("Nothing was sent: no calculator is connected"), 0);
        return;
    }
    // The class's chat shows it as the teacher's, with to whom it went, in
    // the tree's order, as the Messages dock's own sending says it.
    const QString to = readableNames(g_mainWindow->contentModel()->calculatorNames(targets));
    if (CMessagesDockWidget *dock = g_mainWindow->messagesDock())
        dock->appendMessage(QStringLiteral("> to %1").arg(to), text);
    g_mainWindow->showStatusMessage(QStringLiteral("Message sent to %1").arg(to), 0);
}

void CCalcScreenMonitorWindow::onResetHelp()
{
    QStringList targets;
    selectedCalculators(targets);
    for (const QString &id : targets)
        resetHelp(id);
}

// Built anew for each opening, because its content depends on the state: sending is offered only
// when calculators are listed, and the help reset only while a help request stands. The caller
// deletes the menu.
QMenu *CCalcScreenMonitorWindow::makeContextMenu()
{
    auto *menu = new QMenu(this);
    menu->addAction(m_refreshAct);
    menu->addAction(m_autoRefreshAct);
    if (m_list->count() > 0) {
        menu->addSeparator();
        menu->addAction(m_sendMessageAct);
    }
    menu->addSeparator();
    menu->addAction(m_copyAct);
    menu->addAction(m_saveAsAct);
    menu->addSeparator();
    QMenu *sizes = menu->addMenu(trSid("Image size", 2088));
    sizes->addAction(m_largeAct);
    sizes->addAction(m_mediumAct);
    sizes->addAction(m_smallAct);
    menu->addSeparator();
    menu->addAction(m_projectAct);
    if (!m_helpRequests.isEmpty()) {
        menu->addSeparator();
        menu->addAction(m_resetHelpAct);
    }
    return menu;
}

void CCalcScreenMonitorWindow::onContextMenu(const QPoint &globalPosition)
{
    // Before setupUi the actions the menu is made of do not exist.
    if (!m_setUp)
        return;
    QMenu *menu = makeContextMenu();
    // exec returns when the menu closes. The actions belong to the dock, so deleting the menu
    // leaves them in place.
    menu->exec(globalPosition);
    delete menu;
}
