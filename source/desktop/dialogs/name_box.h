// NameRenameBox: asks for one name, for the file browser's New and Rename.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

class NameRenameBox : public QDialog {
    Q_OBJECT
public:
    // What the box says of a typed name: the reason it cannot be used, or
    // else what will be made of it (empty when the name is used as typed).
    struct TNameVerdict {
        QString refusal;
        QString outcome;
    };
    using TNameCheck = std::function<TNameVerdict(const QString &typed)>;

    NameRenameBox(const QString &text, QWidget *parent);
    // Exactly as typed: no trimming, no check.
    QString text() const;
    QLineEdit *lineEdit() const { return m_edit; }
    // The line under the name: the refusal or the outcome of the check.
    QLabel *noteLabel() const { return m_note; }
    // Checked as it is typed; a refused name keeps the box open.
    void setNameCheck(TNameCheck check);

    void done(int result) override;

private:
    void showVerdict();

    QLineEdit *m_edit;
    QLabel *m_note;
    TNameCheck m_check;
};
