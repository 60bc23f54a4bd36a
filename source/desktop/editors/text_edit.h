// CTextEdit is the text edit every editable text of the desktop derives
// from or is: it pastes and takes drops only from data that holds a
// format. A clipboard that nobody owns (nothing copied yet on the display)
// answers with data that holds none, which Qt's own text control does not
// survive; such a paste, by key, menu, middle button or drop, does nothing.
#pragma once

#include <QTextEdit>

class QMimeData;

class CTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit CTextEdit(QWidget *parent = nullptr) : QTextEdit(parent) {}

    // The data holds something to paste: it is there and names a format.
    static bool holdsData(const QMimeData *source);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};
