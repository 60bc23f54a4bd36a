// The work folder and the content folders in it, named in the folder
// language fixed at the first run, and the small file helpers built on them.
#pragma once

#include <QString>

struct ContentFolders {
    QString work;
    QString content;
    QString calculators;
    QString backups;
    QString logs;        // empty unless logging was on at start-up
    QString temp;
    QString firmware;
    QString results;
    QString examModes;
};

// Computes the paths (a trailing "/" or "\" of the work folder is dropped)
// and creates the folders, one level each, in the order their parents need.
ContentFolders makeContentFolders(const QString &workFolder, int folderLanguage, bool logEnabled);

// Creates a folder of one level when it is missing; failures are silent.
void makeFolder(const QString &path);

// The folder of one calculator in the Calculators folder, created when
// missing. A name that is not one plain path component (empty, ".", "..",
// holding a separator) gives an empty path and creates nothing.
QString calculatorFolder(const ContentFolders &folders, const QString &name);

// The folder of the calculator whose firmware system is selected now; empty
// without one. Its files are read or written directly: what the firmware
// wrote behind is there first, as for calculatorFolder.
QString currentSystemFolder();

// A name in the Temp folder that no file has at this moment.
QString makeTempFileName(const ContentFolders &folders);

// Deletes a folder with everything in it; true when the folder is gone.
// Stops at the first entry it cannot delete. A symbolic link is removed as
// a link: what it points to is never entered.
bool removeFolderTree(const QString &path);

// The eight-character version of the firmware package kept in the Firmware
// folder (its "version_XXXXXXXX" marker), or an empty text.
QString installedFirmwareVersion(const ContentFolders &folders);
// The version a marker file name gives: the eight characters after
// "version_", else an empty text.
QString versionOfMarker(const QString &fileName);
