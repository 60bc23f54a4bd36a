// The preferences dialog says what the dongle makes of a long network name:
// at most 23 UTF-16 units reach the calculators, and a longer name is kept
// as typed while the dialog shows the part that is used.
#include "source/desktop/link/network_control.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/preferences_dialog.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class NetworkNameLimit : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktopApplication();
        setDesktopLanguageIndex(1);
    }
    void TearDown() override { setDesktopLanguageIndex(-1); }
};

TEST_F(NetworkNameLimit, TheDialogShowsThePartOfALongNameThatIsUsed)
{
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    const struct {
        const char *what;
        QString name;
        QString used;  // empty: the whole name is used, nothing is said
    } cases[] = {
        {"a short name", QStringLiteral("Class 4B"), QString()},
        {"exactly 23 units", QString(23, u'x'), QString()},
        {"24 units", QStringLiteral("Mathematics class 4B, r") + QStringLiteral("m"),
         QStringLiteral("Mathematics class 4B, r")},
        {"a character whose two units would be cut apart", QString(22, u'y') + emoji, QString(22, u'y')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(QString::fromStdWString(networkNameForDongle(c.name)), c.used.isEmpty() ? c.name : c.used);
        DesktopSettings settings;
        settings.ssid = c.name;
        CPreferencesDialog dialog(settings, std::nullopt);
        dialog.show();
        EXPECT_TRUE(dialog.networkNameField()->toolTip().contains(QStringLiteral("23")));
        QLabel *cut = dialog.networkNameCutLabel();
        EXPECT_EQ(cut->isVisible(), !c.used.isEmpty());
        if (!c.used.isEmpty()) {
            EXPECT_TRUE(cut->text().contains(QLatin1Char('"') + c.used + QLatin1Char('"'))) << cut->text().toStdString();
        }
        // Kept as typed: the setting is the user's.
        EXPECT_EQ(dialog.wireless().ssid, c.name);
    }
}

TEST_F(NetworkNameLimit, TypingPastTheLimitSaysSoAtOnce)
{
    DesktopSettings settings;
    settings.ssid = QStringLiteral("Class");
    CPreferencesDialog dialog(settings, QStringLiteral("2.1"));
    dialog.show();
    QLabel *cut = dialog.networkNameCutLabel();
    EXPECT_FALSE(cut->isVisible());
    dialog.networkNameField()->setText(QStringLiteral("Physics and mathematics, room 12"));
    EXPECT_TRUE(cut->isVisible());
    EXPECT_TRUE(cut->text().contains(QStringLiteral("\"Physics and mathematics\"")));
    // Laid out again, as the event loop does between keys.
    QCoreApplication::processEvents();
    EXPECT_GE(cut->width(), cut->sizeHint().width()) << "the whole note shows";
    QDir().mkpath(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens"));
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens/preferences_dialog.png")));
    dialog.networkNameField()->setText(QStringLiteral("Physics"));
    EXPECT_FALSE(cut->isVisible());
}

} // namespace
