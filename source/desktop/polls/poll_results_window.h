// CPollResultsWindow: the results of one poll, opened on its Results item
// in the local calculator: one tab per question, each a
// CQuestionResultView, read from the result file registered under the
// item's result id and kept current as answers come in.
#pragma once

#include "source/desktop/editors/content_window.h"
#include "source/desktop/polls/question_result_view.h"

#include <array>

class PollResultRegistry;
class QTabWidget;

class CPollResultsWindow : public CCalcWindow {
    Q_OBJECT
public:
    // The most questions a poll has.
    static constexpr int MaxQuestions = 10;

    // Where the windows read the result files and send to the class; by
    // default the main window's registry, class sender and content model.
    struct TServices {
        PollResultRegistry *registry = nullptr;
        TResultSending sending;
    };
    static void setServices(const TServices &services);

    CPollResultsWindow();
    ~CPollResultsWindow() override;

    void setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content) override;
    void updateTitle() override {}
    bool save() override { return true; }

    // Builds every tab again from the result file; a missing file keeps the
    // tabs there are.
    void refresh();
    // Gives each view its question's answers from the result file.
    void updateAnswers();

    QTabWidget *tabs() const { return m_tabs; }
    // The view of question number (1 to MaxQuestions); null when empty.
    CQuestionResultView *view(int number) const;

public slots:
    void onTargetStringChanged(const QString &text);

protected:
    // Closing lets the Results item go, never its result file: the answers
    // in it are the user's, and answers still to come make the item again.
    void closeEvent(QCloseEvent *event) override;

private:
    QTabWidget *m_tabs;
    std::array<CQuestionResultView *, MaxQuestions> m_views{};
};

// The window of a Results item, for the content model's window table.
QWidget *openPollResultsWindow(CCalcTreeModel *model, CCalcTreeModelItem *calculator, CCalcTreeModelItem *item);
