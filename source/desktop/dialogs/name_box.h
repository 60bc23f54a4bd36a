// NameRenameBox: asks for one name, for the file browser's New and Rename.
#pragma once

#include <QDialog>

class QLineEdit;

class NameRenameBox : public QDialog {
    Q_OBJECT
public:
    NameRenameBox(const QString &text, QWidget *parent);
    // Exactly as typed: no trimming, no check.
    QString text() const;
    QLineEdit *lineEdit() const { return m_edit; }

private:
    QLineEdit *m_edit;
};
