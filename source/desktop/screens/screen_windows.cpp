// The main window's side of the screen windows: the screen monitor dock set
// up and tied to the content model and the messages dock, the capture
// action of the content tree, the one projector window made on demand, and
// the routing of each screen image to the window that shows it.
#include "source/desktop/classroom/messages_dock_widget.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/screens/screen_capture_window.h"
#include "source/desktop/screens/screen_monitor.h"
#include "source/desktop/screens/screen_projector.h"
#include "source/desktop/shell/main_window.h"

#include <QAction>
#include <QMimeData>

namespace {

// The display text without the busy marker.
QString plainName(const CCalcTreeModelItem *item)
{
    QString name = item->text();
    if (name.endsWith(QLatin1String(BusyMarker)))
        name.chop(int(sizeof BusyMarker) - 1);
    return name;
}

} // namespace

CCalcScreenMonitorWindow *CLindekApp::monitorWindow() const
{
    return qobject_cast<CCalcScreenMonitorWindow *>(m_monitorDock);
}

void CLindekApp::connectScreenWindows()
{
    CCalcScreenMonitorWindow *monitor = monitorWindow();
    monitor->setContentModel(m_contentModel);
    monitor->setupUi();
    // The class is the monitor's selection; with nothing selected ("All"),
    // every connected calculator, also one whose first screen has not
    // reached the monitor yet.
    m_contentModel->setMonitorTargets([monitor] {
        QStringList ids;
        if (!monitor->list()->selectedItems().isEmpty())
            monitor->selectedCalculators(ids);
        return ids;
    });
    m_contentModel->setMonitorScale(monitor->imageScale());
    connect(monitor, &CCalcScreenMonitorWindow::imageScaleChanged, this,
            [this](int scale) { m_contentModel->setMonitorScale(scale); });
    connect(monitor, &CCalcScreenMonitorWindow::selectionLabelChanged, m_messagesDock,
            &CMessagesDockWidget::setTargetText);
    connect(monitor, &CCalcScreenMonitorWindow::filesDropped, this, [this](const QMimeData *data, const QStringList &) {
        // The content model's targets: the monitor's, or every connected one.
        QStringList ids;
        m_contentModel->targetCalculators(ids);
        QList<std::string> targets;
        for (const QString &id : ids)
            targets << id.toStdString();
        emit m_contentModel->DragSend(data, targets);
    });
    // A calculator that leaves the tree leaves the monitor.
    connect(m_contentModel, &QAbstractItemModel::rowsAboutToBeRemoved, monitor,
            [this, monitor](const QModelIndex &parent, int first, int last) {
                if (parent.isValid())
                    return;
                for (int row = first; row <= last; ++row)
                    if (const auto *item = static_cast<const CCalcTreeModelItem *>(m_contentModel->item(row)))
                        monitor->removeCalculator(QString::fromStdString(item->deviceId));
            });
    connect(m_screenCaptureAct, &QAction::triggered, this,
            [this] { openScreenCapture(*m_contentModel, m_treeView->currentSourceIndex()); });
}

CCalcScreenProjectorWindow *CLindekApp::projectorWindow()
{
    if (!m_projector || m_projectorClosed) {
        m_projectorClosed = false;
        // A window of its own, outside the MDI area (without a parent, so
        // that it has no title bar of an MDI window); a closed one deletes
        // itself, an open one goes with this window.
        auto *projector = new CCalcScreenProjectorWindow;
        projector->setAttribute(Qt::WA_DeleteOnClose);
        connect(this, &QObject::destroyed, [open = QPointer<CCalcScreenProjectorWindow>(projector)] { delete open.data(); });
        projector->setLinkModel(m_contentModel);
        projector->setup(nullptr, nullptr);
        setMonitorDisabled(true);
        projector->hide();
        m_projector = projector;
    }
    return m_projector;
}

void CLindekApp::closeProjectorOf(const std::string &deviceId)
{
    if (!m_projectorClosed && m_projector && m_projector->showsCalculator(QString::fromStdString(deviceId)))
        m_projector->close();
}

void CLindekApp::routeScreen(const std::string &deviceId, const std::uint8_t *image, std::size_t size)
{
    CCalcTreeModelItem *item = m_contentModel->findCalculator(deviceId);
    if (!item || item == m_contentModel->rootItem())
        return;
    if (item->windowOpen && item->window) {
        if (auto *capture = qobject_cast<CCalcScreenCaptureWindow *>(item->window.data())) {
            capture->showScreen(image, size);
            capture->showNormal();
            capture->setFocus();
            showStatusMessage(QStringLiteral("Screen of %1 captured").arg(plainName(item)), 0);
            return;
        }
    }
    const QString id = QString::fromStdString(deviceId);
    if (!m_projectorClosed && m_projector && m_projector->showsCalculator(id)) {
        m_projector->showScreen(image, size, id);
        return;
    }
    monitorWindow()->screenReceived(image, size, id, plainName(item));
}
