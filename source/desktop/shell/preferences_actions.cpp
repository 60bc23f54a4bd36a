// The main window's side of the preferences and properties dialogs: Edit's
// Preferences takes the chosen work folder, logging and wireless network
// back into the settings, and says when the work folder changes only from
// the next start; the tree's Properties shows what a connected
// calculator reported about itself, its Preferences the calculator's Home
// settings.
#include "source/desktop/backup/backup_restore.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/shell/calc_preferences_dialog.h"
#include "source/desktop/shell/calc_properties_dialog.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "source/desktop/shell/preferences_dialog.h"
#include "source/device/device_layer.h"
#include "source/device/message_codes.h"

#include <QAction>
#include <QDir>

void CLindekApp::connectPreferences()
{
    connect(m_preferencesAct, &QAction::triggered, this, &CLindekApp::onPreferences);
    connect(m_propertiesAct, &QAction::triggered, this, &CLindekApp::onProperties);
    connect(m_calcPreferencesAct, &QAction::triggered, this, &CLindekApp::onCalcPreferences);
}

std::unique_ptr<CPreferencesDialog> CLindekApp::makePreferencesDialog() const
{
    std::optional<QString> dongleVersion;
    if (!m_dongleId.empty())
        dongleVersion = QString::fromStdString(m_dongleFirmwareVersion);
    return std::make_unique<CPreferencesDialog>(m_settings, dongleVersion);
}

namespace {

// The folder a work-folder text names as the start reads it: "\" as "/",
// without a trailing separator.
QString folderAtStart(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(text);
}

} // namespace

void CLindekApp::applyPreferences(const CPreferencesDialog &dialog)
{
    applyWirelessSettings(dialog.wireless());
    m_settings.workFolder = dialog.workFolder();
    m_settings.logEnabled = dialog.logEnabled();
    saveSettings();
    // The content folders are made once, at the start: another work folder
    // waits for the next one, and nothing of the old folder moves.
    const QString saved = trSid("Preferences saved", 2060);
    const QString next = folderAtStart(m_settings.workFolder);
    if (next != folderAtStart(m_folders.work))
        showStatusMessage(QStringLiteral("%1. The working folder %2 is used from the next start; the content of %3 "
                                         "stays where it is")
                              .arg(saved, next, m_folders.work),
                          0);
    else
        showStatusMessage(saved, 0);
    if (m_deviceLayer)
        m_deviceLayer->device_manager()->post_no_device(MSG_SET_LOGGING, m_settings.logEnabled ? 1 : 0);
}

void CLindekApp::onPreferences()
{
    const std::unique_ptr<CPreferencesDialog> dialog = makePreferencesDialog();
    if (dialog->exec() == QDialog::Accepted)
        applyPreferences(*dialog);
}

void CLindekApp::onProperties()
{
    const CCalcTreeModelItem *item = m_contentModel->itemAt(m_treeView->currentSourceIndex());
    if (!item || !item->isCalculator())
        return;
    CCalcPropertiesDialog dialog;
    dialog.setWindowTitle(item->text() + QStringLiteral(" : ") + trSid("Properties", 2007));
    dialog.setApplicationVersion(item->appVersion, item->appRevision);
    dialog.setOperatingSystemVersion(item->osVersion);
    dialog.setSerialNumber(item->serialNumber);
    dialog.exec();
}

void CLindekApp::onCalcPreferences()
{
    const CCalcTreeModelItem *item = m_contentModel->itemAt(m_treeView->currentSourceIndex());
    if (!item || !item->isCalculator())
        return;
    // The settings shown are the calculator's own: its content list, which
    // brings its settings file, comes first when it never came.
    const std::string deviceId = item->deviceId;
    const QString title = trSid("Preferences", 2008);
    const TContentListWait listed = FetchContentList(*m_contentModel, deviceId, this, title);
    item = m_contentModel->findCalculator(deviceId);
    if (listed != TContentListWait::Listed || !item || item == m_contentModel->rootItem() || !item->context) {
        showStatusMessage(listed == TContentListWait::Cancelled
                              ? QStringLiteral("%1 : cancelled before the calculator's settings arrived").arg(title)
                              : QStringLiteral("%1 : the calculator left before its settings arrived").arg(title),
                          0);
        return;
    }
    CCalcPreferencesDialog dialog(m_contentModel, item);
    dialog.setWindowTitle(item->text() + QStringLiteral(" : ") + trSid("Preferences", 2008));
    dialog.exec();
}
