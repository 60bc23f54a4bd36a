// Updater's command line: the firmware folder (in quotes, which it loses)
// and the language index. Without exactly these two arguments the folder is
// empty and the language -1, which the dialog turns into its defaults.
#pragma once

#include <QString>
#include <QStringList>

struct UpdaterArguments {
    QString folder;
    int language = -1;
};

// arguments includes the program name first.
UpdaterArguments parseUpdaterArguments(const QStringList &arguments);
