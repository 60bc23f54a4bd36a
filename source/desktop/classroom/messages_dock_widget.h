// CMessagesDockWidget is the classroom chat of the main window: it lists the
// chat texts that calculators send, and sends the text the teacher types to
// the calculators of the class, one after the other, while the main
// window's progress bar counts them.
#pragma once

#include <QDockWidget>
#include <QPointer>

class CLindekApp;
class QLineEdit;
class QPushButton;
class QTextEdit;

class CMessagesDockWidget : public QDockWidget {
    Q_OBJECT
public:
    // The text is sent through the parent when it is the main window.
    explicit CMessagesDockWidget(const QString &title, QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // One line: the sender in bold, ": ", the text; an empty sender is the
    // teacher, shown as ">". Both are shown as they are, never as markup.
    void appendMessage(const QString &sender, const QString &text);
    // Sending is possible while count (the connected calculators) is above 0.
    void setSendEnabled(int count);
    // The send button reads "Send to class" followed by the suffix.
    void setTargetText(const QString &suffix);
    // The send button's text in the desktop's language.
    void retranslate();

    QTextEdit *messageList() const { return m_messageList; }
    QLineEdit *inputLine() const { return m_inputLine; }
    QPushButton *sendButton() const { return m_sendButton; }

public slots:
    // Shows the typed text as the teacher's, empties the input and sends the
    // text, empty or not, to every calculator of the class.
    void onSend();

private:
    QTextEdit *m_messageList = nullptr;
    QLineEdit *m_inputLine = nullptr;
    QPushButton *m_sendButton = nullptr;
    QString m_targetSuffix;
    QPointer<CLindekApp> m_app;
};
