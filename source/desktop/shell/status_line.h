// CStatusLine is the main window's status bar. A message that does not fit
// the line's width ends in an ellipsis instead of being cut at the window's
// edge, and the whole message is the line's tool tip, so that a long text
// can always be read in full. currentMessage() stays the message as given.
#pragma once

#include <QStatusBar>

class CStatusLine : public QStatusBar {
public:
    explicit CStatusLine(QWidget *parent = nullptr);

    // The message as the line shows it at its present width.
    QString shownMessage() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the message is drawn: left of the visible permanent widgets
    // and of the size grip.
    QRect messageRect() const;
};
