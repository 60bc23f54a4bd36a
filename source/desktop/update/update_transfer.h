// The update check's traffic with the update server, on libcurl in a
// worker thread: a name listing of the server folder (passive FTP, NLST)
// and downloads of server files into local files, with progress and a
// cancel that ends the transfer at its next progress report. Addresses come
// from updateServerAddress; a configuration it refuses fails the transfer
// before any connection. The password goes to libcurl as an option, never
// into a URL or a message. Only FTP is spoken; listings and files are capped.
// Each transfer reports the states of its control connection as it passes
// them: host lookup, connecting, connected, logged in, closing.
#pragma once

#include "source/desktop/update/update_server.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

inline constexpr qint64 MaxUpdateDownloadBytes = qint64{1} << 30;

// The states of the FTP control connection, in the order a transfer passes them.
enum EUpdateFtpState : int {
    UpdateFtpUnconnected = 0,
    UpdateFtpHostLookup = 1,
    UpdateFtpConnecting = 2,
    UpdateFtpConnected = 3,
    UpdateFtpLoggedIn = 4,
    UpdateFtpClosing = 5,
};

struct TUpdateDownload {
    QString serverName;  // a plain name checked by isUpdateFileName
    QString localPath;
};

class CUpdateTransfer : public QObject {
    Q_OBJECT
public:
    explicit CUpdateTransfer(QObject *parent = nullptr);
    ~CUpdateTransfer() override;
    CUpdateTransfer(const CUpdateTransfer &) = delete;
    CUpdateTransfer &operator=(const CUpdateTransfer &) = delete;

    void setServer(const TUpdateServerConfig &server) { m_server = server; }
    // Starts a listing of the server folder; listed or failed follows.
    void startListing();
    // Starts the downloads one after the other; progress reports, then
    // finished or failed.
    void startDownloads(const QList<TUpdateDownload> &downloads);
    // Ends a running transfer; nothing is reported for it any more.
    void cancel();
    bool isRunning() const { return m_worker.joinable() && !m_done.load(); }

signals:
    // An EUpdateFtpState the control connection has come to.
    void stateChanged(int state);
    void listed(const QByteArray &names);
    void progress(qint64 done, qint64 total);
    void finished();
    void failed(const QString &reason);

private:
    template <class Work> void run(Work work);
    void join();

    TUpdateServerConfig m_server;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{true};
};
