/*
 * Builds the preferences form from a copy of the settings and hands the edited values back through
 * getters. Nothing is stored here: the caller runs the dialog and reads workFolder(), logEnabled()
 * and wireless() once it is accepted, so Cancel needs no undoing. The copy in m_settings stays as
 * it was at opening, and wireless() compares the channel field with it to tell an untouched
 * channel from a chosen one.
 */
#include "source/desktop/shell/preferences_dialog.h"

#include "source/desktop/link/network_control.h"
#include "source/desktop/shell/languages.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

constexpr int kDialogWidth = 500;
constexpr int kBrowseWidth = 50;
constexpr int kChannelStep = 10;  // the stored channel is ten times the one chosen

// What the dongle is told of a network name: said before typing, and again
// with the name it will get once the name is too long.
QString networkNameLimitText()
{
    return QStringLiteral("At most %1 characters reach the calculators").arg(kNetworkNameMaxUnits);
}

QString networkNameCutText(const QString &name)
{
    // The name goes in last, so a "%1" typed as part of it is shown as it is and not taken for a
    // place marker.
    return QStringLiteral("Only the first %1 characters are used: \"%2\"")
        .arg(kNetworkNameMaxUnits)
        .arg(QString::fromStdWString(networkNameForDongle(name)));
}

} // namespace

CPreferencesDialog::CPreferencesDialog(const DesktopSettings &settings, const std::optional<QString> &dongleVersion)
    : m_settings(settings),
      m_workFolder(new QLineEdit),
      m_browse(new QPushButton(QStringLiteral("..."))),
      m_logging(new QCheckBox(trSid("Enable logging", 2021))),
      m_channel(new QSpinBox),
      m_autoChannel(new QCheckBox(trSid("Automatic Selection", 2022))),
      m_networkName(new QLineEdit),
      m_networkNameCut(new QLabel),
      m_dongleVersion(new QLabel)
{
    setWindowTitle(trSid("Preferences", 2008));
    setWindowIcon(QIcon(QStringLiteral(":/PC-LinkdeskX64.png")));
    setFixedWidth(kDialogWidth);
    m_browse->setFixedWidth(kBrowseWidth);

    auto *environment = new QGroupBox(trSid("Environment", 2023));
    auto *environmentGrid = new QGridLayout(environment);
    environmentGrid->addWidget(new QLabel(trSid("Working folder", 2025)), 0, 0);
    environmentGrid->addWidget(m_workFolder, 0, 1);
    environmentGrid->addWidget(m_browse, 0, 2);
    environmentGrid->addWidget(m_logging, 1, 0);

    auto *wireless = new QGroupBox(trSid("Wireless", 2024));
    auto *wirelessGrid = new QGridLayout(wireless);
    wirelessGrid->addWidget(new QLabel(trSid("Channel", 2027) + QLatin1Char(':')), 0, 0);
    wirelessGrid->addWidget(m_channel, 0, 1);
    wirelessGrid->addWidget(m_autoChannel, 0, 2);
    wirelessGrid->addWidget(new QLabel(trSid("SSID", 2026) + QLatin1Char(':')), 1, 0, 1, 2);
    wirelessGrid->addWidget(m_networkName, 1, 2);
    // Under the name, across the row, while it is longer than the dongle takes.
    wirelessGrid->addWidget(m_networkNameCut, 2, 0, 1, 3);
    wirelessGrid->addWidget(new QLabel(trSid("RF Version:", 2557)), 3, 0, 1, 2);
    wirelessGrid->addWidget(m_dongleVersion, 3, 2);
    m_networkName->setToolTip(networkNameLimitText());
    // The label repeats what the user typed; as plain text, a name such as "<b>x</b>" is not
    // rendered as markup.
    m_networkNameCut->setTextFormat(Qt::PlainText);
    m_networkNameCut->setStyleSheet(QStringLiteral("color: #b00000"));
    m_networkNameCut->hide();
    m_dongleVersion->setTextFormat(Qt::PlainText);
    // No value and an empty value differ here: the first means no adapter, the second an adapter
    // whose version is not known.
    m_dongleVersion->setText(!dongleVersion                ? trSid("No adapter found", 2559)
                             : dongleVersion->isEmpty() ? trSid("Unknown", 2558)
                                                        : *dongleVersion);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(trSid("OK", 6), QDialogButtonBox::AcceptRole);
    buttons->addButton(trSid("Cancel", 5), QDialogButtonBox::RejectRole);
    // The fields were created without a parent; the layouts hand them to their group boxes and
    // those to the dialog, which deletes them all.
    auto *grid = new QGridLayout(this);
    grid->addWidget(environment, 0, 0);
    grid->addWidget(wireless, 1, 0);
    grid->addWidget(buttons, 2, 0);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_browse, &QPushButton::clicked, this, &CPreferencesDialog::onBrowseFolder);
    // clicked comes only from the user, not from setChecked(), so the constructor sets the channel
    // field's enabled state itself below.
    connect(m_autoChannel, &QCheckBox::clicked, this, &CPreferencesDialog::onAutoChannelToggle);
    connect(m_networkName, &QLineEdit::textChanged, this, &CPreferencesDialog::showNetworkNameCut);

    m_workFolder->setText(settings.workFolder);
    m_networkName->setText(settings.ssid);
    // Setting an empty name on the empty field emits no textChanged, so the label's first state is
    // worked out directly.
    showNetworkNameCut();
    m_autoChannel->setChecked(settings.channelAutoSelect);
    m_channel->setRange(0, 9);
    // Integer division drops the last digit: a stored 47 shows as 4.
    m_channel->setValue(settings.channel / kChannelStep);
    m_logging->setChecked(settings.logEnabled);
    m_channel->setEnabled(!settings.channelAutoSelect);
}

QString CPreferencesDialog::workFolder() const { return m_workFolder->text(); }

bool CPreferencesDialog::logEnabled() const { return m_logging->isChecked(); }

WirelessSettings CPreferencesDialog::wireless() const
{
    WirelessSettings chosen;
    chosen.channelAutoSelect = m_autoChannel->isChecked();
    // A channel left as shown keeps the stored one: the default channel 1
    // shows as 0 and would otherwise become 0 on every OK.
    const bool channelKept = m_channel->value() == m_settings.channel / kChannelStep;
    // With 47 stored, the field shows 4 and gives back 47, also after moving away and returning to
    // 4; choosing 5 gives 50.
    chosen.channel = channelKept ? m_settings.channel : m_channel->value() * kChannelStep;
    // The name is returned uncut, even while the label warns that only its beginning is used.
    chosen.ssid = m_networkName->text();
    return chosen;
}

void CPreferencesDialog::onBrowseFolder()
{
    QFileDialog dialog(this, QString(), m_settings.workFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Cancelling the folder chooser leaves the text in the field untouched.
    if (dialog.exec() == QDialog::Accepted)
        m_workFolder->setText(dialog.directory().absolutePath());
}

void CPreferencesDialog::showNetworkNameCut()
{
    const QString name = m_networkName->text();
    // The size counts UTF-16 units, so a character outside the basic plane counts as two. A name
    // of exactly the limit is not cut.
    const bool cut = name.size() > kNetworkNameMaxUnits;
    m_networkNameCut->setText(cut ? networkNameCutText(name) : QString());
    // Hidden explicitly, so that it stays hidden when the dialog is shown.
    m_networkNameCut->setHidden(!cut);
}

// The disabled field keeps its number, and wireless() still returns a channel next to the
// automatic choice.
void CPreferencesDialog::onAutoChannelToggle() { m_channel->setEnabled(!m_autoChannel->isChecked()); }
