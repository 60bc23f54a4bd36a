// The desktop program's own preferences, kept in the per-user settings store
// (QSettings of organisation "Dunmorrow", application "Vexa Linkdesk").
#pragma once

#include <QDate>
#include <QPoint>
#include <QSize>
#include <QString>

class QSettings;

struct DesktopSettings {
    bool logEnabled = false;
    int language = 1;
    int folderLanguage = 1;
    QString workFolder;
    bool channelAutoSelect = true;
    int channel = 1;
    QString ssid;
    bool autoUpdateCheckEnabled = true;
    int autoUpdateCheckIntervalDays = 7;
    QDate nextUpdateCheckDate;
    QPoint windowPosition{100, 100};
    QSize windowSize{1000, 600};
};

// The wireless network as the preferences give it back: the automatic
// channel switch, the stored channel (ten times the one chosen) and the
// network name.
struct WirelessSettings {
    bool channelAutoSelect = true;
    int channel = 1;
    QString ssid;
};

// Whether the dongle's network must start again for the chosen wireless
// settings: the automatic switch changed; or, with it off, the channel; or
// the network name (compared exactly).
bool wirelessRestartNeeded(const DesktopSettings &current, const WirelessSettings &chosen);

// Names the settings store: organisation, its domain and the application.
void setSettingsStoreNames();

// Reads every key with its default. FolderLanguage is fixed at the first
// run: when absent it is written as the language read. A language index
// outside 1-9 reads as English; backslashes of the work folder become "/".
DesktopSettings loadDesktopSettings(int systemLanguage);
// Writes every key except FolderLanguage, which only the first load writes.
void saveDesktopSettings(const DesktopSettings &settings);

// The default work folder: the user's Documents folder, "/Vexa Linkdesk".
QString defaultWorkFolder();
