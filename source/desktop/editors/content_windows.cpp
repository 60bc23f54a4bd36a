/*
 * Connects each content kind with the function that opens its window. Registration copies the
 * table's functions into the factory slots of the content model class, which are static and so
 * shared by its models, and unregistration clears the same slots. The generic factory hands a new
 * window its model and local flag before it calls setup, so setup can already ask for both. Poll
 * results and exam modes open through functions of their own.
 */
#include "source/desktop/editors/content_windows.h"

#include "source/desktop/classroom/exam_config_editor.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/editors/app_editor.h"
#include "source/desktop/editors/list_window.h"
#include "source/desktop/editors/note_editor.h"
#include "source/desktop/editors/program_editor.h"
#include "source/desktop/polls/poll_editor_window.h"
#include "source/desktop/polls/poll_results_window.h"

namespace {

// A window of the class, told the model's side and set up with both items.
template <class TWindow>
QWidget *openWindow(CCalcTreeModel *model, CCalcTreeModelItem *calculator, CCalcTreeModelItem *item)
{
    auto *window = new TWindow;
    // Closing deletes the window, so whoever receives this pointer must not use it after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setContentModel(model);
    window->setLocal(model && model->isLocal());
    window->setup(calculator, item);
    return window;
}

const struct {
    int kind;
    CCalcTreeModel::TWindowFactory factory;
} kContentWindows[] = {
    {KindProgram, &openWindow<CProgramEditorWindow>},
    {KindNote, &openWindow<CNoteEditorWindow>},
    {KindApp, &openWindow<CAppEditWindow>},
    {KindExamMode, &openExamModeEditWindow},
    {KindRealGroup, &openWindow<CCalcGridWindow>},
    {KindComplexGroup, &openWindow<CCalcGridWindow>},
    {KindListGroup, &openWindow<CCalcGridWindow>},
    {KindMatrix, &openWindow<CCalcGridWindow>},
    {KindPoll, &openWindow<CPollQuizEditorWindow>},
    {KindResult, &openPollResultsWindow},
};

} // namespace

void registerContentWindows()
{
    for (const auto &row : kContentWindows)
        CCalcTreeModel::setWindowFactory(row.kind, row.factory);
}

void unregisterContentWindows()
{
    for (const auto &row : kContentWindows)
        CCalcTreeModel::setWindowFactory(row.kind, nullptr);
}
