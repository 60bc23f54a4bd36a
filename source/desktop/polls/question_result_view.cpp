/*
 * Shows one question's answers as a table and, for kinds with a statistics class, as a plot drawn
 * by an app copy on the calculator and taken from its screen. setup builds the widgets and
 * prepares that copy, so it comes before the answers. setAnswers then refills the table, derives
 * the value lists and redraws the plot. Sending uses the same lists: class 0 goes out as a list
 * variable, the other classes as the app copy with its columns filled.
 */
#include "source/desktop/polls/question_result_view.h"

#include "source/desktop/classroom/class_sender.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/item_operations.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/grid_view.h"
#include "source/desktop/editors/text_edit.h"
#include "source/desktop/polls/answer_statistics_store.h"
#include "source/desktop/screens/screen_view.h"
#include "source/desktop/shell/languages.h"

#include "Tamsk/system/firmware_context/firmware_context.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kResultTextHeight = 50;
constexpr int kDoneMs = 2000;

struct TTypeItem {
    const char *english;
    int id;
};

// The order matters: the selected index plus one is the plot type passed to drawOneVarPlot. The
// numbers here are text ids and do not choose the plot.
const TTypeItem kOneVarTypes[] = {
    {"Histogram", 883}, {"BoxWhisker", 884}, {"Normal Probability", 886},
    {"Line", 885},      {"Bar", 889},        {"Pareto", 888},
};
// Ordered like the table above, for drawTwoVarPlot.
const TTypeItem kTwoVarTypes[] = {
    {"Linear", 465},   {"Logarithmic", 466}, {"Exponential", 467}, {"Power", 468},  {"Exponent", 474},
    {"Inverse", 475},  {"Logistic", 473},    {"Quadratic", 469},   {"Cubic", 470},
};

template <std::size_t N>
QComboBox *typeSelector(const TTypeItem (&items)[N])
{
    auto *box = new QComboBox;
    for (const TTypeItem &item : items)
        box->addItem(trSid(item.english, item.id), item.id);
    return box;
}

} // namespace

CQuestionResultView::CQuestionResultView() : QWidget(nullptr) {}

CQuestionResultView::~CQuestionResultView() = default;

void CQuestionResultView::setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *results, int kind, int number)
{
    m_calculator = calculator;
    m_results = results;
    m_kind = kind;
    m_number = number;
    m_pollName = results ? results->name() : QString();

    m_questionText = new CTextEdit;
    m_questionText->setMaximumHeight(kResultTextHeight);
    auto *panels = new QHBoxLayout;
    // The answers panel has to be built first: it creates the assignment box and the send button
    // that buildPlotPanel places in its own layout.
    panels->addWidget(buildAnswersPanel());
    panels->addWidget(buildPlotPanel());
    auto *box = new QVBoxLayout(this);
    box->addWidget(m_questionText);
    box->addLayout(panels);

    const int statClass = statisticsClass();
    m_plot->setVisible(statClass != 0);
    // The app copy is needed only for plotting and sending an app, so class 0 goes without one.
    if (statClass != 0 && m_calculator && m_calculator->context)
        prepareAppCopy(*m_calculator->context, baseAppNameOf(statClass), appCopyName());
}

QWidget *CQuestionResultView::buildAnswersPanel()
{
    m_sendButton = new QPushButton(trSid("Send to class", 2054));
    m_assignment = new QTextEdit;
    m_assignment->setReadOnly(true);
    m_gridView = new CCalcGridView;
    m_gridModel = new CCalcGridModel(m_calculator, m_results, m_gridView);
    // Ties the model's lifetime to this view.
    m_gridModel->setParent(this);
    m_gridView->setModel(m_gridModel);
    m_gridModel->reload();
    m_notice = new QLabel;
    m_notice->setWordWrap(true);
    m_notice->hide();
    auto *panel = new QWidget;
    auto *grid = new QGridLayout(panel);
    grid->addWidget(m_notice, 0, 0, Qt::AlignTop);
    grid->addWidget(m_gridView, 1, 0);
    grid->setRowStretch(1, 1);
    connect(m_sendButton, &QPushButton::clicked, this, &CQuestionResultView::onSendToClass);
    return panel;
}

QWidget *CQuestionResultView::buildPlotPanel()
{
    m_plot = new CCalcScreenView;
    m_oneVarType = typeSelector(kOneVarTypes);
    m_twoVarType = typeSelector(kTwoVarTypes);
    // Connected after the selectors are filled, because adding the first item changes the current
    // index and would already start a drawing.
    connect(m_oneVarType, &QComboBox::currentIndexChanged, this, &CQuestionResultView::onPlotType1VarChanged);
    connect(m_twoVarType, &QComboBox::currentIndexChanged, this, &CQuestionResultView::onPlotType2VarChanged);
    auto *panel = new QWidget;
    auto *box = new QVBoxLayout(panel);
    box->addWidget(m_plot);
    box->addWidget(m_oneVarType);
    box->addWidget(m_twoVarType);
    box->addWidget(m_assignment);
    box->addWidget(m_sendButton);
    showPlot();
    return panel;
}

void CQuestionResultView::setQuestionText(const QString &text)
{
    if (m_questionText)
        m_questionText->setPlainText(text);
}

void CQuestionResultView::setTargetText(const QString &text)
{
    // Built from the base text each time, so repeated calls do not pile up target names.
    if (m_sendButton)
        m_sendButton->setText(trSid("Send to class", 2054) + text);
}

void CQuestionResultView::setAnswers(const TPollAnswers &answers)
{
    m_answers = answers;
    if (!m_gridModel)
        return;
    // The table is emptied first, as the loop below only appends.
    m_gridModel->setRowCount(0);
    m_gridModel->setColumnCount(0);
    // Cell rows count from 1, and each answer takes one, even when its reference comes back empty.
    int row = 1;
    for (const auto &entry : m_answers) {
        const QString reference = cellReference(m_kind, appCopyName(), row++);
        m_gridModel->appendRow(formatAnswer(m_kind, entry.second, -1), entry.second.calcName, reference,
                               appCopyName(), reference.isEmpty());
    }
    m_gridView->viewport()->update();
    const bool answered = !m_answers.empty();
    m_gridView->setVisible(answered);

    const int statClass = statisticsClass();
    // Has to run before the test below, which looks at the values it collects.
    buildAssignments();
    // With no value the statistics app would only draw its error box.
    const bool plotted = statClass != 0 && !m_firstValues.isEmpty();
    m_plot->setVisible(plotted);
    m_oneVarType->setVisible(plotted && statClass == 1);
    m_twoVarType->setVisible(plotted && statClass == 2);
    // No answers at all and answers without a plottable value get different notices; otherwise the
    // notice is cleared and hidden.
    if (!answered)
        m_notice->setText(QStringLiteral("No calculator has answered this question yet"));
    else if (statClass != 0 && !plotted)
        m_notice->setText(QStringLiteral("None of these answers holds a value to plot"));
    else
        m_notice->clear();
    m_notice->setVisible(!m_notice->text().isEmpty());
    // Called directly because the selector's index has not changed and sends no signal. Using the
    // current index keeps the user's plot type when new answers arrive.
    if (plotted && statClass == 1)
        onPlotType1VarChanged(m_oneVarType->currentIndex());
    else if (plotted && statClass == 2)
        onPlotType2VarChanged(m_twoVarType->currentIndex());
}

// Collects the values afresh from m_answers; the second column is used only by the two-variable
// class.
void CQuestionResultView::buildAssignments()
{
    m_firstValues = answerValues(m_kind, m_answers, 1);
    m_firstAssignment = assignmentText(columnName(m_kind, m_number, 1), m_firstValues);
    if (statisticsClass() == 2) {
        m_secondValues = answerValues(m_kind, m_answers, 2);
        m_secondAssignment = assignmentText(columnName(m_kind, m_number, 2), m_secondValues);
    }
    if (m_assignment)
        m_assignment->setPlainText(m_firstAssignment + QStringLiteral("; ") + m_secondAssignment);
}

void CQuestionResultView::showPlot()
{
    CFirmwareContext *context = m_calculator ? m_calculator->context : nullptr;
    if (!context || !m_plot)
        return;
    // When the repaint gives no pixels, the previous picture stays.
    if (const std::uint16_t *pixels = repaintDesktop(context->Desktop()))
        m_plot->showPixels(pixels);
}

void CQuestionResultView::onPlotType1VarChanged(int index)
{
    TCurrentCalculator current(m_calculator);
    if (!current.ok())
        return;
    // Draw, copy the screen, then leave the app's views: the picture must be taken while the plot
    // is still on screen. Index 0, Histogram, is passed as type 1.
    drawOneVarPlot(*m_calculator->context, appCopyName(), m_firstValues, index + 1);
    showPlot();
    leaveAppViews(*m_calculator->context);
}

void CQuestionResultView::onPlotType2VarChanged(int index)
{
    TCurrentCalculator current(m_calculator);
    if (!current.ok())
        return;
    // The same order of steps as for one variable; Cubic, at index 8, is passed as type 9.
    drawTwoVarPlot(*m_calculator->context, appCopyName(), m_firstValues, m_secondValues, index + 1);
    showPlot();
    leaveAppViews(*m_calculator->context);
}

// An empty result means there is something to send. Missing answers are tested first, since they
// also leave the value list empty and would get the less exact reason.
QString CQuestionResultView::nothingToSend() const
{
    if (m_answers.empty())
        return QStringLiteral("no calculator has answered it yet");
    if (m_firstValues.isEmpty())
        return QStringLiteral("none of its answers holds a value");
    return QString();
}

void CQuestionResultView::onSendToClass()
{
    buildAssignments();
    const QString why = nothingToSend();
    if (!why.isEmpty()) {
        const QString question = QString::number(m_number);
        // The three texts are filled in by one arg call, so a poll name that contains %3 is not
        // taken for a placeholder.
        emit statusMessage(QStringLiteral("Question %1 of %2 was not sent: %3").arg(question, m_pollName, why), 0);
        return;
    }
    if (statisticsClass() == 0)
        sendList();
    else
        sendApp();
    emit statusMessage(trSid("Done", 2464), kDoneMs);
}

void CQuestionResultView::sendList()
{
    // Reduces the question number to a single digit: 3 stays 3 and 10 becomes 0. Adding 10 keeps a
    // negative number in range, so -3 gives 7.
    const int n = ((m_number % 10) + 10) % 10;
    CCalcTreeModelItem *lists = m_calculator ? m_calculator->group(GroupList) : nullptr;
    {
        // The inner block ends this object's scope once the list is stored, before the sending
        // starts.
        TCurrentCalculator current(m_calculator);
        if (!current.ok() || !storeAnswerListVar(n, m_firstValues))
            return;
    }
    if (m_sending.sender && lists)
        m_sending.sender->sendOneListToClass(lists, n);
}

void CQuestionResultView::sendApp()
{
    TCurrentCalculator current(m_calculator);
    if (!current.ok())
        return;
    CApp *copy = startAppCopy(appCopyName());
    if (!copy)
        return;
    // The columns are stored after the copy has started and before it is sent, so it goes out with
    // the current answers.
    storeAnswerColumn(columnName(m_kind, m_number, 1), m_firstValues);
    if (statisticsClass() == 2)
        storeAnswerColumn(columnName(m_kind, m_number, 2), m_secondValues);
    if (!m_sending.connected)
        return;
    QStringList targets;
    m_sending.connected->targetCalculators(targets);
    // The local calculator already has the copy, so it is taken off the target list; if that
    // leaves no target, nothing is sent.
    targets.removeAll(QString::fromLatin1(LocalCalculatorId));
    if (!targets.isEmpty())
        m_sending.connected->sendApp(copy, targets);
}
