// The preferences dialog (the fields filled from the settings, the channel
// kept when left as shown, the automatic switch, the dongle's version) and
// the calculator properties dialog (bold values, device texts as text).
#include "source/desktop/shell/calc_properties_dialog.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/preferences_dialog.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// The language set here holds for the whole process, so TearDown puts back -1 and later tests
// don't inherit it. The texts compared below, such as "No adapter found", are the ones index 1
// gives.
class PreferencesDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktopApplication();
        setDesktopLanguageIndex(1);
    }
    void TearDown() override { setDesktopLanguageIndex(-1); }
};

TEST_F(PreferencesDialogTest, TheChannelIsShownInTensAndKeptWhenLeftAsShown)
{
    // The field shows the stored channel divided by ten, rounded down: 37 shows 3 and 1 shows 0. A
    // typed 5 becomes 50, but an untouched field must give back the stored 37, not 30, or pressing
    // OK would move the network to another channel.
    const struct {
        const char *name;
        int stored;
        bool automatic;
        int typed;  // -1: left as shown
        int shown;
        int chosen;
        bool restart;
    } cases[] = {
        {"the default channel 1 stays 1", 1, false, -1, 0, 1, false},
        {"37 shows 3 and stays", 37, false, -1, 3, 37, false},
        {"a new channel is stored in tens", 37, false, 5, 3, 50, true},
        {"with automatic choice the channel is no change", 10, true, 4, 1, 40, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DesktopSettings settings;
        settings.channel = c.stored;
        settings.channelAutoSelect = c.automatic;
        settings.ssid = QStringLiteral("Class");
        CPreferencesDialog dialog(settings, std::nullopt);
        EXPECT_EQ(dialog.channelField()->value(), c.shown);
        EXPECT_EQ(dialog.channelField()->isEnabled(), !c.automatic);
        // Setting the value even to what is already shown would blur the case under test, so -1
        // leaves the field alone.
        if (c.typed >= 0)
            dialog.channelField()->setValue(c.typed);
        const WirelessSettings chosen = dialog.wireless();
        EXPECT_EQ(chosen.channel, c.chosen);
        // With automatic choice on, 10 against 40 asks for no restart, though the new number is
        // still handed back.
        EXPECT_EQ(wirelessRestartNeeded(settings, chosen), c.restart);
    }
}

TEST_F(PreferencesDialogTest, FieldsFollowTheSettingsAndTheAutomaticSwitch)
{
    DesktopSettings settings;
    settings.workFolder = QStringLiteral("/home/t/Linkdesk");
    settings.logEnabled = true;
    settings.channelAutoSelect = false;
    settings.channel = 20;
    settings.ssid = QStringLiteral("Class");
    CPreferencesDialog dialog(settings, QStringLiteral("2.14"));
    EXPECT_EQ(dialog.workFolder(), settings.workFolder);
    EXPECT_TRUE(dialog.logEnabled());
    EXPECT_EQ(dialog.networkNameField()->text(), QStringLiteral("Class"));
    EXPECT_EQ(dialog.dongleVersionLabel()->text(), QStringLiteral("2.14"));
    EXPECT_EQ(dialog.width(), 500);

    // The settings start with the switch off, so the first click turns automatic choice on and
    // locks the field, and the second frees it again.
    dialog.autoChannelBox()->click();
    EXPECT_FALSE(dialog.channelField()->isEnabled());
    EXPECT_EQ(dialog.channelField()->value(), 2) << "the field keeps its value";
    dialog.autoChannelBox()->click();
    EXPECT_TRUE(dialog.channelField()->isEnabled());

    dialog.networkNameField()->setText(QStringLiteral("CLASS"));
    EXPECT_TRUE(wirelessRestartNeeded(settings, dialog.wireless())) << "a change of case is a change";

    // No value at all means no adapter, while an empty text means an adapter whose version isn't
    // known; the two must not be merged.
    EXPECT_EQ(CPreferencesDialog(settings, std::nullopt).dongleVersionLabel()->text(),
              QStringLiteral("No adapter found"));
    EXPECT_EQ(CPreferencesDialog(settings, QString()).dongleVersionLabel()->text(), QStringLiteral("Unknown"));
}

TEST_F(PreferencesDialogTest, PropertiesShowTheCalculatorsTextsInBoldAsText)
{
    CCalcPropertiesDialog dialog;
    dialog.setApplicationVersion(QStringLiteral("20140331"), 6026);
    // The dialog puts its own bold tags around each value, so the label reads markup. Characters
    // such as < and & from the calculator have to be escaped, or "<i>" would turn into italics
    // instead of being shown.
    dialog.setOperatingSystemVersion(QStringLiteral("<i>2.1</i> & more"));
    dialog.setSerialNumber(QStringLiteral("--"));
    EXPECT_EQ(dialog.valueLabel(0)->text(), QStringLiteral("<b>20140331 v6026</b>"));
    EXPECT_EQ(dialog.valueLabel(1)->text(), QStringLiteral("<b>&lt;i&gt;2.1&lt;/i&gt; &amp; more</b>"));
    EXPECT_EQ(dialog.valueLabel(2)->text(), QStringLiteral("<b>--</b>"));
}

} // namespace
