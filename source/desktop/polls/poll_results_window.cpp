/*
 * Shows a result file as one tab per question and keeps the tabs current. setup() builds the frame
 * and calls refresh(), which replaces the views from the file, while updateAnswers() only passes
 * new answers to the views already there. Both get the file anew through resultFileOf(), so the
 * window keeps no file object between calls. The registry and the sending come from the services
 * set for all windows, or else from the main window.
 */
#include "source/desktop/polls/poll_results_window.h"

#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/polls/result_file_registry.h"
#include "source/desktop/screens/screen_monitor.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <algorithm>
#include <memory>
#include <QIcon>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

CPollResultsWindow::TServices g_services;

PollResultRegistry *registry()
{
    if (g_services.registry)
        return g_services.registry;
    return g_mainWindow ? &g_mainWindow->pollRegistry() : nullptr;
}

TResultSending sending()
{
    // Given services count as a whole: with either the sender or the connected model set, the
    // other is not filled in from the main window.
    if (g_services.sending.sender || g_services.sending.connected || !g_mainWindow)
        return g_services.sending;
    return {g_mainWindow->classSender(), g_mainWindow->contentModel()};
}

QString targetText()
{
    if (g_mainWindow && g_mainWindow->monitorWindow())
        return g_mainWindow->monitorWindow()->selectionLabel();
    return QStringLiteral(": (%1)").arg(trSid("All", 434));
}

// The result file the window shows: the registry's file of the item's id,
// or else, for a result opened from a file that no poll of this run saved,
// the file itself in the folder it came from.
std::unique_ptr<PollResultFile> resultFileOf(const CCalcTreeModelItem *item)
{
    if (!item)
        return nullptr;
    const PollResultRegistry *files = registry();
    if (files && files->knows(item->resultId))
        return files->open(item->resultId);
    if (item->originFolder.isEmpty() || item->name().isEmpty())
        return nullptr;
    auto file = std::make_unique<PollResultFile>(item->originFolder + QLatin1Char('/') + item->name() +
                                                 QStringLiteral(".vexaresult"));
    if (file->load() < 0)
        return nullptr;
    return file;
}

} // namespace

void CPollResultsWindow::setServices(const TServices &services)
{
    g_services = services;
}

CPollResultsWindow::CPollResultsWindow() : m_tabs(new QTabWidget)
{
    setWindowIcon(QIcon(QStringLiteral(":/results.png")));
    setMinimumSize(800, 600);
}

CPollResultsWindow::~CPollResultsWindow()
{
    // Only setup() gives the tab widget a parent, through the layout. A window that was never set
    // up has to delete it itself; one that was leaves it to Qt.
    if (!m_tabs->parent())
        delete m_tabs;
}

void CPollResultsWindow::setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content)
{
    storeItems(calculator, content);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { font: 10pt; min-width: 100px; height: 20px;}"));
    m_tabs->setTabShape(QTabWidget::Triangular);
    m_tabs->setTabPosition(QTabWidget::North);
    auto *plain = new QWidget;
    auto *box = new QVBoxLayout(plain);
    box->addWidget(m_tabs);
    setWidget(plain);
    updateTitle();
    // refresh() deletes what each slot holds, so the slots have to be null before its first run.
    m_views.fill(nullptr);
    refresh();
    if (g_mainWindow && g_mainWindow->monitorWindow())
        connect(g_mainWindow->monitorWindow(), &CCalcScreenMonitorWindow::selectionLabelChanged, this,
                &CPollResultsWindow::onTargetStringChanged);
}

CQuestionResultView *CPollResultsWindow::view(int number) const
{
    // Question numbers start at 1 and slots at 0: number 1 gives slot 0, while 0 or a number above
    // MaxQuestions gives null.
    return number >= 1 && number <= MaxQuestions ? m_views[std::size_t(number - 1)] : nullptr;
}

void CPollResultsWindow::refresh()
{
    setCursor(Qt::WaitCursor);
    CCalcTreeModelItem *results = contentItem();
    std::unique_ptr<PollResultFile> file = resultFileOf(results);
    if (file) {
        // More questions than views are left out: a poll has at most ten.
        const int count = std::min(int(file->questions().size()), MaxQuestions);
        // clear() takes the pages out but does not delete them; the loops below delete the old
        // views slot by slot.
        m_tabs->clear();
        const QString target = targetText();
        for (int i = 1; i <= count; ++i) {
            const PollQuestion question = file->question(i);
            const QString title = QStringLiteral("%1 %2").arg(trSid("Question", 2474)).arg(i);
            CQuestionResultView *&slot = m_views[std::size_t(i - 1)];
            delete slot;
            slot = new CQuestionResultView;
            slot->setSending(sending());
            slot->setup(calculatorItem(), results, question.ckType, i);
            slot->setTitle(title);
            slot->setQuestionText(question.text);
            slot->setTargetText(target);
            if (g_mainWindow)
                connect(slot, &CQuestionResultView::statusMessage, g_mainWindow, &CLindekApp::showStatusMessage);
            m_tabs->insertTab(i - 1, slot, title);
            slot->setAnswers(question.answers);
        }
        // If the poll went from five questions to three, this deletes the views of questions 4 and
        // 5 and empties their slots, so view() and onTargetStringChanged() do not reach deleted
        // views.
        for (int i = count + 1; i <= MaxQuestions; ++i) {
            delete m_views[std::size_t(i - 1)];
            m_views[std::size_t(i - 1)] = nullptr;
        }
    }
    setCursor(Qt::ArrowCursor);
}

void CPollResultsWindow::updateAnswers()
{
    std::unique_ptr<PollResultFile> file = resultFileOf(contentItem());
    if (!file)
        return;
    const int count = std::min(int(file->questions().size()), MaxQuestions);
    // A question added to the file since the last refresh() has no view yet and is passed over
    // until the next one.
    for (int i = 1; i <= count; ++i)
        if (CQuestionResultView *v = view(i))
            v->setAnswers(file->question(i).answers);
}

void CPollResultsWindow::onTargetStringChanged(const QString &text)
{
    for (CQuestionResultView *v : m_views)
        if (v)
            v->setTargetText(text);
}

void CPollResultsWindow::closeEvent(QCloseEvent *event)
{
    CCalcTreeModelItem *results = contentItem();
    if (results && results->windowOpen) {
        // Together with the item cleared below, this keeps a second close event from removing the
        // row again.
        results->windowOpen = false;
        // The item goes with its window; nothing of it may be used after.
        storeItems(calculatorItem(), nullptr);
        // Only a result of the local calculator leaves the tree when its window closes.
        if (results->deviceId == LocalCalculatorId && results->parent())
            results->parent()->removeRow(results->row());
    }
    QMdiSubWindow::closeEvent(event);
}

QWidget *openPollResultsWindow(CCalcTreeModel *model, CCalcTreeModelItem *calculator, CCalcTreeModelItem *item)
{
    auto *window = new CPollResultsWindow;
    // The window deletes itself when closed, so a caller must not use the returned pointer past
    // that; it is returned without being shown.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setContentModel(model);
    window->setLocal(model && model->isLocal());
    window->setup(calculator, item);
    return window;
}
