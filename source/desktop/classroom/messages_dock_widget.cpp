/*
 * Shows the class chat in a dock and sends typed messages to the calculators the main window's
 * content model names as targets. The button and the Return key both run onSend, which checks the
 * text and targets, shows the message in the list and then queues it for one calculator after
 * another. The button's state and label suffix are set from outside. Under a parent that is not
 * the main window m_app is null, and a message is only shown here.
 */
#include "source/desktop/classroom/messages_dock_widget.h"

#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "source/device/protocol/calc_protocol.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The oldest messages go beyond this many: a chatty class must not fill
// the memory over a long lesson.
constexpr int kMaxShownMessages = 2000;

} // namespace

CMessagesDockWidget::CMessagesDockWidget(const QString &title, QWidget *parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags), m_app(qobject_cast<CLindekApp *>(parent))
{
    auto *content = new QWidget(this);
    m_messageList = new QTextEdit(content);
    m_messageList->setObjectName(QStringLiteral("messageList"));
    m_messageList->setReadOnly(true);
    m_messageList->document()->setMaximumBlockCount(kMaxShownMessages);
    m_inputLine = new QLineEdit(content);
    m_inputLine->setObjectName(QStringLiteral("messageInput"));
    m_sendButton = new QPushButton(content);
    m_sendButton->setObjectName(QStringLiteral("sendToClass"));
    // Stays off until setSendEnabled reports a calculator. The Return key is not held back by
    // this, which is why onSend checks the targets itself.
    m_sendButton->setEnabled(false);

    auto *row = new QHBoxLayout;
    row->addWidget(m_inputLine);
    row->addWidget(m_sendButton);
    auto *column = new QVBoxLayout(content);
    column->addWidget(m_messageList);
    column->addLayout(row);
    // The layout has to be in place before setWidget, or QDockWidget may not show the content.
    setWidget(content);
    retranslate();

    connect(m_sendButton, &QPushButton::clicked, this, &CMessagesDockWidget::onSend);
    connect(m_inputLine, &QLineEdit::returnPressed, this, &CMessagesDockWidget::onSend);
}

void CMessagesDockWidget::appendMessage(const QString &sender, const QString &text)
{
    // A ">" marks a message written here, not received from a calculator.
    const QString from = sender.isEmpty() ? QStringLiteral(">") : sender;
    // Names and texts come from calculators: markup in them is shown, not run.
    m_messageList->append(QStringLiteral("<b>%1</b>: %2\r\n").arg(from.toHtmlEscaped(), text.toHtmlEscaped()));
}

void CMessagesDockWidget::setSendEnabled(int count) { m_sendButton->setEnabled(count > 0); }

void CMessagesDockWidget::setTargetText(const QString &suffix)
{
    // Kept as a member so that a later retranslate can rebuild the label with the suffix still on
    // it.
    m_targetSuffix = suffix;
    retranslate();
}

void CMessagesDockWidget::retranslate() { m_sendButton->setText(trSid("Send to class", 2054) + m_targetSuffix); }

void CMessagesDockWidget::onSend()
{
    // Trimming serves only the emptiness check below; the text is sent with its spaces as typed.
    const QString text = m_inputLine->text();
    QStringList targets;
    if (m_app)
        m_app->contentModel()->targetCalculators(targets);
    // A message of nothing tells the class nothing; the line keeps what
    // it holds.
    const QString refusal = text.trimmed().isEmpty() ? QStringLiteral("Nothing was sent: type a message first")
                            : m_app && targets.isEmpty() ? QStringLiteral("Nothing was sent: no calculator is connected")
                                                         : QString();
    // Empty text is reported before missing targets. Without a main window the target check is
    // left out, since the list is then always empty.
    if (!refusal.isEmpty()) {
        if (m_app)
            m_app->showStatusMessage(refusal, 0);
        return;
    }
    // Cleared only once nothing can refuse the message; the text was copied above.
    m_inputLine->clear();
    if (!m_app) {
        appendMessage(QString(), text);
        return;
    }
    // The chat shows it as the teacher's, with to whom it went, as the
    // monitor's Send Message does.
    const QString to = readableNames(m_app->contentModel()->calculatorNames(targets));
    appendMessage(QStringLiteral("> to %1").arg(to), text);
    QProgressBar *bar = m_app->progressBar();
    // The steps below count from 1, so three targets give 1, 2, 3 and end at this maximum.
    bar->setMaximum(int(targets.size()));
    const std::u16string units = text.toStdU16String();
    int step = 0;
    for (const QString &id : targets) {
        if (Calc_protocol *link = m_app->protocol())
            link->send_chat_message(id.toStdString(), units);
        m_app->setProgress(++step);
    }
    bar->hide();
    m_app->showStatusMessage(QStringLiteral("Message sent to %1").arg(to), 0);
}
