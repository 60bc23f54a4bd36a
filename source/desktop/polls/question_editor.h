// CQuestionView: edits one question of a poll or quiz: its text, the kind
// of answer (a multiple-choice preset, a number, a point, an expression, a
// text, a selection of several choices or a choice of one), the choice
// texts and whether a student may go back to it. The poll editor window
// holds ten of them, one per possible question, and writes the kind and
// subtype they keep into the poll record. Every edit is reported with
// contentChanged().
#pragma once

#include "Tamsk/home/messages/poll_form_writer.h"

#include <QString>
#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTextEdit;

class CQuestionView : public QWidget {
    Q_OBJECT
public:
    static constexpr int ChoiceRows = 10;

    explicit CQuestionView(QWidget *parent = nullptr);

    QString questionText() const;
    void setQuestionText(const QString &text);
    QString choiceText(int i) const;
    void setChoiceText(int i, const QString &text);
    bool canGoBack() const;
    void setCanGoBack(bool on);
    int kind() const { return m_kind; }
    int subtype() const { return m_subtype; }
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    // The number of choice texts that belong to the question: 5 for
    // kinds 1 and 9, 2 for 6 and 7, 3 for 8, the choice count for 10 and
    // 11, 0 for the others.
    int choiceCount() const;
    // Shows a saved question's kind: the buttons, rows and presets of the
    // kind; a Likert question keeps its preset, a Selection or Choose
    // question takes the subtype as its choice count.
    void setKind(int kind, int subtype);

    // The question as the poll record holds it, and back.
    TPollQuestion pollQuestion() const;
    void showPollQuestion(const TPollQuestion &question);

    // The controls, for the editor's tests.
    QRadioButton *typeButton(int id) const { return m_typeButtons[std::size_t(id)]; }
    QRadioButton *choiceKindButton(int id) const { return m_choiceKindButtons[std::size_t(id)]; }
    QRadioButton *likertButton(int id) const { return m_likertButtons[std::size_t(id)]; }
    QSpinBox *choiceCountBox() const { return m_choiceCount; }
    QGroupBox *answerBox() const { return m_answerBox; }
    QLineEdit *choiceEdit(int i) const { return m_choiceTexts[std::size_t(i)]; }

signals:
    void contentChanged();

public slots:
    void onTypeChange(int id);
    void onChoiceChange(int id);
    void onLikertTypeChange(int id);
    void onChoiceCountChange(int count);
    void onContentChanged();

private:
    void setChoiceRowsVisible(bool visible, int n);
    void setLikertButtonsVisible(bool visible);
    void setChoiceKindButtonsVisible(bool visible);
    void setAnswerAreaVisible(bool visible, int n);
    void writeRows(std::initializer_list<QString> texts);
    void emptyRows(int n);

    QLabel *m_questionLabel;
    QLabel *m_typeLabel;
    QTextEdit *m_questionText;
    QString m_title;
    int m_kind = 0;
    int m_subtype = 0;
    QCheckBox *m_canGoBack;
    QGroupBox *m_answerBox;
    QButtonGroup *m_typeGroup;
    QButtonGroup *m_choiceKindGroup;
    QButtonGroup *m_likertGroup;
    std::array<QRadioButton *, 7> m_typeButtons{};
    std::array<QRadioButton *, 5> m_choiceKindButtons{};
    std::array<QRadioButton *, 4> m_likertButtons{};
    QHBoxLayout *m_choiceKindRow;
    QHBoxLayout *m_likertRow;
    QSpinBox *m_choiceCount;
    std::array<QRadioButton *, ChoiceRows> m_markers{};
    std::array<QLineEdit *, ChoiceRows> m_choiceTexts{};
};
