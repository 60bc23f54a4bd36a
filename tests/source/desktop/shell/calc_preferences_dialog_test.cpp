// The calculator preferences dialog: the Home settings shown and written
// back bit by bit, values no list shows kept unless changed, word sizes,
// the clock in 12 and 24 hours, the date orders, Reset and Cancel, and Save
// sending calc.settings then cas.settings.
#include "source/desktop/content/item_operations.h"
#include "source/desktop/shell/calc_preferences_dialog.h"
#include "tests/source/desktop/content_operations_support.h"

#include "Tamsk/native/host_clock.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/core/system_object.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Year, month, day, hour and minute come first, so this is seven minutes past midnight on 14
// December 2026. Tests change it before they build a dialog.
TLocalTime g_now{2026, 12, 14, 0, 7, 0, 0};
void fakeLocalTime(TLocalTime &now) { now = g_now; }

class CalcPreferencesTest : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        calc = connect("calc-1", QStringLiteral("Alice"));
        ASSERT_NE(calc, nullptr);
        THostSource source;
        source.localTime = &fakeLocalTime;
        // From here the host clock reads g_now, so the hours and dates expected below don't depend
        // on when the tests run. TearDown undoes it.
        SetHostSource(source);
        // The clock test leaves another hour and minute behind; setting the value again keeps the
        // tests independent of their order.
        g_now = {2026, 12, 14, 0, 7, 0, 0};
    }
    void TearDown() override
    {
        ResetHostSource();
        ContentModelTest::TearDown();
    }
    // Changes the calculator's settings image before a dialog reads it.
    template <class Change> void store(Change change)
    {
        // g_system is used only while this object holds calc as the current calculator. A failed
        // ASSERT below returns from store alone: the test goes on with its settings unchanged.
        TCurrentCalculator current(calc);
        ASSERT_TRUE(current.ok());
        change(g_system->settings);
        // Zeroed after the change, so that no offset moves the time and date a dialog shows away
        // from g_now.
        g_system->settings.clockOffset = 0;
        g_system->settings.dateOffset = 0;
    }
    // Returns a copy, which a later Save doesn't alter: tests call it again after each onSave, and
    // one taken earlier can serve as the state to compare with.
    TCalcSettings stored()
    {
        TCurrentCalculator current(calc);
        return g_system->settings;
    }

    CCalcTreeModelItem *calc = nullptr;
};

TEST_F(CalcPreferencesTest, ValuesNoListShowsAreKeptUnlessChanged)
{
    store([](TCalcSettings &s) {
        s.language = 9;
        s.separator = 12;  // a grouping the list has no sample of
        s.angle = AngleGrads;
        s.clockDisplay = 3u << 1;  // a date order the list has no entry for
        s.fontSize = 0;
    });
    CCalcPreferencesDialog dialog(&model, calc);
    // Language 9 and a real choice of the first entry look the same in the list, so the index
    // alone can't tell Save whether to write.
    EXPECT_EQ(dialog.languageList()->currentIndex(), 0) << "shown as the first language";
    EXPECT_EQ(dialog.fontList()->currentIndex(), 0);
    dialog.onSave();
    TCalcSettings s = stored();
    EXPECT_EQ(s.language, 9U);
    EXPECT_EQ(s.separator, 12U);
    EXPECT_EQ(s.angle, std::uint32_t(AngleGrads));
    // The date order is held in bits 1 and 2, above the clock bit: 3u << 1 is 6, and (6 >> 1) & 3
    // gives 3 again.
    EXPECT_EQ((s.clockDisplay >> 1) & 3, 3);
    EXPECT_EQ(s.fontSize, 2U) << "the font list saves what it shows";

    dialog.languageList()->setCurrentIndex(0);  // unchanged: still kept
    dialog.onSave();
    EXPECT_EQ(stored().language, 9U);
    // Choosing another entry ends the keeping: 9, 12 and AngleGrads give way to 3, 3 and
    // AngleDegrees.
    dialog.languageList()->setCurrentIndex(3);
    dialog.angleList()->setCurrentIndex(1);
    dialog.groupingList()->setCurrentIndex(3);
    dialog.onSave();
    s = stored();
    EXPECT_EQ(s.language, 3U) << "Français";
    EXPECT_EQ(s.separator, 3U) << "123456.789";
    EXPECT_EQ(s.angle, std::uint32_t(AngleDegrees));
}

TEST_F(CalcPreferencesTest, FlagsAndWordSizesAreWrittenBitByBit)
{
    store([](TCalcSettings &s) {
        // The test touches no control for HomeFlagScriptMark, so the mark must still be set after
        // Save. HomeFlagTextbook is set here to be cleared through its box.
        s.homeFlags = HomeFlagScriptMark | HomeFlagTextbook;
        s.complexFlags = 0;
        s.bits = 32;
        s.base = 3;
        // 0x0E has bit 0 clear. Entry 1 of the theme list sets that bit alone, which gives 0x0F.
        s.theme = 0x0E;
    });
    CCalcPreferencesDialog dialog(&model, calc);
    EXPECT_TRUE(dialog.textbookBox()->isChecked());
    EXPECT_EQ(dialog.wordSizeField()->text(), QStringLiteral("32"));
    EXPECT_EQ(dialog.baseList()->currentIndex(), 3);
    dialog.textbookBox()->setChecked(false);
    dialog.menuBox()->setChecked(true);
    dialog.clockBox()->setChecked(true);
    dialog.complexBox()->setChecked(true);
    dialog.complexList()->setCurrentIndex(1);
    dialog.entryList()->setCurrentIndex(2);
    dialog.themeList()->setCurrentIndex(1);
    dialog.onSave();
    const TCalcSettings s = stored();
    // The whole word is compared, so a stray or lost bit fails. The entry choice is a number, not
    // a flag: index 2 is shifted to its place above the flags.
    EXPECT_EQ(s.homeFlags, HomeFlagScriptMark | HomeFlagDescriptiveMenus | HomeFlagTitleTime | (2u << HomeFlagEntryShift));
    EXPECT_EQ(s.complexFlags, ComplexFlagAllowed | ComplexFlagDisplayForm);
    EXPECT_EQ(s.theme, 0x0F) << "the accent bits stay";

    // The box alone decides the sign: "-16" with the box clear saves 16, and "16" with it checked
    // saves -16. The entries 65, 0 and "ten" end with size 64, signed as the box says, so "ten"
    // gives -64.
    const struct {
        const char *typed;
        bool isSigned;
        int bits;
    } words[] = {
        {"-16", false, 16}, {"16", true, -16}, {"64", false, 64}, {"65", false, 64}, {"0", false, 64}, {"ten", true, -64},
    };
    for (const auto &w : words) {
        dialog.wordSizeField()->setText(QLatin1String(w.typed));
        dialog.signedBox()->setChecked(w.isSigned);
        dialog.onSave();
        EXPECT_EQ(stored().bits, w.bits) << w.typed;
    }
}

TEST_F(CalcPreferencesTest, TheClockInTwelveAndTwentyFourHoursAndTheDateOrders)
{
    // The hour is taken modulo 12, with 0 shown as 12: midnight is 12 AM, noon 12 PM, and 13
    // becomes "01" PM.
    const struct {
        int hour, minute;
        const char *shownHour;
        int list;  // 1 AM, 2 PM
    } times[] = {{0, 7, "12", 1}, {13, 5, "01", 2}, {12, 0, "12", 2}, {11, 59, "11", 1}};
    for (const auto &t : times) {
        g_now.hour = t.hour;
        g_now.minute = t.minute;
        // Zero means the 12-hour clock with the year first. It is stored, and g_now set, before
        // the dialog is built, since the dialog's fields are checked right after.
        store([](TCalcSettings &s) { s.clockDisplay = 0; });
        CCalcPreferencesDialog dialog(&model, calc);
        EXPECT_EQ(dialog.hourField()->text(), QLatin1String(t.shownHour)) << t.hour;
        EXPECT_EQ(dialog.minuteField()->text(), QStringLiteral("%1").arg(t.minute, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(dialog.timeFormatList()->currentIndex(), t.list);
    }
    g_now.hour = 13;
    // Bit 0 selects the 24-hour clock, which the format list shows as entry 0; the date order bits
    // stay 0, year first.
    store([](TCalcSettings &s) { s.clockDisplay = 1; });
    CCalcPreferencesDialog dialog(&model, calc);
    EXPECT_EQ(dialog.timeFormatList()->currentIndex(), 0);
    EXPECT_EQ(dialog.hourField()->text(), QStringLiteral("13"));
    EXPECT_EQ(dialog.dateField()->text(), QStringLiteral("2026/12/14"));
    dialog.dateFormatList()->setCurrentIndex(1);
    EXPECT_EQ(dialog.dateField()->text(), QStringLiteral("14/12/2026")) << "rewritten before any Save";
    dialog.dateFormatList()->setCurrentIndex(2);
    EXPECT_EQ(dialog.dateField()->text(), QStringLiteral("12/14/2026"));
    // Entry 1 is AM, but the hour shown is 13: the dialog turns it into 01 and moves the list on
    // to PM itself, so the time stays the same.
    dialog.timeFormatList()->setCurrentIndex(1);
    EXPECT_EQ(dialog.hourField()->text(), QStringLiteral("01"));
    EXPECT_EQ(dialog.timeFormatList()->currentIndex(), 2) << "13 o'clock is PM";
    dialog.onSave();
    EXPECT_EQ(stored().clockDisplay, 2u << 1) << "12-hour clock, month first";
}

TEST_F(CalcPreferencesTest, ResetThenCancelChangesNothingAndSaveSendsBothFiles)
{
    store([](TCalcSettings &s) { s.format = 2; });
    const TCalcSettings before = stored();
    {
        // The block ends this dialog before the stored settings are compared and the second dialog
        // is built.
        CCalcPreferencesDialog dialog(&model, calc);
        EXPECT_EQ(dialog.formatList()->currentIndex(), 2);
        dialog.onReset();
        EXPECT_EQ(dialog.formatList()->currentIndex(), 0);
        EXPECT_EQ(dialog.timeFormatList()->currentIndex(), 0);
        dialog.onCancel();
    }
    EXPECT_EQ(stored().format, before.format);
    EXPECT_EQ(stored().homeFlags, before.homeFlags);

    // The CAS settings as the calculator's folder holds them.
    QFile cas(calculatorFolder(folders, calc->folderName()) + QStringLiteral("/cas.settings"));
    ASSERT_TRUE(cas.open(QIODevice::WriteOnly));
    cas.write("cas");
    cas.close();
    // Takes the messages sent so far and drops them, so that the names gathered below begin with
    // those of Save.
    sent();
    CCalcPreferencesDialog dialog(&model, calc);
    dialog.formatList()->setCurrentIndex(3);
    dialog.onSave();
    EXPECT_EQ(stored().format, 3U);
    std::vector<std::u16string> names;
    for (const TSentMessage &m : sent())
        names.push_back(m.name);
    // Further messages may follow; only the first two and their order matter. The ASSERT also
    // guards the two index reads.
    ASSERT_GE(names.size(), 2U);
    EXPECT_EQ(names[0], u"calc.settings");
    EXPECT_EQ(names[1], u"cas.settings");
}

TEST_F(CalcPreferencesTest, TheComplexFormShowsAnImaginaryUnitItsFontHas)
{
    CCalcPreferencesDialog dialog(&model, calc);
    QComboBox *complexForm = nullptr;
    // The list is found by an entry it holds, not by its place among the dialog's lists.
    for (QComboBox *list : dialog.findChildren<QComboBox *>())
        if (list->findText(QStringLiteral("(a,b)")) >= 0)
            complexForm = list;
    ASSERT_NE(complexForm, nullptr);
    const QString first = complexForm->itemText(0);
    // "a+b*" and one UTF-16 unit make five. A unit needing a surrogate pair would make six and
    // stop here, before at(4) reads half of it.
    ASSERT_EQ(first.size(), 5) << first.toStdString();
    EXPECT_TRUE(first.startsWith(QStringLiteral("a+b*")));
    const QChar unit = first.at(4);
    // A plain i passes without asking the font; any other character must have a glyph there, or
    // the user would see a placeholder.
    EXPECT_TRUE(unit == QLatin1Char('i') || QFontMetrics(complexForm->font()).inFont(unit))
        << "U+" << std::hex << int(unit.unicode()) << " has no glyph in the list's font";
}

TEST_F(CalcPreferencesTest, PictureOfTheDialog)
{
    CCalcPreferencesDialog dialog(&model, calc);
    dialog.show();
    // Lets the pending show and layout events run before the picture is taken.
    QApplication::processEvents();
    const QString folder = QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens");
    // Saving a picture doesn't create its folder. Only the saving is checked, not what the picture
    // shows.
    QDir().mkpath(folder);
    EXPECT_TRUE(dialog.grab().save(folder + QStringLiteral("/calc_preferences.png")));
}

} // namespace
