#include "source/desktop/update/update_transfer.h"

#include "source/desktop/update/curl_library.h"
#include "source/desktop/update/update_address.h"

#include <QFile>

#include <chrono>
#include <memory>
#include <string_view>

namespace {

constexpr long kConnectTimeoutSeconds = 20;
constexpr long kStallSeconds = 60;

struct TCurlDeleter {
    // Only handles of a loaded library are made.
    void operator()(CURL *curl) const { curlLibrary()->easyCleanup(curl); }
};
using TCurl = std::unique_ptr<CURL, TCurlDeleter>;

// What a transfer writes into, and what it tells the owner.
struct TTransferSink {
    const std::atomic<bool> *cancel = nullptr;
    QByteArray *buffer = nullptr;  // a listing
    qint64 bufferCap = 0;
    QFile *file = nullptr;         // a download
    qint64 written = 0;
    std::function<void(qint64, qint64)> progress;
    std::chrono::steady_clock::time_point lastReport;
    // The control connection's state, told to the owner as it moves on.
    std::function<void(int)> stateChanged;
    int state = UpdateFtpUnconnected;
};

// States only move forward: the data connections of passive transfers and
// a multi-line reply change nothing that was already told.
void reachState(TTransferSink &sink, EUpdateFtpState state)
{
    if (state <= sink.state)
        return;
    sink.state = state;
    if (sink.stateChanged)
        sink.stateChanged(state);
}

int onResolverStart(void *, void *, void *user)
{
    reachState(*static_cast<TTransferSink *>(user), UpdateFtpHostLookup);
    return 0;
}

// Called once a socket is made and before it connects.
int onSocketMade(void *user, curl_socket_t, curlsocktype purpose)
{
    if (purpose == CURLSOCKTYPE_IPCXN)
        reachState(*static_cast<TTransferSink *>(user), UpdateFtpConnecting);
    return CURL_SOCKOPT_OK;
}

bool startsWith(const char *data, size_t size, std::string_view prefix)
{
    return size >= prefix.size() && std::string_view(data, prefix.size()) == prefix;
}

// The control connection's lines as libcurl passes them: the server's
// greeting, its answer to a login and our QUIT. Only the reply codes and
// the command's verb are looked at; nothing is kept (a PASS line carries
// the password).
int onControlLine(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *sink = static_cast<TTransferSink *>(user);
    if (type == CURLINFO_HEADER_IN && startsWith(data, size, "220"))
        reachState(*sink, UpdateFtpConnected);
    else if (type == CURLINFO_HEADER_IN && startsWith(data, size, "230"))
        reachState(*sink, UpdateFtpLoggedIn);
    else if (type == CURLINFO_HEADER_OUT && startsWith(data, size, "QUIT"))
        reachState(*sink, UpdateFtpClosing);
    return 0;
}

size_t writeToSink(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<TTransferSink *>(user);
    const qint64 n = qint64(size * count);
    if (sink->buffer) {
        if (sink->buffer->size() + n > sink->bufferCap)
            return 0;
        sink->buffer->append(data, n);
    } else if (sink->file) {
        if (sink->written + n > MaxUpdateDownloadBytes || sink->file->write(data, n) != n)
            return 0;
        sink->written += n;
    }
    return size_t(n);
}

int reportProgress(void *user, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t)
{
    auto *sink = static_cast<TTransferSink *>(user);
    if (sink->cancel->load())
        return 1;
    if (!sink->progress || done <= 0)
        return 0;
    const auto now = std::chrono::steady_clock::now();
    if (done == total || now - sink->lastReport >= std::chrono::milliseconds(100)) {
        sink->lastReport = now;
        sink->progress(qint64(done), qint64(total));
    }
    return 0;
}

// An easy handle for the address of the server folder (name empty) or of
// one file in it: FTP only, passive, the credentials as options, bounded
// waits. Null, with the reason, when the configuration gives no address
// (it is refused whole) or no handle is had.
TCurl openServer(const TUpdateServerConfig &server, const QString &name, TTransferSink &sink, QString &failure)
{
    const TUpdateAddress address = updateServerAddress(server, name);
    if (address.status != EUpdateAddress::Built) {
        failure = QStringLiteral("the update server settings give no address");
        return TCurl();
    }
    const TCurlLibrary *library = curlLibrary();
    if (!library) {
        failure = QStringLiteral("libcurl cannot be used: %1").arg(QString::fromStdString(curlLibraryProblem()));
        return TCurl();
    }
    TCurl curl(library->easyInit());
    if (!curl) {
        failure = QStringLiteral("no transfer handle");
        return curl;
    }
    CURL *h = curl.get();
    const auto setopt = library->easySetopt;
    setopt(h, CURLOPT_URL, address.url.constData());
    setopt(h, CURLOPT_USERNAME, address.userName.constData());
    setopt(h, CURLOPT_PASSWORD, address.password.constData());
    setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "ftp");
    setopt(h, CURLOPT_NOSIGNAL, 1L);
    setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    setopt(h, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(MaxUpdateDownloadBytes));
    setopt(h, CURLOPT_WRITEFUNCTION, &writeToSink);
    setopt(h, CURLOPT_WRITEDATA, &sink);
    setopt(h, CURLOPT_XFERINFOFUNCTION, &reportProgress);
    setopt(h, CURLOPT_XFERINFODATA, &sink);
    setopt(h, CURLOPT_NOPROGRESS, 0L);
    setopt(h, CURLOPT_RESOLVER_START_FUNCTION, &onResolverStart);
    setopt(h, CURLOPT_RESOLVER_START_DATA, &sink);
    setopt(h, CURLOPT_SOCKOPTFUNCTION, &onSocketMade);
    setopt(h, CURLOPT_SOCKOPTDATA, &sink);
    // libcurl hands the control connection's lines only to a verbose
    // handle's debug function, which prints nothing itself.
    setopt(h, CURLOPT_DEBUGFUNCTION, &onControlLine);
    setopt(h, CURLOPT_DEBUGDATA, &sink);
    setopt(h, CURLOPT_VERBOSE, 1L);
    // The connection is closed (QUIT) within the transfer, not later when
    // the handle goes, so that closing is reported with it.
    setopt(h, CURLOPT_FORBID_REUSE, 1L);
    return curl;
}

// The reason of a failed transfer, without the URL (which names no secret,
// but the reason goes to the user as it is).
QString failureText(CURLcode code) { return QString::fromUtf8(curlLibrary()->easyStrerror(code)); }

} // namespace

// libcurl is loaded and initialised on the thread that makes the first
// transfer, before any worker runs.
CUpdateTransfer::CUpdateTransfer(QObject *parent) : QObject(parent) { curlLibrary(); }

CUpdateTransfer::~CUpdateTransfer()
{
    m_cancel = true;
    join();
}

void CUpdateTransfer::join()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CUpdateTransfer::cancel()
{
    m_cancel = true;
    join();
}

template <class Work> void CUpdateTransfer::run(Work work)
{
    m_cancel = true;
    join();
    m_cancel = false;
    m_done = false;
    m_worker = std::thread([this, work, server = m_server] {
        work(server);
        m_done = true;
    });
}

void CUpdateTransfer::startListing()
{
    run([this](const TUpdateServerConfig &server) {
        QByteArray names;
        TTransferSink sink;
        sink.cancel = &m_cancel;
        sink.buffer = &names;
        sink.bufferCap = MaxListingBytes;
        sink.stateChanged = [this](int state) {
            if (!m_cancel.load())
                emit stateChanged(state);
        };
        QString failure;
        TCurl curl = openServer(server, QString(), sink, failure);
        if (!curl) {
            emit failed(failure);
            return;
        }
        curlLibrary()->easySetopt(curl.get(), CURLOPT_DIRLISTONLY, 1L);
        const CURLcode code = curlLibrary()->easyPerform(curl.get());
        if (m_cancel.load())
            return;
        if (code != CURLE_OK)
            emit failed(failureText(code));
        else
            emit listed(names);
    });
}

void CUpdateTransfer::startDownloads(const QList<TUpdateDownload> &downloads)
{
    run([this, downloads](const TUpdateServerConfig &server) {
        for (const TUpdateDownload &download : downloads) {
            QFile file(download.localPath);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                emit failed(QStringLiteral("cannot write %1").arg(download.localPath));
                return;
            }
            TTransferSink sink;
            sink.cancel = &m_cancel;
            sink.file = &file;
            sink.progress = [this](qint64 done, qint64 total) { emit progress(done, total); };
            sink.stateChanged = [this](int state) {
                if (!m_cancel.load())
                    emit stateChanged(state);
            };
            QString failure;
            TCurl curl = openServer(server, download.serverName, sink, failure);
            if (!curl) {
                file.close();
                file.remove();
                emit failed(failure);
                return;
            }
            const CURLcode code = curlLibrary()->easyPerform(curl.get());
            file.close();
            if (m_cancel.load())
                return;
            if (code != CURLE_OK) {
                file.remove();
                emit failed(failureText(code));
                return;
            }
            emit progress(sink.written, sink.written);
        }
        emit finished();
    });
}
