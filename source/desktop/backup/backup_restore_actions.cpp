// The main window's tree actions that reach the whole-calculator transfers:
// Backup, Restore, Clone from here, Clone to here, Start and Stop of exam
// mode and Update firmware. Reset, of an app or of the default exam
// configuration, is the item operations' own (CCalcTreeModel::resetIndex).
#include "source/desktop/backup/backup_restore.h"
#include "source/desktop/backup/clone_calculator.h"
#include "source/desktop/classroom/exam_mode_start.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "source/desktop/update/firmware_update.h"

#include <QAction>

TCalcTransfer CLindekApp::calcTransfer() const
{
    TCalcTransfer transfer;
    transfer.model = m_contentModel;
    transfer.link = m_protocol.get();
    transfer.window = window();
    return transfer;
}

void CLindekApp::connectTransferOperations()
{
    CCalcTreeModel *model = m_contentModel;
    CCalcTreeView *view = m_treeView;
    connect(m_backupAct, &QAction::triggered, this,
            [this, model, view] { BackupCalculatorAt(*model, view->currentSourceIndex(), this); });
    connect(m_restoreAct, &QAction::triggered, this,
            [this, view] { RestoreCalculatorAt(calcTransfer(), view->currentSourceIndex(), this); });
    // The clone source's folder must hold what the calculator holds: its
    // content list comes first when it never came.
    connect(m_cloneFromAct, &QAction::triggered, this, [this, model, view] {
        const CCalcTreeModelItem *item = model->itemAt(view->currentSourceIndex());
        if (!item || !item->isCalculator())
            return;
        const std::string deviceId = item->deviceId;
        if (FetchContentList(*model, deviceId, this, trSid("Clone from here", 2052)) != TContentListWait::Listed)
            return;
        const CCalcTreeModelItem *source = model->findCalculator(deviceId);
        model->setCloneSource(source->index());
        QString name = source->text();
        if (name.endsWith(QLatin1String(BusyMarker)))
            name.chop(int(sizeof BusyMarker) - 1);
        showStatusMessage(trSid("Clone from here", 2052) +
                              QStringLiteral(" : %1 is now the clone source: Clone to here on another "
                                             "calculator copies its content there")
                                  .arg(name),
                          0);
    });
    connect(m_cloneToAct, &QAction::triggered, this,
            [this, view] { CloneToCalculatorAt(calcTransfer(), view->currentSourceIndex()); });
    connect(m_startAct, &QAction::triggered, this,
            [this, model, view] { StartExamMode(*model, view->currentSourceIndex(), calcTransfer()); });
    connect(m_stopAct, &QAction::triggered, this,
            [this, model, view] { StopExamMode(*model, view->currentSourceIndex(), calcTransfer()); });
    connect(m_firmwareUpdateAct, &QAction::triggered, this,
            [this, view] { StartFirmwareUpdateAt(calcTransfer(), view->currentSourceIndex()); });
}
