// ProgressBox: the progress of the main window's copy or move job, with a
// Cancel button that stops it. Made hidden with the job, it shows itself
// after a second unless the job is half done by then. Cancel accepts the
// box and raises the stop request the job reads between blocks; Escape and
// the close button only hide it and the job goes on.
#pragma once

#include <QDialog>

#include <atomic>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

// Steps a progress bar, painted with the window's next paint: a progress
// bar repaints itself at once on each step it shows, which a transfer of
// many small files would wait for on each file.
void setProgressValue(QProgressBar *bar, int value);

class ProgressBox : public QDialog {
    Q_OBJECT
public:
    explicit ProgressBox(const QString &title);

    // Read by the job's thread.
    std::shared_ptr<const std::atomic<bool>> stopRequest() const { return m_stop; }
    int percent() const;
    QString statusText() const;
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void ShouldShow();
    void update(qint64 done, qint64 total, const QString &text);
    // What is done of a work whose size is not known ahead: the bar shows
    // it busy, the text how far it came.
    void showCount(const QString &text);
    void done(int result) override;

private:
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    QLabel *m_status;
    QLabel *m_spacer;
    qint64 m_bytesDone = 0;
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
};
