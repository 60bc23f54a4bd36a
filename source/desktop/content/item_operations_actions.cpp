// The main window's tree actions that reach the content operations, the
// drops on the tree, the sending progress in the status bar and the end of
// a copy or move job.
#include "source/desktop/classroom/class_sender.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/screens/screen_monitor.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"

#include <QAction>
#include <QMimeData>
#include <QProgressBar>

// Connects the tree's actions, double clicks, context menu and drops to the view, the content
// model or this window, and both models' progress to the window. Simple commands go straight to a
// slot of the view; the others ask the view for its current index and hand it to the model. Call
// it once, after the actions, models and view exist: a second call would connect everything again,
// and one click would run its operation twice.
void CLindekApp::connectItemOperations()
{
    CCalcTreeModel *model = m_contentModel;
    CCalcTreeView *view = m_treeView;
    // The index is read when the action fires, not here, so the operation gets whatever item is
    // current at that moment.
    connect(m_openAct, &QAction::triggered, this, [model, view] { model->openIndex(view->currentSourceIndex()); });
    // The index that the signal carries is dropped; the current one is used, as for the open
    // action.
    connect(view, &QAbstractItemView::doubleClicked, this,
            [model, view] { model->openIndex(view->currentSourceIndex()); });
    connect(m_treeNewAct, &QAction::triggered, view, &CCalcTreeView::newChildOfCurrent);
    connect(m_renameAct, &QAction::triggered, view, &CCalcTreeView::renameCurrent);
    connect(m_deleteAct, &QAction::triggered, this, [model, view] { model->deleteIndex(view->currentSourceIndex()); });
    connect(m_clearAct, &QAction::triggered, this, [model, view] { model->clearIndex(view->currentSourceIndex()); });
    connect(m_resetAct, &QAction::triggered, this, [model, view] { model->resetIndex(view->currentSourceIndex()); });
    connect(m_saveCopyAct, &QAction::triggered, view, &CCalcTreeView::saveCopyOfCurrent);
    connect(m_copyResultsAct, &QAction::triggered, view, &CCalcTreeView::copyCurrent);
    connect(m_refreshAct, &QAction::triggered, this, [model, view] { model->refreshIndex(view->currentSourceIndex()); });
    // Send to class: the item to the monitor's selection, or to every
    // calculator; the text names those targets.
    connect(m_sendToClassAct, &QAction::triggered, this, [this, view] {
        // Checked at each click, so without a sender the action does nothing.
        if (m_classSender)
            m_classSender->sendToClass(view->currentSourceIndex(), -1);
    });
    // The label is appended with no separator, so it must bring its own: " (3)" gives "Send to
    // class (3)" when untranslated.
    connect(monitorWindow(), &CCalcScreenMonitorWindow::selectionLabelChanged, m_sendToClassAct,
            [this](const QString &label) { m_sendToClassAct->setText(trSid("Send to class", 2054) + label); });
    connect(view, &QWidget::customContextMenuRequested, this, &CLindekApp::onContextMenuTreeViewCalc);
    connect(model, &CCalcTreeModel::DragSend, this, &CLindekApp::LaunchSendDragData);
    connect(this, &CLindekApp::FileCopyFinished, this, &CLindekApp::FileProgressFinishedSlot);
    // Both models drive the same two progress slots, while drops are taken from the content model
    // alone.
    for (CCalcTreeModel *each : {m_contentModel, m_localModel}) {
        connect(each, &CCalcTreeModel::progressMaximum, this, &CLindekApp::setProgressMaximum);
        connect(each, &CCalcTreeModel::progressStep, this, &CLindekApp::setProgress);
    }
}
