// CCheckForUpdateDialog: looks on the update server for a desktop program
// newer than the running one and a firmware package newer than the one in
// the Firmware folder, asks whether to get what it found, downloads a
// firmware package into the Temp folder with a progress bar and installs
// it into the Firmware folder with its version marker. A newer desktop
// program is reported with a link to the maker's page: nothing downloaded
// is ever run. The main window runs a check hidden at start-up when one is
// due, and modally from its menu.
#pragma once

#include "source/desktop/update/update_server.h"

#include <QDialog>
#include <QString>

#include <functional>

class CUpdateTransfer;
class QLabel;
class QProgressBar;
class QPushButton;

class CCheckForUpdateDialog : public QDialog {
    Q_OBJECT
public:
    CCheckForUpdateDialog();
    ~CCheckForUpdateDialog() override;

    void setOwnVersion(const QString &version) { m_ownVersion = version; }
    void setFirmwareVersion(const QString &version) { m_firmwareVersion = version; }
    // Where downloads go and where a package is installed.
    void setFolders(const QString &tempFolder, const QString &firmwareFolder);
    // The server configuration file read when the working directory has no
    // config.xml (by default config.xml of the program's configuration
    // folder).
    void setConfigPath(const QString &path) { m_configPath = path; }
    // How the user is asked to download: by default a Yes / No box.
    using TAsk = std::function<bool(const QString &text)>;
    void setAsk(TAsk ask) { m_ask = std::move(ask); }

    // Starts a check.
    void checkForUpdate();
    void loadServerConfig();

    const TUpdateServerConfig &server() const { return m_server; }
    QString statusText() const;
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *checkOnlineButton() const { return m_checkOnline; }
    QPushButton *notNowButton() const { return m_notNow; }
    bool isTransferring() const;

signals:
    // The check has come to an end (nothing newer, done, failed or declined).
    void checkEnded();

public slots:
    // Shows the FTP connection's state (EUpdateFtpState); unconnected
    // leaves the text as it is.
    void onFtpStateChanged(int state);
    void onListed(const QByteArray &names);
    void onProgress(qint64 done, qint64 total);
    void onDownloadsFinished();
    void onFailed(const QString &reason);
    void onCancel();
    void onNotNow();
    void onCheckOnline();

private:
    void showStatus(const QString &text);
    void showConnectFailed();
    void showFailureButtons();
    void fitHeight();
    void stopTransfer();
    void endCheck(const QString &text);

    QLabel *m_status;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QPushButton *m_checkOnline;
    QPushButton *m_notNow;
    CUpdateTransfer *m_transfer;
    TUpdateServerConfig m_server;
    TUpdateNames m_best;
    TUpdateOffer m_offer;
    QString m_ownVersion;
    QString m_firmwareVersion;
    QString m_tempFolder;
    QString m_firmwareFolder;
    QString m_configPath;
    // The configuration file read that names no host (empty: none such).
    QString m_configWithoutHost;
    TAsk m_ask;
};
