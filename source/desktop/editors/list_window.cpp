/*
 * Joins a grid view and a grid model in one window and passes the window's commands on to them.
 * The clipboard commands go to the view; saving, discarding and the edit files go through the
 * model, the firmware context or the file a matrix came from. Both pointers are null until setup
 * has run, so the commands test them first. Inside setup the order counts: the model is filled
 * before the window is measured, and changes are listened to last.
 */
#include "source/desktop/editors/list_window.h"

#include "source/desktop/browser/content_browser.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/grid_view.h"

#include "Tamsk/native/host_files.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

#include <algorithm>

namespace {

// Room around the cells for the headers, the scroll bars and the frame.
constexpr int kExtraWidth = 50;
constexpr int kExtraHeight = 70;

} // namespace

CCalcGridWindow::CCalcGridWindow() = default;

CCalcGridWindow::~CCalcGridWindow() = default;

QSize CCalcGridWindow::fittedMinimumSize(int rows, int columns, QSize cell, QSize available)
{
    // In 64 bits: a long list times its row height must not wrap.
    const qint64 width = qint64(std::max(columns, 0)) * cell.width() + kExtraWidth;
    const qint64 height = qint64(std::max(rows, 0)) * cell.height() + kExtraHeight;
    // A room of 0 or less means the screen is unknown and sets no limit. Ten thousand rows of 20
    // pixels want 200000 + 70 = 200070; a room 1040 high cuts that to 1040.
    const auto cap = [](qint64 wanted, int room) { return int(room > 0 ? std::min<qint64>(wanted, room) : wanted); };
    return {cap(width, available.width()), cap(height, available.height())};
}

void CCalcGridWindow::setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content)
{
    storeItems(calculator, content);
    m_view = new CCalcGridView;
    m_model = new CCalcGridModel(calculator, content, m_view);
    // From here the window owns the model and deletes it with its other children, whatever parent
    // the constructor gave it.
    m_model->setParent(this);
    if (const CCalcTreeModel *tree = contentModel(); tree && calculator)
        m_model->setLink(tree->linkOf(calculator->deviceId));
    m_view->setModel(m_model);
    m_view->setFont(editingFont());
    const bool lists = content && content->kind == KindListGroup;
    m_view->setSelectionMode(lists ? QAbstractItemView::SingleSelection : QAbstractItemView::ContiguousSelection);
    setWidget(m_view);
    m_model->reload();
    // Needs the filled model: the row and column counts and the first cell's size are read from it
    // and the view.
    fitSize();
    // Connected after reload, so that the items the first filling puts in are not reported as the
    // user's edits.
    connect(m_model, &QStandardItemModel::itemChanged, this, &CCalcGridWindow::contentChanged);
}

void CCalcGridWindow::fitSize()
{
    // Only the room of the screen: ten thousand rows would otherwise ask
    // for a window hundreds of thousands of pixels high.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the room is QSize(), which is -1 by -1 and so sets no limit.
    const QSize room = screen ? screen->availableGeometry().size() : QSize();
    const QSize cell(m_view->columnWidth(0), m_view->rowHeight(0));
    setMinimumSize(fittedMinimumSize(m_model->rowCount(), m_model->columnCount(), cell, room));
}

void CCalcGridWindow::updateTitle() {}

void CCalcGridWindow::contentChanged() { CCalcWindow::contentChanged(); }

// The exam check comes before anything is written. The model saves first, then the item is copied
// to its origin; a failure of either returns before markSaved, so the window is not taken as
// saved. A window without a model has nothing to save and answers true.
bool CCalcGridWindow::save()
{
    if (!m_model)
        return true;
    if (refusedInExam())
        return false;
    const CCalcTreeModelItem *content = contentItem();
    if (!m_model->save()) {
        reportSaveFailure(content ? content->text() : QStringLiteral("The values"), m_model->unwrittenText());
        return false;
    }
    if (content && !content->copyToOrigin()) {
        reportSaveFailure(content ? content->text() : QStringLiteral("The values"));
        return false;
    }
    markSaved();
    reportSaved();
    return true;
}

void CCalcGridWindow::discardChanges()
{
    if (!m_model)
        return;
    const CCalcTreeModelItem *calculator = calculatorItem();
    if (calculator && calculator->deviceId == LocalCalculatorId) {
        // No device stands behind the local calculator: its content came
        // from a file.
        if (reloadFromFile())
            m_model->reload();
        return;
    }
    // A window without a calculator item ends up here too; only the local calculator takes the way
    // through the file.
    m_model->requestFromCalculator();
}

void CCalcGridWindow::cut()
{
    if (m_view)
        m_view->onCut();
}

void CCalcGridWindow::copy()
{
    if (m_view)
        m_view->onCopy();
}

void CCalcGridWindow::paste()
{
    if (m_view)
        m_view->onPaste();
}

bool CCalcGridWindow::hasEditFiles() const
{
    const int kind = m_model ? m_model->contentKind() : 0;
    return kind == KindListGroup || kind == KindMatrix;
}

QStringList CCalcGridWindow::writeEditFiles()
{
    if (!g_system || !hasEditFiles())
        return {};
    if (m_model->contentKind() == KindMatrix) {
        const int n = m_model->matrixNumber();
        // Matrix files are named by one digit, so 3 gives M3 and the matrix extension; with a
        // number outside 0 to 9 nothing is written.
        if (n < 0 || n > 9)
            return {};
        g_system->SaveMatrixVar(n);
        return {QStringLiteral("M%1").arg(n) + QString::fromUtf16(FileKindExtension(FileKindMatrix))};
    }
    // A list never loaded keeps the file it has, or has none.
    g_system->SaveListVar(-1);
    // One window edits the whole group, so the names run from L0 through all ContextListVarCount
    // lists, whether or not a list has a file.
    QStringList names;
    for (int n = 0; n < ContextListVarCount; ++n)
        names << QStringLiteral("L%1").arg(n) + QString::fromUtf16(FileKindExtension(FileKindList));
    return names;
}

// Works for a matrix whose source file still exists; in the other cases it answers false and
// discardChanges leaves the grid as it is.
bool CCalcGridWindow::reloadFromFile()
{
    const CCalcTreeModelItem *content = contentItem();
    CCalcTreeModel *tree = contentModel();
    if (!content || !tree || content->kind != KindMatrix)
        return false;
    const QString path = CFileBrowserView::sourceFileOf(content);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    return tree->sendMatrixFile(QFileInfo(path), LocalCalculatorId, !content->originFolder.isEmpty());
}
