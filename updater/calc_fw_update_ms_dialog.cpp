#include "updater/calc_fw_update_ms_dialog.h"

#include "updater/string_table.h"
#include "updater/updater_texts.h"
#include "updater/update_thread.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kMaxRetries = 5;
constexpr int kStartPauseMs = 3000;  // the calculator is still switching to update mode
constexpr int kRetryPauseMs = 2000;

QLabel *newLine(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Folder and file names come from outside: never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

CCalcFWUpdateMSDialog::CCalcFWUpdateMSDialog(const QString &folder, int language,
                                             const UpdateDiskSystem &system, QWidget *parent)
    : QDialog(parent), m_system(system)
{
    m_language = language == -1 ? languageFromLocale() : language;
    m_folder = folder;
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                   QStringLiteral("/Vexa Linkdesk") + QLatin1Char('/') + textById(2497, "Firmware");

    m_thread = new CUpdateThread(
        m_system, [this](int percent) { emit updateProgress(percent); },
        [this](const char *text) { emit updateMessage(QFile::decodeName(text)); }, this);
    m_line1 = newLine("line1", this);
    m_line2 = newLine("line2", this);
    m_line3 = newLine("line3", this);
    m_line4 = newLine("line4", this);
    m_monitor = new QTimer(this);
    m_cancel = new QPushButton(textById(5, "Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 100);

    setWindowTitle(textById(2468, "Firmware update"));
    setFixedWidth(500);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_line1);
    layout->addWidget(m_line2);
    layout->addWidget(m_line3);
    layout->addWidget(m_line4);
    layout->addWidget(m_progress);
    layout->addStretch();
    layout->addSpacing(10);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    m_progress->setVisible(true);

    connect(m_monitor, &QTimer::timeout, this, &CCalcFWUpdateMSDialog::onMonitorTimer);
    connect(m_cancel, &QPushButton::clicked, this, &CCalcFWUpdateMSDialog::onCancel);
    connect(this, &CCalcFWUpdateMSDialog::updateProgress, this,
            &CCalcFWUpdateMSDialog::onUpdateProgress);
    connect(this, &CCalcFWUpdateMSDialog::updateMessage, this,
            &CCalcFWUpdateMSDialog::onUpdateMessage);

    m_system.sleepMs(kStartPauseMs);
}

CCalcFWUpdateMSDialog::~CCalcFWUpdateMSDialog()
{
    // The writer must be done before the end command goes out.
    m_thread->wait();
    abortUpdate();
}

QString CCalcFWUpdateMSDialog::textById(int id, const char *literal) const
{
    // A language the table does not have reads as English.
    const bool known = m_language >= 1 && m_language <= kLanguageCount;
    const QString text = lookupSid(known ? m_language : 1, id);
    return text.isEmpty() ? QString::fromLatin1(literal) : text;
}

void CCalcFWUpdateMSDialog::startUpdate()
{
    m_files = selectPackageFiles(m_folder);
    if (m_files.isEmpty()) {
        finishUpdate(textById(2459, "No updates are available"));
        return;
    }
    m_current = 0;
    m_busy = true;
    startCurrentFile();
}

void CCalcFWUpdateMSDialog::startCurrentFile()
{
    const UpdateFileEntry &entry = m_files.at(m_current);
    m_cancel->hide();
    m_line3->setText(entry.path);
    m_thread->setFile(m_files, m_current);
    m_thread->start();
    m_monitor->stop();
    m_monitor->start(m_monitorMs);
}

void CCalcFWUpdateMSDialog::onMonitorTimer()
{
    if (!m_busy)
        return;
    if (!m_thread->isFinished()) {
        m_monitor->start(m_monitorMs);
        return;
    }
    m_thread->wait();
    // Progress and messages the thread sent before it ended are still queued:
    // show them before its result, so the last percentage is never lost.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    const int result = m_thread->result();
    if (result == UPD_PACKAGE_REFUSED) {
        // Nothing was written, and another attempt would be refused alike.
        finishUpdate(m_writerMessage);
        return;
    }
    if (result != UPD_OK) {
        const int before = m_retries++;
        if (before < kMaxRetries) {
            m_line1->setText(QStringLiteral("Update failed (%1), Retry: %2").arg(result).arg(m_retries));
            m_system.sleepMs(kRetryPauseMs);
            startCurrentFile();
        } else {
            finishUpdate(QStringLiteral("Update failed (%1)").arg(result));
        }
        return;
    }
    m_line1->setText(QStringLiteral("Update OK (%1)").arg(result));
    if (m_current + 1 < m_files.size()) {
        m_retries = 0;
        ++m_current;
        startCurrentFile();
    } else {
        finishUpdate(textById(2464, "Done"));
    }
}

void CCalcFWUpdateMSDialog::finishUpdate(const QString &message)
{
    m_monitor->stop();
    m_cancel->hide();
    m_progress->hide();
    m_line1->setText(message);
    m_line2->clear();
    m_line3->clear();
    endFirmwareUpdate(m_system, kUpdateDiskVendor, kUpdateDiskProduct);
    m_busy = false;
}

void CCalcFWUpdateMSDialog::abortUpdate()
{
    finishUpdate(textById(2470, "Update aborted"));
}

void CCalcFWUpdateMSDialog::onCancel()
{
    abortUpdate();
    close();
}

void CCalcFWUpdateMSDialog::onUpdateMessage(const QString &pMsg)
{
    // A refusal is the writer's last message of its attempt.
    m_writerMessage = pMsg;
    m_line3->setText(pMsg);
}

void CCalcFWUpdateMSDialog::onUpdateProgress(int percent)
{
    m_progress->setValue(percent);
}

void CCalcFWUpdateMSDialog::reject()
{
    if (!m_busy)
        QDialog::reject();
}

void CCalcFWUpdateMSDialog::closeEvent(QCloseEvent *event)
{
    if (m_busy)
        event->ignore();
    else
        event->accept();
}
