/*
 * Runs an update check as a chain of slots driven by CUpdateTransfer's signals. checkForUpdate
 * reads the server configuration and starts a listing; onListed compares the names found with the
 * versions set, asks the user and starts the download; onDownloadsFinished installs the package
 * and reports. m_best holds the names picked from the listing and m_offer tells which of them are
 * worth offering; both are reset when a check starts. The versions and folders must be set
 * beforehand, because the later steps use them as they stand.
 */
#include "source/desktop/update/check_for_update_dialog.h"

#include "source/desktop/shell/languages.h"
#include "source/desktop/update/firmware_package_install.h"
#include "source/desktop/update/update_transfer.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kDialogWidth = 500;

bool askWithBox(const QString &text)
{
    QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::Yes | QMessageBox::No);
    // Closing the box without an answer counts as No.
    return box.exec() == QMessageBox::Yes;
}

struct TFtpStateText {
    EUpdateFtpState state;
    int sid;
    const char *english;
};

constexpr TFtpStateText kFtpStateTexts[] = {
    {UpdateFtpHostLookup, 2066, "Host lookup"},
    {UpdateFtpConnecting, 2067, "Connecting"},
    {UpdateFtpConnected,  2068, "Connected"},
    {UpdateFtpLoggedIn,   2069, "Logging in"},
    {UpdateFtpClosing,    2070, "Closing"},
};

QString checkOnlineHint()
{
    return trSid("Click the Check Online button below to manually check for an update in a web browser", 2072) +
           QLatin1Char('.');
}

} // namespace

CCheckForUpdateDialog::CCheckForUpdateDialog()
    : m_status(new QLabel),
      m_progress(new QProgressBar),
      m_cancel(new QPushButton(trSid("Cancel", 5))),
      m_checkOnline(new QPushButton(trSid("Check Online", 2062))),
      m_notNow(new QPushButton(trSid("Not now", 2063))),
      m_transfer(new CUpdateTransfer(this)),
      m_configPath(updateServerConfigPath()),
      m_ask(&askWithBox)
{
    setWindowTitle(trSid("Check for update", 2055));
    setWindowIcon(QIcon(QStringLiteral(":/PC-LinkdeskX64.png")));
    setFixedWidth(kDialogWidth);
    m_status->setWordWrap(true);
    // The status shows paths, host names and file names from outside the program; as plain text,
    // markup in them is displayed rather than interpreted.
    m_status->setTextFormat(Qt::PlainText);
    m_progress->setRange(0, 100);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_notNow);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_checkOnline);
    // The widgets above were created without a parent; adding them to the dialog's layout makes
    // them its children, so the dialog deletes them.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addStretch();
    layout->addSpacing(10);
    layout->addLayout(buttons);
    m_notNow->hide();
    m_checkOnline->hide();
    m_progress->hide();

    connect(m_transfer, &CUpdateTransfer::stateChanged, this, &CCheckForUpdateDialog::onFtpStateChanged);
    connect(m_transfer, &CUpdateTransfer::listed, this, &CCheckForUpdateDialog::onListed);
    connect(m_transfer, &CUpdateTransfer::progress, this, &CCheckForUpdateDialog::onProgress);
    connect(m_transfer, &CUpdateTransfer::finished, this, &CCheckForUpdateDialog::onDownloadsFinished);
    connect(m_transfer, &CUpdateTransfer::failed, this, &CCheckForUpdateDialog::onFailed);
    connect(m_checkOnline, &QPushButton::clicked, this, &CCheckForUpdateDialog::onCheckOnline);
    connect(m_cancel, &QPushButton::clicked, this, &CCheckForUpdateDialog::onCancel);
    connect(m_notNow, &QPushButton::clicked, this, &CCheckForUpdateDialog::onNotNow);
}

CCheckForUpdateDialog::~CCheckForUpdateDialog() = default;

void CCheckForUpdateDialog::setFolders(const QString &tempFolder, const QString &firmwareFolder)
{
    m_tempFolder = tempFolder;
    m_firmwareFolder = firmwareFolder;
}

QString CCheckForUpdateDialog::statusText() const { return m_status->text(); }

bool CCheckForUpdateDialog::isTransferring() const { return m_transfer->isRunning(); }

void CCheckForUpdateDialog::loadServerConfig()
{
    // Starts from the defaults so that nothing from an earlier check's file lingers.
    m_server = TUpdateServerConfig();
    // The working directory's config.xml, else the configuration folder's;
    // only a regular file is read (a pipe would never end).
    QFile file;
    // The first path that opens wins. A working directory file that exists but cannot be opened
    // falls through to the configuration folder's.
    for (const QString &path : {workingDirectoryConfigPath(), m_configPath}) {
        file.setFileName(path);
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
            break;
    }
    m_configWithoutHost.clear();
    // With no file at all the defaults stand, including the built-in host, and m_configWithoutHost
    // stays empty, so the check goes ahead.
    if (!file.isOpen())
        return;
    // A configuration is a few lines; a larger file is read no further.
    // The host comes from the file: a file that names none (other element
    // names, a misspelling) does not send the check to the built-in host.
    m_server.host.clear();
    QString error;
    // The read stops at 64 << 10 = 65536 bytes.
    if (!readUpdateServerConfig(file.read(qint64{64} << 10), m_server, &error)) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error reading config file"),
                        QStringLiteral("%1\n%2").arg(error, file.fileName()), QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    // Also reached after a read error: if no host was filled in by then, checkForUpdate stops at
    // this file instead of connecting.
    if (m_server.host.trimmed().isEmpty())
        m_configWithoutHost = file.fileName();
}

void CCheckForUpdateDialog::checkForUpdate()
{
    m_offer = {};
    m_best = {};
    loadServerConfig();
    // Ends the check before any connection is made, still emitting checkEnded for whoever waits on
    // it.
    if (!m_configWithoutHost.isEmpty()) {
        showStatus(QStringLiteral("No update server is named in %1: it has no host element (the elements read are "
                                  "host, port, username, password and folder).")
                       .arg(m_configWithoutHost) +
                   QStringLiteral("\n\n") + checkOnlineHint());
        showFailureButtons();
        emit checkEnded();
        return;
    }
    showStatus(trSid("Connecting to server", 2076) + QStringLiteral("..."));
    m_cancel->show();
    m_checkOnline->hide();
    m_notNow->hide();
    m_transfer->setServer(m_server);
    // Only starts the listing; the outcome arrives later in onListed or onFailed.
    m_transfer->startListing();
}

void CCheckForUpdateDialog::onFtpStateChanged(int state)
{
    for (const TFtpStateText &text : kFtpStateTexts)
        if (text.state == state)
            showStatus(trSid(text.english, text.sid));
}

void CCheckForUpdateDialog::onListed(const QByteArray &names)
{
    m_best = pickUpdateNames(names);
    m_offer = updateOffer(m_best, m_ownVersion, m_firmwareVersion);
    if (!m_offer.installer && !m_offer.firmware) {
        endCheck(trSid("No updates are available", 2459));
        return;
    }
    // A newer desktop program is only told of, never downloaded: the
    // question lists what will be downloaded, the firmware package.
    if (!m_offer.firmware) {
        // A check may have been running hidden; now that there is something to tell, the dialog
        // comes into view.
        showNormal();
        // Nothing was downloaded. With m_offer.firmware unset, the call skips the installation and
        // only reports the newer program.
        onDownloadsFinished();
        return;
    }
    const QString question = trSid("Do you want to download the following updates?", 2458) +
                             QStringLiteral("\n\n") + m_best.firmware;
    if (!m_ask(question)) {
        // Declining clears the offer, so nothing is left marked for installation.
        m_offer = {};
        stopTransfer();
        close();
        emit checkEnded();
        return;
    }
    showNormal();
    const QString target = m_tempFolder + QLatin1Char('/') + m_best.firmware;
    // Opening the target first shows whether the Temp folder can take the file before the transfer
    // starts. It leaves an empty file there, closed again before the download is given the same
    // path.
    QFile probe(target);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        stopTransfer();
        showStatus(trSid("Download error", 2071) + QStringLiteral("\n\n") + checkOnlineHint());
        showFailureButtons();
        emit checkEnded();
        return;
    }
    probe.close();
    m_cancel->show();
    m_transfer->startDownloads({{m_best.firmware, target}});
}

void CCheckForUpdateDialog::onProgress(qint64 done, qint64 total)
{
    // Also catches done beyond total, so the bar never gets a value above 100.
    if (total > 0 && done >= total) {
        showStatus(trSid("Done", 2075));
        m_progress->setValue(100);
        return;
    }
    // A server that gave no size: the bytes so far, no percentage.
    if (total <= 0) {
        showStatus(QStringLiteral("%1 (%2)").arg(trSid("Downloading", 2077), updateSizeText(std::uint64_t(done))));
        return;
    }
    m_progress->show();
    // The product is formed in qint64 before the division: 30000000 bytes times 100 would already
    // overflow a 32-bit int. 300 of 1200 bytes give 25.
    m_progress->setValue(int(done * 100 / total));
    showStatus(QStringLiteral("%1 (%2 / %3)")
                   .arg(trSid("Downloading", 2077), updateSizeText(std::uint64_t(done)),
                        updateSizeText(std::uint64_t(total))));
}

void CCheckForUpdateDialog::onDownloadsFinished()
{
    // Puts the bar and Cancel away before the installation, which runs within this call.
    stopTransfer();
    QStringList said;
    if (m_offer.firmware) {
        QString text = trSid("Done", 2075);
        const TFirmwareInstallResult installed =
            installFirmwarePackage(m_tempFolder + QLatin1Char('/') + m_best.firmware, m_best.firmware,
                                   m_firmwareFolder, m_tempFolder, {.nameCodec = "Windows-1250"});
        // The downloaded package is removed whether or not the installation succeeded.
        QFile::remove(m_tempFolder + QLatin1Char('/') + m_best.firmware);
        // Any other result replaces "Done" with its own explanation.
        if (installed.status != TFirmwareInstall::Installed)
            text = firmwareInstallText(installed);
        said << text;
    }
    if (m_offer.installer) {
        // The new program comes from the maker's page, installed by the user.
        said << QStringLiteral("A newer desktop program is available: %1").arg(m_best.installer);
        m_checkOnline->show();
        m_notNow->show();
    }
    // With both a package and a newer program, the two texts are joined by a blank line. endCheck
    // leaves the buttons shown above in place.
    endCheck(said.join(QStringLiteral("\n\n")));
}

void CCheckForUpdateDialog::onFailed(const QString &)
{
    // The reason stays out of the text: it names the host, not the error.
    stopTransfer();
    showConnectFailed();
    emit checkEnded();
}

void CCheckForUpdateDialog::showConnectFailed()
{
    // The arg call applies to the last literal only, so percent signs in the host or the
    // translated texts are untouched. Passing both paths in one call also keeps a %2 in the first
    // path from being replaced.
    showStatus(trSid("Could not connect to the update server", 2073) + QStringLiteral(" (") + m_server.host +
               QStringLiteral("). ") + trSid("Please check your Internet connection", 2074) +
               QStringLiteral(".\n\n") + checkOnlineHint() + QStringLiteral("\n\n") +
               QStringLiteral("The update server is given in %1 or, when that file does not exist, in %2.")
                   .arg(workingDirectoryConfigPath(), m_configPath));
    showFailureButtons();
}

void CCheckForUpdateDialog::showFailureButtons()
{
    m_cancel->hide();
    m_checkOnline->show();
    m_notNow->show();
    // Measured again because the text was fitted before the buttons changed.
    fitHeight();
}

void CCheckForUpdateDialog::showStatus(const QString &text)
{
    m_status->setVisible(true);
    m_status->setText(text);
    fitHeight();
    update();
}

void CCheckForUpdateDialog::fitHeight()
{
    // The width is fixed: a longer text wraps onto more lines, for which the
    // box grows, shown or not.
    QLayout *box = layout();
    // Brings the layout up to date with the new text or buttons before its height is asked for.
    box->activate();
    const int needed = box->hasHeightForWidth() ? box->totalHeightForWidth(width()) : box->totalSizeHint().height();
    // The minimum follows the text both ways, but the box itself only grows: after a text needing
    // 180 pixels, one needing 120 lowers the minimum and leaves the height at 180.
    setMinimumHeight(needed);
    if (height() < needed)
        resize(width(), needed);
}

void CCheckForUpdateDialog::stopTransfer()
{
    // Called for finished and failed transfers too, where the point is to reset the bar and hide
    // Cancel.
    m_transfer->cancel();
    m_progress->setValue(0);
    m_progress->hide();
    m_cancel->hide();
    update();
}

void CCheckForUpdateDialog::endCheck(const QString &text)
{
    // Check Online and Not now are not touched here, so a caller can show them beforehand.
    showStatus(text);
    m_cancel->hide();
    emit checkEnded();
}

void CCheckForUpdateDialog::onCancel()
{
    stopTransfer();
    close();
    emit checkEnded();
}

void CCheckForUpdateDialog::onNotNow()
{
    // No checkEnded here: the paths that show this button emit it themselves, and a second one
    // would report the same check twice.
    stopTransfer();
    close();
}

void CCheckForUpdateDialog::onCheckOnline()
{
    const QUrl page(QString::fromLatin1(UpdateWebPage));
    // The dialog closes only when the page was handed to a browser.
    if (QDesktopServices::openUrl(page)) {
        close();
        return;
    }
    // Without a browser the dialog stays, with the page to copy.
    showStatus(QStringLiteral("No web browser could be opened. Updates are listed at %1").arg(page.toString()));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_checkOnline->hide();
}
