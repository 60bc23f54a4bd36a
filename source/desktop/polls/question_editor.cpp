/*
 * Builds the form for one poll question and keeps its rows and buttons in step with the chosen
 * kind. The kind and subtype members are the state that gets saved; the type buttons are set to
 * match them. A click runs a handler that shows the right controls, writes the preset choice texts
 * and updates that state. Loading a question checks the buttons in code, which raises no click, so
 * setKind calls the handlers itself, and the saved texts go in only afterwards because the
 * handlers overwrite them.
 */
#include "source/desktop/polls/question_editor.h"

#include "source/desktop/editors/text_edit.h"
#include "source/desktop/shell/languages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kQuestionTextHeight = 50;
constexpr int kCountWidth = 40;
// The lower end of the count box; the upper end is ChoiceRows, the number of rows built.
constexpr int kMinChoices = 2;
constexpr int kDefaultChoices = 5;

// These values are button group ids and also indexes into m_typeButtons and kTypeTexts, so all
// three must keep one order. TypeNumber to TypeText must also follow the order of the poll kinds,
// because onTypeChange and setKind convert between them by offset.
enum TypeButton { TypeMultipleChoice, TypeNumber, TypePoint, TypeExpression, TypeText, TypeSelection, TypeChoose };
// The order is shared with the button texts in the constructor and the row counts in
// onChoiceChange.
enum ChoiceKindButton { ChoiceAbcde, ChoiceYesNo, ChoiceTrueFalse, ChoiceLikert3, ChoiceLikert5 };
// These values are saved as a Likert question's wording set, so changing their order would change
// the preset that saved polls show.
enum LikertButton { LikertAgreement, LikertConfidence, LikertOccurrence, LikertCustom };

struct TButtonText {
    const char *english;
    int id;
};

// In the order of TypeButton. The text ids have a gap between Text and Selection, so they are
// listed here and not computed from the button id.
constexpr TButtonText kTypeTexts[] = {
    {"Multiple choice", 2476}, {"Number", 2477}, {"Point", 2478}, {"Expression", 2479},
    {"Text", 2480},            {"Selection", 2482}, {"Choose", 2483},
};
constexpr TButtonText kLikertTexts[] = {
    {"Agreement", 2544}, {"Confidence", 2545}, {"Occurrence", 2546}, {"Custom", 2547},
};

QString sid(const char *english, int id) { return trSid(english, id); }

} // namespace

CQuestionView::CQuestionView(QWidget *parent)
    : QWidget(parent),
      m_questionLabel(new QLabel(trSidLabel("Question", 2474))),
      m_typeLabel(new QLabel(trSidLabel("Type", 2473))),
      m_questionText(new CTextEdit),
      m_canGoBack(new QCheckBox(sid("Can go back", 2471))),
      m_answerBox(new QGroupBox(trSidLabel("Answer", 2475))),
      m_typeGroup(new QButtonGroup(this)),
      m_choiceKindGroup(new QButtonGroup(this)),
      m_likertGroup(new QButtonGroup(this)),
      m_choiceKindRow(new QHBoxLayout),
      m_likertRow(new QHBoxLayout),
      m_choiceCount(new QSpinBox)
{
    m_questionText->setMaximumHeight(kQuestionTextHeight);
    m_canGoBack->setChecked(true);

    auto *typeRow = new QHBoxLayout;
    // The loop index becomes the group id, so idClicked hands onTypeChange a TypeButton value
    // directly.
    for (int id = 0; id < int(m_typeButtons.size()); ++id) {
        m_typeButtons[std::size_t(id)] = new QRadioButton(sid(kTypeTexts[id].english, kTypeTexts[id].id));
        m_typeGroup->addButton(m_typeButtons[std::size_t(id)], id);
        typeRow->addWidget(m_typeButtons[std::size_t(id)]);
    }
    typeRow->addStretch();
    m_typeButtons[TypeMultipleChoice]->setChecked(true);

    // Both Likert scales share one translated text; only the number of choices behind it differs.
    const QString likert = sid("Likert Scale", 2488);
    const QString choiceKindTexts[] = {sid("ABCDE", 2481), sid("Yes / No", 2484), sid("True / False", 2485),
                                       likert + QStringLiteral(" (3)"), likert + QStringLiteral(" (5)")};
    for (int id = 0; id < int(m_choiceKindButtons.size()); ++id) {
        m_choiceKindButtons[std::size_t(id)] = new QRadioButton(choiceKindTexts[id]);
        m_choiceKindGroup->addButton(m_choiceKindButtons[std::size_t(id)], id);
        m_choiceKindRow->addWidget(m_choiceKindButtons[std::size_t(id)]);
    }
    m_choiceKindRow->addStretch();
    m_choiceKindButtons[ChoiceAbcde]->setChecked(true);

    for (int id = 0; id < int(m_likertButtons.size()); ++id) {
        m_likertButtons[std::size_t(id)] = new QRadioButton(sid(kLikertTexts[id].english, kLikertTexts[id].id));
        m_likertGroup->addButton(m_likertButtons[std::size_t(id)], id);
        m_likertRow->addWidget(m_likertButtons[std::size_t(id)]);
        // The presets stay hidden until a Likert scale is picked.
        m_likertButtons[std::size_t(id)]->hide();
    }
    m_likertRow->addStretch();
    m_likertButtons[LikertAgreement]->setChecked(true);

    // The upper limit keeps the count within the rows that exist, so code that loops up to the
    // count stays inside the arrays.
    m_choiceCount->setRange(kMinChoices, ChoiceRows);
    m_choiceCount->setValue(kDefaultChoices);
    m_choiceCount->setMaximumWidth(kCountWidth);
    m_choiceCount->hide();

    auto *answerGrid = new QGridLayout(m_answerBox);
    answerGrid->addWidget(m_choiceCount, 0, 1);
    // All ten rows are made once and later only shown or hidden. Grid row 0 belongs to the count
    // box, so choice i sits in grid row i + 1.
    for (int i = 0; i < ChoiceRows; ++i) {
        m_markers[std::size_t(i)] = new QRadioButton;
        // The marker only pictures an answer button beside the text; being disabled, it cannot be
        // clicked.
        m_markers[std::size_t(i)]->setEnabled(false);
        m_choiceTexts[std::size_t(i)] = new QLineEdit;
        answerGrid->addWidget(m_markers[std::size_t(i)], i + 1, 0);
        answerGrid->addWidget(m_choiceTexts[std::size_t(i)], i + 1, 1);
    }

    auto *grid = new QGridLayout;
    grid->addWidget(m_questionLabel, 0, 0, Qt::AlignTop);
    grid->addWidget(m_questionText, 0, 1, 1, 2);
    auto *backRow = new QHBoxLayout;
    backRow->addWidget(m_canGoBack);
    backRow->addStretch();
    grid->addLayout(backRow, 1, 1);
    grid->addWidget(m_typeLabel, 2, 0);
    grid->addLayout(typeRow, 2, 1);
    grid->addLayout(m_choiceKindRow, 3, 1);
    grid->addLayout(m_likertRow, 4, 1);
    auto *answerRow = new QHBoxLayout;
    answerRow->addWidget(m_answerBox);
    answerRow->addStretch();
    auto *box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addLayout(answerRow);
    box->addStretch();
    // The widget follows its size hint, so it grows and shrinks as rows and button lines appear
    // and disappear.
    box->setSizeConstraint(QLayout::SetFixedSize);

    // A new question: Multiple choice with the ABCDE texts, announced to no one.
    onChoiceChange(ChoiceAbcde);

    // idClicked comes from user clicks only, not from setChecked, so code that checks one of these
    // buttons must call the handler too.
    connect(m_typeGroup, &QButtonGroup::idClicked, this, &CQuestionView::onTypeChange);
    connect(m_choiceKindGroup, &QButtonGroup::idClicked, this, &CQuestionView::onChoiceChange);
    connect(m_likertGroup, &QButtonGroup::idClicked, this, &CQuestionView::onLikertTypeChange);
    // Unlike the button groups, the count box and the text fields also signal when code changes
    // them, so loading a question raises contentChanged as well.
    connect(m_choiceCount, &QSpinBox::valueChanged, this, &CQuestionView::onChoiceCountChange);
    connect(m_questionText, &QTextEdit::textChanged, this, &CQuestionView::onContentChanged);
    connect(m_canGoBack, &QCheckBox::stateChanged, this, &CQuestionView::onContentChanged);
    for (QLineEdit *edit : m_choiceTexts)
        connect(edit, &QLineEdit::textChanged, this, &CQuestionView::onContentChanged);
}

QString CQuestionView::questionText() const { return m_questionText->toPlainText(); }
void CQuestionView::setQuestionText(const QString &text) { m_questionText->setPlainText(text); }

// An index outside the ten rows gives an empty text; the setter ignores such an index.
QString CQuestionView::choiceText(int i) const
{
    return i >= 0 && i < ChoiceRows ? m_choiceTexts[std::size_t(i)]->text() : QString();
}

void CQuestionView::setChoiceText(int i, const QString &text)
{
    if (i >= 0 && i < ChoiceRows)
        m_choiceTexts[std::size_t(i)]->setText(text);
}

bool CQuestionView::canGoBack() const { return m_canGoBack->isChecked(); }
void CQuestionView::setCanGoBack(bool on) { m_canGoBack->setChecked(on); }

// Follows m_kind and not the rows on screen. The kinds answered without choices give 0, so
// pollQuestion writes no choice texts for them even though the hidden rows may still hold some.
int CQuestionView::choiceCount() const
{
    switch (m_kind) {
    case PollKindMultipleChoice: case PollKindLikertScale5: return 5;
    case PollKindYesNo: case PollKindTrueFalse: return 2;
    case PollKindLikertScale3: return 3;
    case PollKindSelection: case PollKindChoose: return m_choiceCount->value();
    default: return 0;
    }
}

// Shows the first n rows. Hidden rows keep their texts, so lowering the count from 5 to 3 and
// raising it again brings the old fourth and fifth texts back.
void CQuestionView::setChoiceRowsVisible(bool visible, int n)
{
    for (int i = 0; i < ChoiceRows; ++i) {
        const bool shown = visible && i < n;
        m_markers[std::size_t(i)]->setVisible(shown);
        m_choiceTexts[std::size_t(i)]->setVisible(shown);
    }
}

void CQuestionView::setLikertButtonsVisible(bool visible)
{
    for (QRadioButton *button : m_likertButtons)
        button->setVisible(visible);
}

void CQuestionView::setChoiceKindButtonsVisible(bool visible)
{
    for (QRadioButton *button : m_choiceKindButtons)
        button->setVisible(visible);
}

// Switches every part of the answer area together, the Likert presets included. A caller that
// wants only some of them has to hide the rest after this call, not before.
void CQuestionView::setAnswerAreaVisible(bool visible, int n)
{
    setChoiceKindButtonsVisible(visible);
    setLikertButtonsVisible(visible);
    m_answerBox->setVisible(visible);
    setChoiceRowsVisible(visible, n);
}

// Fills rows from the top and leaves those past the end of the list as they were. The list must
// not be longer than ChoiceRows, as the index is not checked.
void CQuestionView::writeRows(std::initializer_list<QString> texts)
{
    int i = 0;
    for (const QString &text : texts)
        m_choiceTexts[std::size_t(i++)]->setText(text);
}

// n must not exceed ChoiceRows.
void CQuestionView::emptyRows(int n)
{
    for (int i = 0; i < n; ++i)
        m_choiceTexts[std::size_t(i)]->clear();
}

void CQuestionView::onTypeChange(int id)
{
    emit contentChanged();
    switch (id) {
    case TypeMultipleChoice:
        setAnswerAreaVisible(true, kDefaultChoices);
        setLikertButtonsVisible(false);
        m_choiceCount->hide();
        m_kind = PollKindMultipleChoice;
        break;
    case TypeNumber: case TypePoint: case TypeExpression: case TypeText:
        setAnswerAreaVisible(false, 0);
        m_choiceCount->hide();
        // The four kinds follow each other like their buttons, so the offset carries over:
        // TypeExpression is 3, two past TypeNumber, and gives PollKindNumber + 2.
        m_kind = PollKindNumber + (id - TypeNumber);
        break;
    case TypeSelection: case TypeChoose: {
        m_choiceCount->show();
        setAnswerAreaVisible(true, m_choiceCount->value());
        // setAnswerAreaVisible has just shown both button lines, and neither applies to a question
        // with free choices.
        setLikertButtonsVisible(false);
        setChoiceKindButtonsVisible(false);
        const QString stem = id == TypeSelection ? sid("Selection", 2549) : sid("Choice", 2548);
        // All ten rows get a numbered text, not just the visible ones, so raising the count from 5
        // to 6 uncovers a row that already reads Selection6 or Choice6.
        for (int i = 0; i < ChoiceRows; ++i)
            m_choiceTexts[std::size_t(i)]->setText(stem + QString::number(i + 1));
        m_kind = id == TypeSelection ? PollKindSelection : PollKindChoose;
        // The count is the subtype from the start, not only once changed.
        m_subtype = m_choiceCount->value();
        break;
    }
    default: break;
    }
}

// Applies a multiple-choice preset: its row count, its texts and its kind. An id outside the five
// presets changes none of these.
void CQuestionView::onChoiceChange(int id)
{
    emit contentChanged();
    // Row counts in the order of ChoiceKindButton.
    const int rows[] = {5, 2, 2, 3, 5};
    if (id < 0 || id >= int(std::size(rows)))
        return;
    setChoiceKindButtonsVisible(true);
    m_answerBox->setVisible(true);
    setChoiceRowsVisible(true, rows[id]);
    const bool likert = id == ChoiceLikert3 || id == ChoiceLikert5;
    setLikertButtonsVisible(likert);
    switch (id) {
    case ChoiceAbcde:
        // The trailing space lets the user type the choice straight after its letter.
        writeRows({sid("A:", 2523) + QLatin1Char(' '), sid("B:", 2524) + QLatin1Char(' '),
                   sid("C:", 2525) + QLatin1Char(' '), sid("D:", 2526) + QLatin1Char(' '),
                   sid("E:", 2527) + QLatin1Char(' ')});
        m_kind = PollKindMultipleChoice;
        break;
    case ChoiceYesNo:
        writeRows({sid("Yes", 2528), sid("No", 2529)});
        m_kind = PollKindYesNo;
        break;
    case ChoiceTrueFalse:
        writeRows({sid("True", 2531), sid("False", 2532)});
        m_kind = PollKindTrueFalse;
        break;
    default:
        // Picking a scale starts it at Agreement. The call below writes the texts and sets the
        // subtype, and it finds the scale from the checked button, so that button must be checked
        // before this point.
        m_likertButtons[LikertAgreement]->setChecked(true);
        onLikertTypeChange(LikertAgreement);
        m_kind = id == ChoiceLikert3 ? PollKindLikertScale3 : PollKindLikertScale5;
        break;
    }
}

void CQuestionView::onLikertTypeChange(int id)
{
    emit contentChanged();
    m_subtype = id;
    // The scale is read from the buttons because m_kind may still hold the previous kind:
    // onChoiceChange sets it only after this call.
    const bool three = m_choiceKindButtons[ChoiceLikert3]->isChecked();
    const bool five = m_choiceKindButtons[ChoiceLikert5]->isChecked();
    // Custom has no texts of its own, so the user gets empty rows. Five covers the larger scale;
    // for Confidence the used rows are filled again below.
    if (id == LikertConfidence || id == LikertCustom)
        emptyRows(5);
    // Without a scale there is no row count to write texts for; the subtype has been stored all
    // the same.
    if (!three && !five)
        return;
    switch (id) {
    case LikertAgreement:
        if (three)
            writeRows({sid("Agree", 2530), sid("Neutral", 2537), sid("Disagree", 2536)});
        else
            writeRows({sid("Strongly agree", 2538), sid("Agree", 2530), sid("Neutral", 2537), sid("Disagree", 2536),
                       sid("Strongly disagree", 2539)});
        break;
    case LikertConfidence:
        if (three)
            writeRows({sid("100% confident", 2541), QStringLiteral("50%"), sid("Not confident", 2540)});
        else
            writeRows({sid("100% confident", 2541), QStringLiteral("75%"), QStringLiteral("50%"),
                       QStringLiteral("25%"), sid("Not confident", 2540)});
        break;
    case LikertOccurrence:
        if (three)
            writeRows({sid("Always", 2533), sid("Sometimes", 2534), sid("Never", 2535)});
        else
            writeRows({sid("Always", 2533), sid("Often", 2542), sid("Sometimes", 2534), sid("Rarely", 2543),
                       sid("Never", 2535)});
        break;
    default: break;
    }
}

// Runs for a user's change and for setValue, but not when the value stays the same. That is why
// onTypeChange stores the count as the subtype itself.
void CQuestionView::onChoiceCountChange(int count)
{
    setChoiceRowsVisible(true, count);
    m_subtype = count;
    emit contentChanged();
}

// Takes no argument, so signals with different parameters can all be connected to it.
void CQuestionView::onContentChanged() { emit contentChanged(); }

// Leaves the kind's preset texts in the rows, or none for a custom Likert question, so saved
// choice texts have to be set after this call.
void CQuestionView::setKind(int kind, int subtype)
{
    m_kind = kind;
    m_subtype = subtype;
    switch (kind) {
    case PollKindMultipleChoice:
        m_typeButtons[TypeMultipleChoice]->setChecked(true);
        m_choiceKindButtons[ChoiceAbcde]->setChecked(true);
        // The type handler comes first because it resets the kind to plain multiple choice and
        // shows five rows; the preset's handler then sets the final kind, rows and texts. The Yes
        // / No and True / False case depends on the same order.
        onTypeChange(TypeMultipleChoice);
        onChoiceChange(ChoiceAbcde);
        break;
    case PollKindNumber: case PollKindPoint: case PollKindExpression: case PollKindText:
        // The reverse of the offset in onTypeChange: the kind three past PollKindNumber checks
        // button 1 + 3, which is TypeText.
        m_typeButtons[std::size_t(TypeNumber + kind - PollKindNumber)]->setChecked(true);
        emit contentChanged();
        setAnswerAreaVisible(false, 0);
        m_choiceCount->hide();
        break;
    case PollKindYesNo: case PollKindTrueFalse: {
        const int button = kind == PollKindYesNo ? ChoiceYesNo : ChoiceTrueFalse;
        m_typeButtons[TypeMultipleChoice]->setChecked(true);
        m_choiceKindButtons[std::size_t(button)]->setChecked(true);
        onTypeChange(TypeMultipleChoice);
        onChoiceChange(button);
        break;
    }
    case PollKindLikertScale3: case PollKindLikertScale5: {
        const bool three = kind == PollKindLikertScale3;
        m_typeButtons[TypeMultipleChoice]->setChecked(true);
        m_choiceKindButtons[three ? ChoiceLikert3 : ChoiceLikert5]->setChecked(true);
        // onChoiceChange is not used here, as it would put the preset back to Agreement. The steps
        // below do its work with the saved preset instead.
        onTypeChange(TypeMultipleChoice);
        emit contentChanged();
        setAnswerAreaVisible(true, three ? 3 : 5);
        // A saved Likert question keeps its preset.
        const int preset = subtype >= LikertAgreement && subtype <= LikertCustom ? subtype : LikertAgreement;
        // The preset is now between 0 and 3 and fits the four buttons: a saved 7 has become 0,
        // Agreement.
        m_likertButtons[std::size_t(preset)]->setChecked(true);
        // onTypeChange has set the kind to plain multiple choice, so the Likert kind is put back.
        m_kind = kind;
        onLikertTypeChange(preset);
        break;
    }
    case PollKindSelection: case PollKindChoose: {
        const bool selection = kind == PollKindSelection;
        m_typeButtons[selection ? TypeSelection : TypeChoose]->setChecked(true);
        // The box limits the value to its range, so a subtype of 0 becomes 2 and 12 becomes 10. It
        // must be set before onTypeChange, which reads the box for the visible rows and the final
        // subtype.
        m_choiceCount->setValue(subtype);
        onTypeChange(selection ? TypeSelection : TypeChoose);
        break;
    }
    default: break;
    }
}

TPollQuestion CQuestionView::pollQuestion() const
{
    TPollQuestion q;
    q.kind = static_cast<TPollQuestionKind>(m_kind);
    q.text = questionText().toStdU16String();
    q.canGoBack = canGoBack();
    // Only Likert questions store their subtype. For Selection and Choose it is the choice count,
    // which the length of the choices list already carries.
    if (m_kind == PollKindLikertScale3 || m_kind == PollKindLikertScale5)
        q.wordingSet = static_cast<std::uint8_t>(m_subtype);
    const int n = choiceCount();
    for (int i = 0; i < n; ++i)
        q.choices.push_back(choiceText(i).toStdU16String());
    return q;
}

void CQuestionView::showPollQuestion(const TPollQuestion &question)
{
    int subtype = 0;
    if (question.kind == PollKindLikertScale3 || question.kind == PollKindLikertScale5)
        subtype = question.wordingSet;
    else if (question.kind == PollKindSelection || question.kind == PollKindChoose)
        subtype = int(question.choices.size());
    // Must come before the choice texts are set, because it fills the rows with presets that the
    // saved texts then replace.
    setKind(question.kind, subtype);
    setQuestionText(QString::fromStdU16String(question.text));
    setCanGoBack(question.canGoBack);
    // Choices past the tenth have no row and are not shown.
    for (int i = 0; i < int(question.choices.size()) && i < ChoiceRows; ++i)
        setChoiceText(i, QString::fromStdU16String(question.choices[std::size_t(i)]));
}
