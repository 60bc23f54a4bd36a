/*
 * Edits one poll in a window whose controls hold the working state: showPoll() spreads a
 * TPollContent over them and pollContent() collects it again for save(). setup() reads the item's
 * file or falls back to the default poll, and connects the window's own controls only after they
 * are filled. The question count decides which of the fixed question views are tabs, and edits end
 * in contentChanged(). All windows share one registry, which has to be set before a window is
 * constructed for it to get a poll id.
 */
#include "source/desktop/polls/poll_editor_window.h"

#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/editors/text_edit.h"
#include "source/desktop/polls/poll_data.h"
#include "source/desktop/polls/poll_sender.h"
#include "source/desktop/polls/question_editor.h"
#include "source/desktop/polls/result_file_registry.h"
#include "source/desktop/shell/languages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Not owned here; it has to outlive the windows that save through it.
PollResultRegistry *g_registry = nullptr;

} // namespace

void CPollQuizEditorWindow::setResultRegistry(PollResultRegistry *registry) { g_registry = registry; }

CPollQuizEditorWindow::CPollQuizEditorWindow()
    : m_titleLabel(new QLabel),
      m_instructionsLabel(new QLabel),
      m_questionsLabel(new QLabel),
      m_title(new QLineEdit),
      m_instructions(new CTextEdit),
      m_questionCount(new QSpinBox),
      m_immediatePopup(new QCheckBox),
      m_sendOnce(new QCheckBox),
      m_tabs(new QTabWidget)
{
    // Drawn once for the window, so repeated saves write the same poll id; without a registry the
    // id stays 0 and save() refuses.
    if (g_registry)
        m_pollId = choosePollId(*g_registry, *QRandomGenerator::global());
    m_title->setMaxLength(PollTitleUnits - 1);
    m_instructions->setMaximumHeight(50);
    m_questionCount->setRange(1, PollMaxQuestions);
    m_questionCount->setValue(1);
    m_questionCount->setMaximumWidth(40);
    m_immediatePopup->setChecked(true);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { font: 10pt; min-width: 100px; height: 20px;}"));
    m_tabs->setTabShape(QTabWidget::Triangular);
    m_tabs->setTabPosition(QTabWidget::North);
    // The views the question count hides keep their content; the tab
    // widget's page stack owns every view, shown or not.
    for (CQuestionView *&view : m_views) {
        view = new CQuestionView(m_tabs);
        view->hide();
    }
}

QString CPollQuizEditorWindow::questionTitle(int i) const
{
    // The index counts from 0 and the title from 1, so view 0 is question 1.
    return QStringLiteral("%1 %2").arg(trSid("Question", 2474)).arg(i + 1);
}

void CPollQuizEditorWindow::updateTitle()
{
    m_titleLabel->setText(trSidLabel("Title", 2487));
    m_instructionsLabel->setText(trSidLabel("Instructions", 2490));
    m_questionsLabel->setText(trSidLabel("Questions", 2491));
    m_immediatePopup->setText(trSid("Immediate popup", 2492));
    m_sendOnce->setText(trSid("Can only send once", 2556));
    // Hidden views are named too, since onQuestionCountChange() takes the tab text from the view's
    // title when it adds them later.
    for (int i = 0; i < PollMaxQuestions; ++i)
        m_views[std::size_t(i)]->setTitle(questionTitle(i));
}

QString CPollQuizEditorWindow::pollFolder() const
{
    const CCalcTreeModelItem *item = contentItem();
    if (!item)
        return QString();
    if (const CCalcTreeModel *model = contentModel())
        return pollFolderOfItem(*model, *item);
    return item->originFolder;
}

QString CPollQuizEditorWindow::pollFileName() const
{
    // savePoll() puts the same item name and suffix together, so setup() finds what save() wrote.
    return contentItem() ? contentItem()->name() + PollFileSuffix : QString();
}

void CPollQuizEditorWindow::setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content)
{
    storeItems(calculator, content);
    // The views need their titles before the first tab below copies one.
    updateTitle();
    setMinimumSize(700, 600);

    auto *grid = new QGridLayout;
    grid->addWidget(m_titleLabel, 0, 0, Qt::AlignTop);
    grid->addWidget(m_title, 0, 1, 1, 3);
    grid->addWidget(m_instructionsLabel, 1, 0, Qt::AlignTop);
    grid->addWidget(m_instructions, 1, 1, 1, 3);
    grid->addWidget(m_questionsLabel, 2, 0);
    grid->addWidget(m_questionCount, 2, 1);
    grid->addWidget(m_immediatePopup, 2, 2);
    grid->addWidget(m_sendOnce, 2, 3);
    auto *row = new QHBoxLayout;
    row->addLayout(grid);
    row->addStretch();
    auto *container = new QWidget;
    auto *layout = new QVBoxLayout(container);
    layout->addLayout(row);
    layout->addWidget(m_tabs);
    // A window the main window has no room for scrolls to the rest.
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(container);
    setWidget(scroll);

    m_tabs->addTab(m_views[0], m_views[0]->title());
    // All views are connected, hidden ones too, because a view that becomes a tab later is not
    // connected again.
    for (CQuestionView *view : m_views)
        connect(view, &CQuestionView::contentChanged, this, &CPollQuizEditorWindow::onContentChanged);

    std::optional<TPollContent> shown;
    if (std::optional<PollForm> form = readPollFile(pollFolder() + QLatin1Char('/') + pollFileName()))
        shown = pollContentOf(*form);
    if (shown) {
        showPoll(*shown);
    } else {
        // A poll without a file that can be shown starts with the defaults,
        // written at once.
        showPoll(defaultPollContent(m_pollId));
        save();
    }

    connect(m_questionCount, &QSpinBox::valueChanged, this, &CPollQuizEditorWindow::onQuestionCountChange);
    connect(m_title, &QLineEdit::textChanged, this, &CPollQuizEditorWindow::onContentChanged);
    connect(m_instructions, &QTextEdit::textChanged, this, &CPollQuizEditorWindow::onContentChanged);
    connect(m_immediatePopup, &QCheckBox::stateChanged, this, &CPollQuizEditorWindow::onContentChanged);
    connect(m_sendOnce, &QCheckBox::stateChanged, this, &CPollQuizEditorWindow::onContentChanged);
}

void CPollQuizEditorWindow::showPoll(const TPollContent &content)
{
    const int count = std::clamp(int(content.questions.size()), 1, PollMaxQuestions);
    m_questionCount->setValue(count);
    m_immediatePopup->setChecked(content.immediatePopup);
    m_sendOnce->setChecked(content.sendOnce);
    m_title->setText(QString::fromStdU16String(content.title));
    m_instructions->setPlainText(QString::fromStdU16String(content.instructions));
    for (int i = 0; i < count; ++i)
        m_views[std::size_t(i)]->showPollQuestion(content.questions[std::size_t(i)]);
    // Called directly because setup() has not connected the spin box yet, and because a count
    // equal to the present value would emit no signal: a one-question poll leaves the box at 1.
    onQuestionCountChange(count);
    // Has to come last: the tab update above reports a change, which would leave a poll that was
    // only opened marked as edited.
    markSaved();
}

TPollContent CPollQuizEditorWindow::pollContent() const
{
    TPollContent content;
    content.id = m_pollId;
    content.title = m_title->text().toStdU16String();
    content.immediatePopup = m_immediatePopup->isChecked();
    content.sendOnce = m_sendOnce->isChecked();
    content.instructions = m_instructions->toPlainText().toStdU16String();
    // Views past the count keep their content but stay out: with five filled views and a count of
    // 3, views 0 to 2 are written.
    for (int i = 0; i < m_questionCount->value(); ++i)
        content.questions.push_back(m_views[std::size_t(i)]->pollQuestion());
    return content;
}

bool CPollQuizEditorWindow::save()
{
    if (!g_registry || !contentItem()) {
        reportSaveFailure(QStringLiteral("The poll"));
        return false;
    }
    const TPollSaveResult saved = savePoll(pollContent(), pollFolder(), contentItem()->name(), *g_registry);
    if (!saved.pollWritten) {
        reportSaveFailure(QStringLiteral("The poll"));
        return false;
    }
    markSaved();
    if (saved.resultWritten)
        reportSaved();
    else
        reportSaveFailure(QStringLiteral("The poll's result file"));
    // True even when the result file failed: the return value speaks for the poll file alone, and
    // the message tells of the other.
    return true;
}

void CPollQuizEditorWindow::onQuestionCountChange(int count)
{
    // Tab n holds view n, because tabs are added and removed only at the end. Going from 1 to 3
    // adds views 1 and 2; going back to 2 removes the tab of view 2, and removeTab() does not
    // delete the page.
    while (m_tabs->count() < count) {
        CQuestionView *view = m_views[std::size_t(m_tabs->count())];
        m_tabs->addTab(view, view->title());
    }
    while (m_tabs->count() > count)
        m_tabs->removeTab(m_tabs->count() - 1);
    contentChanged();
}

void CPollQuizEditorWindow::onContentChanged() { contentChanged(); }
