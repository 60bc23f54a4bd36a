/*
 * Finds or makes the Results item of a result id and then brings its open window up to date. Both
 * entry points go through resultItem(), which matches items by the registry's display name within
 * the group. They differ in the window call: a full refresh() for a poll that was sent,
 * updateAnswers() alone for a new answer.
 */
#include "source/desktop/polls/poll_result_items.h"

#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/polls/poll_results_window.h"
#include "source/desktop/polls/result_file_registry.h"

namespace {

// The item of the result's name in the local calculator's Results group;
// made with the result id when missing. Null when the id is not registered.
CCalcTreeModelItem *resultItem(CCalcTreeModel &local, const PollResultRegistry &registry, int resultId)
{
    const QString name = registry.displayName(resultId, true);
    CCalcTreeModelItem *calculator = local.rootItem();
    CCalcTreeModelItem *group = calculator ? calculator->group(GroupResults) : nullptr;
    if (name.isEmpty() || !group)
        return nullptr;
    // An item found by name keeps whatever result id it had; only a new one gets the id here.
    if (CCalcTreeModelItem *known = CCalcTreeModel::findChildByName(group, name))
        return known;
    CCalcTreeModelItem *item = group->addChild(name, KindResult, QString());
    if (item)
        item->resultId = resultId;
    return item;
}

CPollResultsWindow *openWindow(const CCalcTreeModelItem *item)
{
    return item->windowOpen ? qobject_cast<CPollResultsWindow *>(item->window.data()) : nullptr;
}

} // namespace

CCalcTreeModelItem *addPollResult(CCalcTreeModel &local, const PollResultRegistry &registry, int resultId)
{
    CCalcTreeModelItem *item = resultItem(local, registry, resultId);
    if (!item)
        return nullptr;
    // Set before refresh(), which looks up the result file by this id; an item found by name may
    // still carry another one.
    item->resultId = resultId;
    if (CPollResultsWindow *window = openWindow(item))
        window->refresh();
    return item;
}

CCalcTreeModelItem *updatePollResult(CCalcTreeModel &local, const PollResultRegistry &registry, int resultId)
{
    CCalcTreeModelItem *item = resultItem(local, registry, resultId);
    if (!item)
        return nullptr;
    if (CPollResultsWindow *window = openWindow(item))
        window->updateAnswers();
    return item;
}
