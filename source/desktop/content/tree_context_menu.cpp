// The content tree's context menu: built anew for every request from the
// item under the mouse, which becomes the tree's current item so that the
// entries' operations work on it.
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/shell/main_window.h"

#include <QAction>
#include <QMenu>
#include <QSortFilterProxyModel>

namespace {

// The kinds that Send to class has a sender for: the Real, Complex and List
// groups, a matrix, a note, a program, an app, an exam configuration, a poll.
bool canSendToClass(int kind)
{
    switch (kind) {
    case KindRealGroup: case KindComplexGroup: case KindListGroup: case KindMatrix: case KindNote:
    case KindProgram: case KindApp: case KindExamMode: case KindPoll:
        return true;
    default:
        return false;
    }
}

} // namespace

QList<QAction *> CLindekApp::treeContextActions(const CCalcTreeModelItem *item) const
{
    QList<QAction *> actions;
    if (!item)
        return actions;
    const bool calculator = item->isCalculator();
    const QString cloneSource = m_contentModel->cloneSource();
    const struct {
        QAction *action;
        bool shown;
    } entries[] = {
        {m_openAct, item->canOpen()},
        {m_renameAct, item->canRename()},
        {m_screenCaptureAct, calculator},
        // Whole-calculator transfers and Preferences need no open tree: they
        // have the content list come first when it never came.
        {m_backupAct, calculator},
        {m_restoreAct, calculator},
        {m_cloneFromAct, calculator},
        {m_cloneToAct, calculator && !cloneSource.isEmpty() && cloneSource != item->folderName()},
        {m_refreshAct, item->canRefresh()},
        {m_treeNewAct, item->canCreateChild()},
        {m_startAct, item->isExamMode()},
        {m_stopAct, item->isExamMode()},
        {m_copyResultsAct, item->canCopy()},
        {m_saveCopyAct, item->canSaveCopy()},
        {m_sendToClassAct, canSendToClass(item->kind)},
        {m_resetAct, item->canReset()},
        {m_clearAct, item->canClear()},
        {m_deleteAct, item->canDelete()},
        {m_firmwareUpdateAct, calculator && item->viaUsb},
        {m_calcPreferencesAct, calculator},
        {m_propertiesAct, calculator},
    };
    for (const auto &entry : entries)
        if (entry.shown)
            actions << entry.action;
    return actions;
}

void CLindekApp::onContextMenuTreeViewCalc(const QPoint &point)
{
    const QModelIndex viewIndex = m_treeView->indexAt(point);
    if (!viewIndex.isValid())
        return;
    m_treeView->setCurrentIndex(viewIndex);
    const QList<QAction *> actions = treeContextActions(m_contentModel->itemAt(m_treeView->currentSourceIndex()));
    if (actions.isEmpty())
        return;
    QMenu menu(this);
    menu.addActions(actions);
    menu.exec(m_treeView->viewport()->mapToGlobal(point));
}
