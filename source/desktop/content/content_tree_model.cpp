/*
 * Looks up tree items, gives rows their text and drag flags, passes dropped data on by signal, and
 * asks and closes content windows. The rows hold the calculators; the root item stands outside
 * them and is reached through rootItem() or the local calculator's id. Closing takes two passes
 * over the open windows, so that every answer is in before the first window goes.
 */
#include "source/desktop/content/content_tree_model.h"

#include "source/desktop/shell/languages.h"

#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/system/firmware_context/firmware_context.h"

#include <QMimeData>
#include <QWidget>

#include <utility>
#include <vector>

CCalcTreeModel::CCalcTreeModel(QObject *parent)
    : QStandardItemModel(parent),
      m_rootItem(std::make_unique<CCalcTreeModelItem>(trSid("Content", 2028), KindRoot, std::string()))
{
}

CCalcTreeModel::~CCalcTreeModel()
{
    // Gathered first because clear() deletes the items that hold the folder names and hashes.
    QList<std::pair<QString, QHash<QString, QByteArray>>> copies;
    for (int row = 0; row < rowCount(); ++row)
        if (const auto *top = static_cast<const CCalcTreeModelItem *>(item(row)))
            copies.append({copyFolderOf(top), top->freshStartFiles});
    // Rows first: their windows close while the contexts they use exist.
    clear();
    // Reset here because member destruction would run only after the copies below are put back.
    m_rootItem.reset();
    // A copy set aside for a list that never came is put back, once the
    // firmware has written its last.
    for (const auto &[copy, freshStart] : copies)
        putCopyBack(copy, freshStart);
}

void CCalcTreeModel::setLocal(bool local)
{
    // False only records the flag; groups already built stay.
    m_isLocal = local;
    if (local)
        buildLocalCalculator();
}

void CCalcTreeModel::retranslate()
{
    m_rootItem->setName(trSid("Content", 2028));
    if (m_isLocal)
        buildLocalCalculator();
    else
        retranslateCalculators();
}

CCalcTreeModelItem *CCalcTreeModel::itemAt(const QModelIndex &index) const
{
    // The cast is unchecked, so the rows may hold nothing but CCalcTreeModelItem.
    return index.isValid() ? static_cast<CCalcTreeModelItem *>(itemFromIndex(index)) : nullptr;
}

QVariant CCalcTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // The edit role goes to the base, so an editor gets the name without the matrix size added
    // below.
    if (role != Qt::DisplayRole)
        return QStandardItemModel::data(index, role);
    const CCalcTreeModelItem *item = itemAt(index);
    if (!item)
        return QString();
    QString text = item->text();
    if (item->kind == KindMatrix && item->context) {
        // The size is read from the firmware on each call, by the firmware name, and never stored:
        // a 2 by 3 matrix shown as M1 reads "M1 (2,3)". A new size therefore needs refreshLabel()
        // to reach the views.
        const TVexaObj *matrix = item->context->matrixVar(item->firmwareName().toStdU16String());
        if (IsObjectOfType(matrix, ObjMatrix)) {
            const TVexaMatrice *m = MatrixOf(matrix);
            text += QStringLiteral(" (%1,%2)").arg(m->rows).arg(m->columns);
        }
    }
    return text;
}

QMap<int, QVariant> CCalcTreeModel::itemData(const QModelIndex &index) const
{
    QMap<int, QVariant> roles = QStandardItemModel::itemData(index);
    if (const CCalcTreeModelItem *item = itemAt(index)) {
        // Taken from the item, not from data(), so the map carries the plain text without a
        // matrix's size.
        const QVariant display = item->data(Qt::DisplayRole);
        if (display.isValid())
            roles.insert(Qt::DisplayRole, display);
    }
    return roles;
}

Qt::ItemFlags CCalcTreeModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QStandardItemModel::flags(index);
    if (const CCalcTreeModelItem *item = itemAt(index)) {
        // Files dropped on any row go to that row's calculator.
        result |= Qt::ItemIsDropEnabled;
        // This only adds the flag; other kinds keep what the base gave them.
        switch (item->kind) {
        case KindCalculator: case KindNote: case KindMatrix: case KindProgram: case KindApp: case KindExamMode:
            result |= Qt::ItemIsDragEnabled;
            break;
        default:
            break;
        }
    }
    return result;
}

Qt::DropActions CCalcTreeModel::supportedDropActions() const { return Qt::CopyAction | Qt::MoveAction; }

QStringList CCalcTreeModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

bool CCalcTreeModel::dropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &parent)
{
    // A drop on a row has one target, the calculator whose id that row carries; a drop on empty
    // space goes to all that targetCalculators() lists.
    QList<std::string> targets;
    if (const CCalcTreeModelItem *item = itemAt(parent)) {
        targets << item->deviceId;
    } else {
        QStringList ids;
        targetCalculators(ids);
        for (const QString &id : ids)
            targets << id.toStdString();
    }
    emit DragSend(data, targets);
    // The view changes nothing itself.
    return false;
}

CCalcTreeModelItem *CCalcTreeModel::findCalculator(const std::string &deviceId) const
{
    // Every top row is a calculator, its id kept as it came (and as its
    // user data); compared as bytes, nothing is made per row.
    for (int row = 0; row < rowCount(); ++row) {
        auto *top = static_cast<CCalcTreeModelItem *>(item(row));
        if (top && top->deviceId == deviceId)
            return top;
    }
    // The root answers to its id even when this model is not local; any other unknown id gives
    // null.
    return deviceId == LocalCalculatorId ? m_rootItem.get() : nullptr;
}

CCalcTreeModelItem *CCalcTreeModel::findChildByName(const CCalcTreeModelItem *group, const QString &name)
{
    return group ? group->childNamed(name) : nullptr;
}

void CCalcTreeModel::setCloneSource(const QModelIndex &index)
{
    // Kept as a folder name, so it outlives the item; an invalid index leaves the earlier source.
    if (const CCalcTreeModelItem *item = itemAt(index))
        m_cloneSource = item->folderName();
}

bool CCalcTreeModel::askSaveOpenWindows(const CCalcTreeModelItem *item) const
{
    if (!item)
        return true;
    for (const CCalcTreeModelItem *open : item->itemsWithOpenWindows()) {
        // A window that is gone or lacks this interface gives null and counts as consent. A Yes
        // given before a later Cancel has already saved.
        auto *question = dynamic_cast<CUnsavedChangesQuestion *>(open->window.data());
        if (question && !question->askSaveChanges())
            return false;
    }
    return true;
}

bool CCalcTreeModel::askCloseOpenWindows(const std::string &deviceId)
{
    if (!askSaveOpenWindows(findCalculator(deviceId)))
        return false;
    // The question waited on the user: the calculator may have gone.
    const CCalcTreeModelItem *calculator = findCalculator(deviceId);
    // An id unknown from the start also ends here, since asking about a null item succeeds.
    if (!calculator)
        return false;
    // The walk yields const items; the index leads back to the writable one closeWindow() needs.
    for (const CCalcTreeModelItem *open : calculator->itemsWithOpenWindows())
        if (auto *item = static_cast<CCalcTreeModelItem *>(itemFromIndex(open->index())))
            item->closeWindow();
    return true;
}
