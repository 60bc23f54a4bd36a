// CPreferencesDialog: the desktop program's own preferences: the work
// folder, logging, and the wireless classroom network (a channel or the
// automatic choice of one, and the network name); it also shows the
// firmware version of the attached wireless dongle. The main window opens
// it from Preferences and takes the fields back after OK. A network name
// longer than the dongle takes is kept as typed; the dialog says which part
// of it the calculators will see.
#pragma once

#include "source/desktop/shell/desktop_settings.h"

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class CPreferencesDialog : public QDialog {
    Q_OBJECT
public:
    // dongleVersion: none when no dongle is attached, an empty text when
    // the attached one has not reported its firmware version.
    CPreferencesDialog(const DesktopSettings &settings, const std::optional<QString> &dongleVersion);

    QString workFolder() const;
    bool logEnabled() const;
    // The wireless settings chosen. The channel field shows the stored
    // channel divided by 10; left as shown, the stored channel is kept.
    WirelessSettings wireless() const;

    QLineEdit *workFolderField() const { return m_workFolder; }
    QPushButton *browseButton() const { return m_browse; }
    QCheckBox *loggingBox() const { return m_logging; }
    QSpinBox *channelField() const { return m_channel; }
    QCheckBox *autoChannelBox() const { return m_autoChannel; }
    QLineEdit *networkNameField() const { return m_networkName; }
    // Says, under the network name, which part of it the dongle gets; shown
    // only while the name is longer than that.
    QLabel *networkNameCutLabel() const { return m_networkNameCut; }
    QLabel *dongleVersionLabel() const { return m_dongleVersion; }

public slots:
    void onBrowseFolder();
    void onAutoChannelToggle();

private:
    void showNetworkNameCut();

    DesktopSettings m_settings;
    QLineEdit *m_workFolder;
    QPushButton *m_browse;
    QCheckBox *m_logging;
    QSpinBox *m_channel;
    QCheckBox *m_autoChannel;
    QLineEdit *m_networkName;
    QLabel *m_networkNameCut;
    QLabel *m_dongleVersion;
};
