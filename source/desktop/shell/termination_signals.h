// SIGTERM, SIGINT and SIGHUP end Linkdesk as the end of its event loop
// does, so that what it still writes behind (the files of a content list)
// reaches the disk before it goes. The signal handler only writes a byte to
// a pipe; the event loop reads it and quits. One instance at a time; its
// end gives the signals their default handling back.
#pragma once

#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // False when the pipe could not be made: the signals keep their
    // default handling.
    bool installed() const { return m_notifier != nullptr; }

private:
    void onSignalled();

    QSocketNotifier *m_notifier = nullptr;
};
