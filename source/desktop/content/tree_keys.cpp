// The content tree's keys and the Edit menu on it: Enter opens, F2 renames
// and Delete deletes the current item, each only where the tree's menu
// offers that entry for it; Copy takes a calculator's item as its files,
// Paste sends them to the current item's calculator as a drop would, where
// the tree can take them, else they act on the content window. Cut, Copy
// and Paste are enabled only where they can act.
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/editors/content_window.h"
#include "source/desktop/shell/main_window.h"
#include "source/desktop/shell/window_keys.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>

namespace {

// The clipboard's files, local ones only; none when it holds none.
QList<QUrl> clipboardFiles()
{
    QList<QUrl> files;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    for (const QUrl &url : data ? data->urls() : QList<QUrl>())
        if (url.isLocalFile())
            files << url;
    return files;
}

} // namespace

bool CLindekApp::treeHasKeys() const { return m_treeView && QApplication::focusWidget() == m_treeView; }

QList<QUrl> CLindekApp::treeCopyFiles() const
{
    const CCalcTreeModelItem *item = m_contentModel->itemAt(m_treeView->currentSourceIndex());
    if (!item || item->isCalculator())
        return {};
    return CCalcTreeView::dragUrls(item, m_folders.calculators);
}

bool CLindekApp::treeTakes(const QAction *action) const
{
    if (!treeHasKeys())
        return false;
    if (action == m_copyAct)
        return !treeCopyFiles().isEmpty();
    if (action == m_pasteAct)
        return m_contentModel->itemAt(m_treeView->currentSourceIndex()) && !clipboardFiles().isEmpty();
    return false;
}

void CLindekApp::updateEditActions()
{
    // A content window shown takes them as before; otherwise only what the
    // tree can act on.
    bool editor = false;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList())
        editor = editor || (qobject_cast<CCalcWindow *>(sub) && sub->isVisible());
    m_cutAct->setEnabled(editor);
    m_copyAct->setEnabled(editor || treeTakes(m_copyAct));
    m_pasteAct->setEnabled(editor || treeTakes(m_pasteAct));
}

void CLindekApp::connectTreeKeys()
{
    // The menu's entries show their keys; the keys act on the tree alone,
    // not while a name is edited in it, and ahead of the item view's own
    // use of them (it copies an item's text on Ctrl+C).
    auto *keys = new CWindowKeys(m_treeView);
    const struct {
        QAction *action;
        QList<QKeySequence> keys;
        bool offeredOnly;
    } entries[] = {
        {m_openAct, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, true},
        {m_renameAct, {QKeySequence(Qt::Key_F2)}, true},
        {m_deleteAct, QKeySequence::keyBindings(QKeySequence::Delete), true},
        {m_copyAct, QKeySequence::keyBindings(QKeySequence::Copy), false},
        {m_pasteAct, QKeySequence::keyBindings(QKeySequence::Paste), false},
    };
    for (const auto &entry : entries) {
        if (entry.offeredOnly)
            entry.action->setShortcuts(entry.keys);
        auto *key = new QAction(keys);
        key->setShortcuts(entry.keys);
        // Enter, F2 and Delete belong to a name being edited in the tree;
        // Copy and Paste there are the editor's own before they are these.
        key->setShortcutContext(entry.offeredOnly ? Qt::WidgetShortcut : Qt::WidgetWithChildrenShortcut);
        m_treeView->addAction(key);
        QAction *action = entry.action;
        const bool offeredOnly = entry.offeredOnly;
        connect(key, &QAction::triggered, this, [this, action, offeredOnly] {
            const CCalcTreeModelItem *item = m_contentModel->itemAt(m_treeView->currentSourceIndex());
            if (!offeredOnly || treeContextActions(item).contains(action))
                action->trigger();
        });
    }
    connect(m_copyAct, &QAction::triggered, this, [this] {
        if (!treeTakes(m_copyAct))
            return;
        const QList<QUrl> files = treeCopyFiles();
        if (files.isEmpty())
            return;
        auto *data = new QMimeData;
        data->setUrls(files);
        QGuiApplication::clipboard()->setMimeData(data);
        const CCalcTreeModelItem *item = m_contentModel->itemAt(m_treeView->currentSourceIndex());
        showStatusMessage(QStringLiteral("%1 copied: Paste on a calculator sends it there").arg(item->text()), 0);
    });
    connect(m_pasteAct, &QAction::triggered, this, [this] {
        if (!treeTakes(m_pasteAct))
            return;
        const CCalcTreeModelItem *item = m_contentModel->itemAt(m_treeView->currentSourceIndex());
        const QList<QUrl> files = clipboardFiles();
        if (!item || files.isEmpty())
            return;
        QMimeData data;
        data.setUrls(files);
        LaunchSendDragData(&data, {item->deviceId});
    });
    // Cut before the window's children go (~CLindekApp): focus and the
    // active window change as they are deleted, the actions first.
    const auto update = [this] { updateEditActions(); };
    m_editActionLinks = {
        connect(qApp, &QApplication::focusChanged, this, update),
        connect(m_treeView->selectionModel(), &QItemSelectionModel::currentChanged, this, update),
        connect(m_mdiArea, &QMdiArea::subWindowActivated, this, update),
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, update),
    };
    updateEditActions();
}
