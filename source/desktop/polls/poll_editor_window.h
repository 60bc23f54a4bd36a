// CPollQuizEditorWindow: the MDI window in which a teacher writes a poll or
// a quiz of the local calculator: a title, instructions, one to ten
// questions (a CQuestionView each, as tabs) and two form options. It reads
// and writes the poll item's ".vexapoll" file, the record a calculator
// receives when the poll is sent to the class, and every save also writes
// the poll's result file beside it so that the class's answers can be
// collected there.
#pragma once

#include "source/desktop/editors/content_window.h"

#include "Tamsk/home/messages/poll_form_writer.h"

#include <array>
#include <cstdint>

class CQuestionView;
class PollResultRegistry;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTextEdit;

class CPollQuizEditorWindow : public CCalcWindow {
    Q_OBJECT
public:
    CPollQuizEditorWindow();

    // The registry the windows register their result files with (the main
    // window's); without one a window cannot save.
    static void setResultRegistry(PollResultRegistry *registry);

    // Shows the poll file of the item, or writes a new poll with the
    // default texts when there is none that can be read.
    void setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content) override;
    // The labels, options and question titles in the current language.
    void updateTitle() override;

    std::uint32_t pollId() const { return m_pollId; }
    // The poll item's folder, and its file name there: name + ".vexapoll".
    QString pollFolder() const;
    QString pollFileName() const;
    // The poll as the window shows it: its first question-count questions.
    TPollContent pollContent() const;

    // The controls, for the window's tests.
    QLineEdit *titleEdit() const { return m_title; }
    QTextEdit *instructionsEdit() const { return m_instructions; }
    QSpinBox *questionCountBox() const { return m_questionCount; }
    QCheckBox *immediatePopupBox() const { return m_immediatePopup; }
    QCheckBox *sendOnceBox() const { return m_sendOnce; }
    QTabWidget *questionTabs() const { return m_tabs; }
    CQuestionView *questionView(int i) const { return m_views[std::size_t(i)]; }

public slots:
    // Writes the poll file and a new result file; false, with a message,
    // when the poll could not be written.
    bool save() override;
    void onQuestionCountChange(int count);
    void onContentChanged();

private:
    void showPoll(const TPollContent &content);
    QString questionTitle(int i) const;

    std::uint32_t m_pollId = 0;
    QLabel *m_titleLabel;
    QLabel *m_instructionsLabel;
    QLabel *m_questionsLabel;
    QLineEdit *m_title;
    QTextEdit *m_instructions;
    QSpinBox *m_questionCount;
    QCheckBox *m_immediatePopup;
    QCheckBox *m_sendOnce;
    QTabWidget *m_tabs;
    std::array<CQuestionView *, PollMaxQuestions> m_views{};
};
