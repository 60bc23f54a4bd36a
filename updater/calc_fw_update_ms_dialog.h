// CCalcFWUpdateMSDialog is Updater's only window. Constructed with the
// package folder and the language index, it shows progress while startUpdate
// writes the package files one after another (retrying a failed file), then
// the outcome; it refuses to close while a file is being written.
#pragma once

#include "updater/firmware_package.h"
#include "updater/update_disk_system.h"

#include <QDialog>
#include <QList>
#include <QString>

class CUpdateThread;
class QCloseEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class CCalcFWUpdateMSDialog : public QDialog {
    Q_OBJECT
public:
    // An empty folder means the default one under Documents, a language of
    // -1 the system's.
    CCalcFWUpdateMSDialog(const QString &folder, int language,
                          const UpdateDiskSystem &system = standardDiskSystem(),
                          QWidget *parent = nullptr);
    ~CCalcFWUpdateMSDialog() override;
    CCalcFWUpdateMSDialog(const CCalcFWUpdateMSDialog &) = delete;
    CCalcFWUpdateMSDialog &operator=(const CCalcFWUpdateMSDialog &) = delete;

    void startUpdate();

    QString folder() const { return m_folder; }
    int language() const { return m_language; }
    bool isBusy() const { return m_busy; }
    // The text of a string id in the dialog's language, else the literal.
    QString textById(int id, const char *literal) const;
    // How often the running file is looked at (one second by default).
    void setMonitorInterval(int ms) { m_monitorMs = ms; }

signals:
    void updateMessage(const QString &pMsg);
    void updateProgress(int percent);

public slots:
    void onCancel();
    void onMonitorTimer();
    void onUpdateMessage(const QString &pMsg);
    void onUpdateProgress(int percent);
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void startCurrentFile();
    void finishUpdate(const QString &message);
    void abortUpdate();

    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_line1 = nullptr;  // status
    QLabel *m_line2 = nullptr;
    QLabel *m_line3 = nullptr;  // current file or the writer's message
    QLabel *m_line4 = nullptr;
    int m_current = 0;
    bool m_busy = false;
    QList<UpdateFileEntry> m_files;
    QTimer *m_monitor = nullptr;
    CUpdateThread *m_thread = nullptr;
    int m_retries = 0;
    int m_language = -1;
    QString m_folder;
    UpdateDiskSystem m_system;
    int m_monitorMs = 1000;
    QString m_writerMessage;  // the last one; a refusal names the refused file
};
