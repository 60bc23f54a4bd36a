// CQuestionResultView: one question of a poll's results. It shows the
// question's text, one table row per answering calculator and, for the
// questions whose answers can be counted, the plot that the calculator's
// own statistics app draws of them, with the plot or fit type, the
// assignment that gave the answers to the app and "Send to class". The
// answers reach the firmware as list objects, never as command text.
// Without answers, or without a value to plot, the view says so in place
// of the table or the plot, and "Send to class" sends nothing and says why.
#pragma once

#include "source/desktop/polls/answer_statistics.h"

#include <QString>
#include <QWidget>

class CCalcGridModel;
class CCalcGridView;
class CCalcScreenView;
class CCalcTreeModel;
class CCalcTreeModelItem;
class CClassSender;
class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;

// Where the results send to the class: the class sender (lists) and the
// connected model (its targets and the app messages). None: nothing sent.
struct TResultSending {
    CClassSender *sender = nullptr;
    CCalcTreeModel *connected = nullptr;
};

class CQuestionResultView : public QWidget {
    Q_OBJECT
public:
    CQuestionResultView();
    ~CQuestionResultView() override;
    CQuestionResultView(const CQuestionResultView &) = delete;
    CQuestionResultView &operator=(const CQuestionResultView &) = delete;

    void setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *results, int kind, int number);
    void setAnswers(const TPollAnswers &answers);
    void setTargetText(const QString &text);
    void setQuestionText(const QString &text);
    void setTitle(const QString &title) { m_title = title; }
    void setSending(const TResultSending &sending) { m_sending = sending; }

    const QString &title() const { return m_title; }
    int kind() const { return m_kind; }
    int number() const { return m_number; }
    int statisticsClass() const { return statisticsClassOf(m_kind); }
    QString appCopyName() const { return ::appCopyName(m_pollName, m_number); }
    // The first and second assignments as shown ("D1:= {3,5,5}").
    const QString &firstAssignment() const { return m_firstAssignment; }
    const QString &secondAssignment() const { return m_secondAssignment; }
    QTextEdit *questionText() const { return m_questionText; }
    QTextEdit *assignmentView() const { return m_assignment; }
    QPushButton *sendButton() const { return m_sendButton; }
    CCalcGridModel *gridModel() const { return m_gridModel; }
    CCalcScreenView *plotView() const { return m_plot; }
    QComboBox *oneVarType() const { return m_oneVarType; }
    QComboBox *twoVarType() const { return m_twoVarType; }

signals:
    void statusMessage(const QString &text, int timeoutMs);

public slots:
    void onPlotType1VarChanged(int index);
    void onPlotType2VarChanged(int index);
    void onSendToClass();

private:
    QWidget *buildAnswersPanel();
    QWidget *buildPlotPanel();
    void buildAssignments();
    void showPlot();
    void sendList();
    void sendApp();
    // Why nothing of the question can be sent; empty when its values can.
    QString nothingToSend() const;

    QTextEdit *m_questionText = nullptr;
    QString m_title;
    QString m_pollName;
    int m_kind = 0;
    int m_number = 1;
    QPushButton *m_sendButton = nullptr;
    QLabel *m_notice = nullptr;
    QTextEdit *m_assignment = nullptr;
    CCalcGridView *m_gridView = nullptr;
    CCalcGridModel *m_gridModel = nullptr;
    CCalcScreenView *m_plot = nullptr;
    QComboBox *m_oneVarType = nullptr;
    QComboBox *m_twoVarType = nullptr;
    CCalcTreeModelItem *m_calculator = nullptr;
    CCalcTreeModelItem *m_results = nullptr;
    TPollAnswers m_answers;
    QStringList m_firstValues;
    QStringList m_secondValues;
    QString m_firstAssignment;
    QString m_secondAssignment;
    TResultSending m_sending;
};
