// The main window's side of the update check: Help's Check for update runs
// a check modally; at start-up a due check runs hidden and shows itself
// only when the user agrees to download what it found.
#include "source/desktop/shell/desktop_settings.h"
#include "source/desktop/shell/main_window.h"
#include "source/desktop/update/check_for_update_dialog.h"

#include <QAction>
#include <QDate>

void CLindekApp::connectUpdateCheck()
{
    connect(m_checkUpdateAct, &QAction::triggered, this, &CLindekApp::onCheckForUpdate);
}

CCheckForUpdateDialog *CLindekApp::startAutoUpdateCheck()
{
    m_settings.nextUpdateCheckDate = QDate::currentDate().addDays(m_settings.autoUpdateCheckIntervalDays);
    saveSettings();
    m_updateDialog = std::make_unique<CCheckForUpdateDialog>();
    m_updateDialog->setOwnVersion(m_buildCode);
    m_updateDialog->setFirmwareVersion(installedFirmwareVersion(m_folders));
    m_updateDialog->setFolders(m_folders.temp, m_folders.firmware);
    m_updateDialog->checkForUpdate();
    return m_updateDialog.get();
}

void CLindekApp::startAutoUpdateCheckIfDue()
{
    if (m_settings.autoUpdateCheckEnabled && m_settings.nextUpdateCheckDate <= QDate::currentDate())
        startAutoUpdateCheck();
}

void CLindekApp::onCheckForUpdate()
{
    startAutoUpdateCheck()->exec();
    m_updateDialog.reset();
}
