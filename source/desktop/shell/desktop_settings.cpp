/*
 * Reads and writes the desktop's preferences through QSettings, and decides whether a change of
 * the wireless ones calls for a new start of the network. Load and save both name the store first,
 * because a QSettings made without arguments finds its place from the application's organisation
 * and name. Both use the same key texts, so a key renamed in one must be renamed in the other.
 */
#include "source/desktop/shell/desktop_settings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The string table has nine language columns; any other index would turn
// every text into "No SID found".
int knownLanguageOr(int index, int fallback) { return index >= 1 && index <= 9 ? index : fallback; }

} // namespace

void setSettingsStoreNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Dunmorrow"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("vexa.example"));
    QCoreApplication::setApplicationName(QStringLiteral("Vexa Linkdesk"));
}

QString defaultWorkFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Vexa Linkdesk");
}

DesktopSettings loadDesktopSettings(int systemLanguage)
{
    setSettingsStoreNames();
    QSettings store;
    DesktopSettings s;
    s.logEnabled = store.value(QStringLiteral("LogEnabled"), false).toBool();
    // A stored text that is no number reads as 0, which lies outside 1-9 and so becomes 1.
    s.language = knownLanguageOr(store.value(QStringLiteral("Language"), systemLanguage).toInt(), 1);
    // Here -1 stands for a missing key. On a first run with system language 3, language is 3 and 3
    // is written; after a later switch to language 4 folderLanguage still reads 3, so the folders
    // are still made with the first language.
    if (store.value(QStringLiteral("FolderLanguage"), -1).toInt() == -1)
        store.setValue(QStringLiteral("FolderLanguage"), s.language);
    s.folderLanguage = knownLanguageOr(store.value(QStringLiteral("FolderLanguage")).toInt(), 1);
    s.workFolder = store.value(QStringLiteral("WorkFolder"), defaultWorkFolder()).toString();
    s.workFolder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    s.channelAutoSelect = store.value(QStringLiteral("Wireless/ChannelAutoSelect"), true).toBool();
    s.channel = store.value(QStringLiteral("Wireless/Channel"), 1).toInt();
    s.ssid = store.value(QStringLiteral("Wireless/SSID"), QStringLiteral("Vexa_Classroom_Network")).toString();
    s.autoUpdateCheckEnabled = store.value(QStringLiteral("Update/AutoUpdateCheckEnabled"), true).toBool();
    s.autoUpdateCheckIntervalDays = store.value(QStringLiteral("Update/AutoUpdateCheckIntervalDays"), 7).toInt();
    s.nextUpdateCheckDate =
        store.value(QStringLiteral("Update/NextUpdateCheckDate"), QDate::currentDate()).toDate();
    // Position and size come back as stored; fitting them to the present screen is left to the
    // window.
    s.windowPosition = store.value(QStringLiteral("Workspace/MainWindowPosition"), QPoint(100, 100)).toPoint();
    s.windowSize = store.value(QStringLiteral("Workspace/MainWindowSize"), QSize(1000, 600)).toSize();
    return s;
}

void saveDesktopSettings(const DesktopSettings &s)
{
    setSettingsStoreNames();
    // What setValue takes reaches the permanent store at the latest when this object is destroyed
    // at the end of the function.
    QSettings store;
    store.setValue(QStringLiteral("LogEnabled"), s.logEnabled);
    store.setValue(QStringLiteral("Language"), s.language);
    store.setValue(QStringLiteral("Workspace/MainWindowPosition"), s.windowPosition);
    store.setValue(QStringLiteral("Workspace/MainWindowSize"), s.windowSize);
    store.setValue(QStringLiteral("WorkFolder"), s.workFolder);
    store.setValue(QStringLiteral("Wireless/ChannelAutoSelect"), s.channelAutoSelect);
    store.setValue(QStringLiteral("Wireless/Channel"), s.channel);
    store.setValue(QStringLiteral("Wireless/SSID"), s.ssid);
    store.setValue(QStringLiteral("Update/AutoUpdateCheckEnabled"), s.autoUpdateCheckEnabled);
    store.setValue(QStringLiteral("Update/AutoUpdateCheckIntervalDays"), s.autoUpdateCheckIntervalDays);
    store.setValue(QStringLiteral("Update/NextUpdateCheckDate"), s.nextUpdateCheckDate);
}

bool wirelessRestartNeeded(const DesktopSettings &current, const WirelessSettings &chosen)
{
    if (chosen.channelAutoSelect != current.channelAutoSelect)
        return true;
    // Past the first test both switches agree, so looking at the chosen one is enough. With both
    // on, channel 10 against 60 needs no restart; with both off it does.
    if (!chosen.channelAutoSelect && chosen.channel != current.channel)
        return true;
    return chosen.ssid != current.ssid;
}
