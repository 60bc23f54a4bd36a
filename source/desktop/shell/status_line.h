// CStatusLine is the main window's status bar. A message that does not fit
// the line's width shows as its longest beginning that ends where a
// sentence or a clause ends and fits (the outcome comes first, its details
// after), else cut with an ellipsis; the whole message is the line's tool
// tip, so that a long text can always be read in full. currentMessage()
// stays the message as given.
// A report of how an action ended is kept: a status tip (the pointer over
// a button or a menu entry) shows over it, and when the tip goes the report
// is back, until the next report replaces it or its own time is over.
#pragma once

#include <QDeadlineTimer>
#include <QStatusBar>

class CStatusLine : public QStatusBar {
public:
    explicit CStatusLine(QWidget *parent = nullptr);

    // The message as the line shows it at its present width.
    QString shownMessage() const;
    // Shows the report and keeps it: for good with 0 ms, else for that
    // long.
    void showReport(const QString &text, int timeoutMs);
    // Shows a status tip; an empty one (the pointer left) brings the kept
    // report back, or empties the line when there is none.
    void showTip(const QString &tip);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the message is drawn: left of the visible permanent widgets
    // and of the size grip.
    QRect messageRect() const;

    QString m_report;
    QDeadlineTimer m_reportEnds;
};
