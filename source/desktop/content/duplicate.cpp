// Second copies of content items on the same calculator: Save copy of a
// note, program, app or exam configuration under a name made from the
// source item's, and Copy of a poll or result under a name the user types.
#include "source/desktop/content/content_tree_model.h"

#include "source/desktop/content/item_operations.h"
#include "source/desktop/editors/content_window.h"
#include "source/desktop/shell/languages.h"

#include "Tamsk/system/firmware_context/firmware_context.h"

namespace {

// The copy's name before a "_n" makes it unique.
constexpr int kCopyNameChars = 28;

} // namespace

CCalcTreeModelItem *CCalcTreeModel::saveCopy(const QModelIndex &index) { return saveCopy(itemAt(index)); }

CCalcTreeModelItem *CCalcTreeModel::saveCopy(CCalcTreeModelItem *item)
{
    auto *group = item ? static_cast<CCalcTreeModelItem *>(item->parent()) : nullptr;
    if (!group || !item->canSaveCopy())
        return nullptr;
    if (refuseInExam(item, QStringLiteral("No copy of %1 was made").arg(item->text())))
        return nullptr;
    // The copy takes what the open editor shows, unsaved edits included.
    saveOpenWindow(item);
    const QString name = (item->name() + QLatin1Char(' ') + trSid("Copy", 86)).left(kCopyNameChars);
    CCalcTreeModelItem *copy = group->addUniqueChild(name);
    if (!copy)
        return nullptr;
    switch (item->kind) {
    case KindNote: saveCopyOfNote(item, copy); break;
    case KindProgram: saveCopyOfProgram(item, copy); break;
    case KindApp: saveCopyOfApp(item, copy); break;
    case KindExamMode: saveCopyOfExamMode(item, copy); break;
    default: break;
    }
    // Content the firmware no longer holds leaves no empty copy behind.
    TCurrentCalculator current(item);
    const std::u16string copyName = copy->firmwareName().toStdU16String();
    CFirmwareContext *context = current.ok() ? item->context : nullptr;
    const bool made = context && (item->kind == KindNote      ? context->findNote(copyName) != nullptr
                                  : item->kind == KindProgram ? context->findProgram(copyName) != nullptr
                                  : item->kind == KindApp     ? context->findApp(copyName) != nullptr
                                                              : context->findExamMode(copyName) != nullptr);
    if (!made) {
        group->removeRow(copy->row());
        return nullptr;
    }
    return copy;
}

CCalcTreeModelItem *CCalcTreeModel::startCopy(const QModelIndex &index) { return startCopy(itemAt(index)); }

CCalcTreeModelItem *CCalcTreeModel::startCopy(CCalcTreeModelItem *item)
{
    auto *group = item ? static_cast<CCalcTreeModelItem *>(item->parent()) : nullptr;
    if (!group || !item->canCopy())
        return nullptr;
    CCalcTreeModelItem *copy = group->addContentChild(QString(), item->originFolder);
    if (copy)
        copy->copySource = item->name();
    return copy;
}
