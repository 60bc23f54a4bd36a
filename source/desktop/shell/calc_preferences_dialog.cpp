/*
 * Shows one calculator's settings on a page of lists, boxes and fields and writes the edited ones
 * back to its files. The constructor makes the widgets, gives them their texts, lays them out,
 * connects them and only then loads the values. Loading remembers the positions of six lists, and
 * saving writes those lists only if they were moved. Access to g_system runs inside a
 * TCurrentCalculator scope made for the dialog's calculator. Saving edits the settings in memory,
 * merges the difference into the files and, outside that scope, hands the files to the model for
 * sending.
 */
#include "source/desktop/shell/calc_preferences_dialog.h"

#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/item_operations.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/status_line.h"

#include "Tamsk/home/history/cas_settings_file.h"
#include "Tamsk/home/settings/settings_items.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/content/calc_settings_file.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kButtonWidth = 80;
constexpr int kWordSizeWidth = 30;
constexpr int kMaxWordSize = 64;
// Stored language number for each position of the language list, so it must follow the order of
// the entries in setupTexts: position 0, Deutsch, is stored as 4 and position 1, English, as 1.
// loadSettings goes the other way through LanguageMenuIndex.
constexpr int kLanguageOfPosition[] = {4, 1, 5, 3, 6, 7, 2, 8};
constexpr std::uint32_t kFontOfPosition[] = {2, 3, 4};
// clockDisplay packs two settings: bit 0 is the 24-hour clock, bits 1 and 2 are the date order,
// which makes the order mask 6.
constexpr std::uint8_t kClock24Hour = 1u << 0;
constexpr std::uint8_t kDateOrderShift = 1;
constexpr std::uint8_t kDateOrderMask = 3u << kDateOrderShift;

// Writes into the calc.settings file at `path` the bits in which the
// settings image `after` differs from `before`; every other byte stays as
// the file holds it, the theme colours the calculator keeps and the chunks
// after the image included. False when the file cannot be read whole or
// written.
bool writeChangedBits(const QString &path, const TCalcSettings &before, const TCalcSettings &after)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    in.close();
    if (bytes.size() < qsizetype(CalcSettingsImageSize))
        return false;
    std::uint8_t was[CalcSettingsImageSize];
    std::uint8_t now[CalcSettingsImageSize];
    WriteCalcSettingsImage(before, was);
    WriteCalcSettingsImage(after, now);
    bool changed = false;
    for (std::uint32_t i = 0; i < CalcSettingsImageSize; ++i) {
        // Only bits that differ between the two images are taken from the new one. With 0x05
        // before, 0x04 after and 0x85 in the file, bits is 0x01 and merged is 0x84: the file's own
        // 0x80 stays.
        const auto bits = std::uint8_t(was[i] ^ now[i]);
        const auto held = std::uint8_t(bytes[qsizetype(i)]);
        const auto merged = std::uint8_t((held & ~bits) | (now[i] & bits));
        changed = changed || merged != held;
        bytes[qsizetype(i)] = char(merged);
    }
    if (!changed)
        return true;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file whole.
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

struct TListEntry {
    int id;
    const char *english;
};

void fill(QComboBox *list, std::initializer_list<TListEntry> entries)
{
    // clear() drops the position, so it is kept and set again; a list not filled before reports -1
    // and starts at entry 0.
    const int keep = list->currentIndex();
    list->clear();
    // The English texts may hold any character, so they are read as UTF-8.
    for (const TListEntry &entry : entries) {
        const QString text = lookupSid(desktopLanguageIndex(), entry.id);
        list->addItem(text.isEmpty() ? QString::fromUtf8(entry.english) : text);
    }
    list->setCurrentIndex(std::max(keep, 0));
}

// The calculator's imaginary unit (a private character of its font) as the
// list's font can show it: "i" when that font has no glyph for it.
void showImaginaryUnit(QComboBox *list)
{
    constexpr char16_t kImaginaryUnit = 0xE003;
    if (QFontMetrics(list->font()).inFont(QChar(kImaginaryUnit)))
        return;
    for (int i = 0; i < list->count(); ++i)
        list->setItemText(i, list->itemText(i).replace(QChar(kImaginaryUnit), QLatin1Char('i')));
}

void setBit(std::uint32_t &word, std::uint32_t bit, bool on) { word = on ? word | bit : word & ~bit; }

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The current app's own number format, when it keeps one.
CApp *appWithOwnFormat()
{
    CApp *app = g_system ? g_system->currentApp : nullptr;
    // In the descriptor 0 means that the app keeps no format of its own; otherwise it holds the
    // list position plus 1.
    return app && app->Descriptor().format != 0 ? app : nullptr;
}

} // namespace

CCalcPreferencesDialog::CCalcPreferencesDialog(CCalcTreeModel *model, const CCalcTreeModelItem *calculator)
    : m_model(model), m_calculator(calculator)
{
    setWindowIcon(QIcon(QStringLiteral(":/preferences.png")));
    createWidgets();
    setupTexts();
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget;
    m_tabs->setStyleSheet(
        QStringLiteral("QTabBar::tab { font: 10pt; font-weight: bold; min-width: 150px; height: 20px;}"));
    m_tabs->setTabShape(QTabWidget::Triangular);
    m_tabs->setTabPosition(QTabWidget::North);
    m_tabs->addTab(buildHomePage(), trSid("Home Settings", 39));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_reset);
    buttons->addWidget(m_cancel);
    connect(m_save, &QPushButton::clicked, this, &CCalcPreferencesDialog::onSave);
    connect(m_reset, &QPushButton::clicked, this, &CCalcPreferencesDialog::onReset);
    connect(m_cancel, &QPushButton::clicked, this, &CCalcPreferencesDialog::onCancel);
    // Connected after setupTexts, so filling the lists does not run setDateTime; from here on a
    // changed time or date format redraws the clock fields at once.
    connect(m_timeFormat, &QComboBox::currentIndexChanged, this, &CCalcPreferencesDialog::setDateTime);
    connect(m_dateFormat, &QComboBox::currentIndexChanged, this, &CCalcPreferencesDialog::setDateTime);
    layout->addWidget(m_tabs);
    layout->addWidget(m_statusBar);
    layout->addLayout(buttons);
    loadSettings();
}

void CCalcPreferencesDialog::createWidgets()
{
    m_statusBar = new CStatusLine(this);
    m_statusBar->setSizeGripEnabled(false);
    for (QPushButton **button : {&m_save, &m_reset, &m_cancel})
        *button = new QPushButton(this);
    for (QComboBox **list : {&m_angle, &m_format, &m_grouping, &m_entry, &m_base, &m_complexForm, &m_language,
                             &m_font, &m_timeFormat, &m_dateFormat, &m_theme})
        *list = new QComboBox(this);
    for (QCheckBox **box : {&m_signed, &m_complexAllowed, &m_textbook, &m_menu, &m_clock})
        *box = new QCheckBox(this);
    for (QLineEdit **field : {&m_wordSize, &m_hour, &m_minute, &m_date})
        *field = new QLineEdit(this);
    m_wordSize->setMaximumWidth(kWordSizeWidth);
    // These fields only show the calculator's clock; applySettings does not read them.
    for (QLineEdit *field : {m_hour, m_minute, m_date})
        field->setReadOnly(true);
}

void CCalcPreferencesDialog::setupTexts()
{
    m_save->setText(trSid("Save", 120));
    m_reset->setText(trSid("Reset", 122));
    m_cancel->setText(trSid("Cancel", 5));
    // Narrow buttons, but never narrower than their text.
    for (QPushButton *button : {m_save, m_reset, m_cancel})
        button->setMaximumWidth(std::max(kButtonWidth, button->sizeHint().width()));
    // In the angle, format, entry and base lists the position is the value kept in the settings,
    // so the entries must stay in this order: Scientific is position 2 and is stored in Home's
    // format as 2.
    fill(m_angle, {{21, "Radians"}, {22, "Degrees"}});
    fill(m_format, {{24, "Standard"}, {25, "Fixed"}, {26, "Scientific"}, {27, "Engineering"}, {29, "Floating"},
                    {28, "Rounded"}});
    // The calculator's own samples, in the order of its grouping setting.
    if (m_grouping->count() == 0)
        for (const char16_t *sample : settings_items::kGroupingItems)
            m_grouping->addItem(QString::fromUtf16(sample));
    fill(m_entry, {{1901, "Textbook"}, {1902, "Algebraic"}, {1903, "RPN"}});
    fill(m_base, {{1707, "Binary"}, {1708, "Octal"}, {1709, "Decimal"}, {1710, "Hex"}});
    fill(m_complexForm, {{1984, "a+b*\xee\x80\x83"}, {1985, "(a,b)"}});
    // Has to follow fill, which puts the private character back into the texts each time.
    showImaginaryUnit(m_complexForm);
    // The order is that of kLanguageOfPosition. The French name is split into two literals because
    // a hexadecimal escape takes in every hex digit after it, and the first letter of "ais" is
    // one.
    fill(m_language, {{1421, "Deutsch"}, {77, "English"}, {1422, "Espa\xc3\xb1ol"}, {80, "Fran\xc3\xa7" "ais"},
                      {1423, "Nederlands"}, {1424, "Portugu\xc3\xaas"},
                      {81, "\xe4\xb8\xad\xe6\x96\x87 (\xe7\xae\x80\xe4\xbd\x93)"},
                      {82, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"}});
    fill(m_font, {{1087, "Small Font"}, {1086, "Medium Font"}, {1085, "Large Font"}});
    // Positions 1 and 2 are both the 12-hour clock: saving treats them alike, and setDateTime
    // picks between them by the hour.
    fill(m_timeFormat, {{1772, "24"}, {1770, "AM"}, {1771, "PM"}});
    fill(m_dateFormat, {{2334, "YYYY/MM/DD"}, {2335, "DD/MM/YYYY"}, {2336, "MM/DD/YYYY"}});
    fill(m_theme, {{1098, "Light"}, {1099, "Dark"}});
    m_signed->setText(QStringLiteral("\u00B1"));
    m_textbook->setText(trSid("Textbook Display", 1144));
    m_menu->setText(trSid("Menu Display", 1145));
    m_complexAllowed->setText(trSid("Allow complex output from real input", 38));
    m_clock->setText(trSid("Display clock in header", 1764));
    const struct {
        QWidget *widget;
        int id;
        const char *english;
    } tips[] = {
        {m_angle, 23, "Angle Measure"},
        {m_format, 32, "Number Format"},
        {m_grouping, 2816, "Digit Grouping"},
        {m_entry, 1900, "Entry"},
        {m_base, 1711, "Integer base"},
        {m_wordSize, 1713, "Word size (1-64)"},
        {m_signed, 1983, "Signed integers"},
        {m_complexForm, 1986, "Complex display"},
        {m_complexAllowed, 38, "Allow complex output from real input"},
        {m_language, 84, "Language"},
        {m_font, 1088, "Font Size"},
        {m_textbook, 1143, "Textbook Display"},
        {m_menu, 1146, "Menu Display"},
        {m_timeFormat, 1769, "Time format"},
        {m_clock, 1764, "Display clock in header"},
        {m_dateFormat, 2333, "Date format"},
        {m_theme, 1097, "Color Theme"},
    };
    for (const auto &tip : tips)
        tip.widget->setStatusTip(trSid(tip.english, tip.id));
}

QWidget *CCalcPreferencesDialog::buildHomePage()
{
    auto *page = new QWidget;
    page->setFont(QFont(QStringLiteral("Droid Sans Fallback")));
    auto *grid = new QGridLayout;
    const auto label = [](const char *english, int id) { return new QLabel(trSidLabel(english, id)); };
    grid->addWidget(label("Angle Measure", 17), 0, 0);
    grid->addWidget(m_angle, 0, 1);
    grid->addWidget(label("Number Format", 18), 1, 0);
    grid->addWidget(m_format, 1, 1);
    grid->addWidget(label("Digit Grouping", 2815), 2, 0);
    grid->addWidget(m_grouping, 2, 1);
    grid->addWidget(label("Entry", 1899), 3, 0);
    grid->addWidget(m_entry, 3, 1);
    grid->addWidget(label("Integers", 1712), 4, 0);
    grid->addWidget(m_base, 4, 1);
    auto *wordRow = new QHBoxLayout;
    wordRow->addWidget(m_wordSize);
    wordRow->addWidget(m_signed);
    wordRow->addStretch();
    grid->addLayout(wordRow, 4, 2);
    grid->addWidget(label("Complex", 20), 5, 0);
    grid->addWidget(m_complexForm, 5, 1);
    // Its label is long: it takes the free columns to the right.
    grid->addWidget(m_complexAllowed, 5, 2, 1, -1);
    grid->addWidget(label("Language", 85), 6, 0);
    grid->addWidget(m_language, 6, 1);
    grid->addWidget(label("Font Size", 1091), 7, 0);
    grid->addWidget(m_font, 7, 1);
    grid->addWidget(m_textbook, 8, 1);
    grid->addWidget(m_menu, 8, 2);
    grid->addWidget(label("Time", 1765), 9, 0);
    grid->addWidget(m_hour, 9, 1);
    grid->addWidget(m_minute, 9, 2);
    grid->addWidget(m_timeFormat, 9, 3);
    grid->addWidget(m_clock, 9, 5);
    grid->addWidget(label("Date", 2329), 10, 0);
    grid->addWidget(m_date, 10, 1);
    grid->addWidget(m_dateFormat, 10, 2);
    grid->addWidget(label("Color Theme", 1096), 11, 0);
    grid->addWidget(m_theme, 11, 1);
    auto *layout = new QVBoxLayout(page);
    // The widgets were made with the dialog as parent; adding the grid to the page's layout moves
    // them to the page, which then owns them.
    layout->addLayout(grid);
    layout->addStretch();
    return page;
}

bool CCalcPreferencesDialog::event(QEvent *event)
{
    // Tips of child widgets travel up through their parents; returning true ends that here, so no
    // window above the dialog gets them.
    if (event->type() == QEvent::StatusTip) {
        m_statusBar->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void CCalcPreferencesDialog::loadSettings()
{
    TCurrentCalculator current(m_calculator);
    if (!current.ok() || !g_system)
        return;
    const TCalcSettings &s = g_system->settings;
    // Shows entry 0 for a value the list lacks and returns the position shown, for applySettings
    // to compare with. A stored date order of 3 is shown as entry 0; if the list is left there,
    // the 3 stays stored.
    const auto position = [](QComboBox *list, int value) {
        const bool shown = value >= 0 && value < list->count();
        list->setCurrentIndex(shown ? value : 0);
        return list->currentIndex();
    };
    m_loadedAngle = position(m_angle, g_system->GetAngleMode());
    m_loadedFormat = position(m_format, g_system->GetNumberFormat());
    m_loadedGrouping = position(m_grouping, int(s.separator));
    m_loadedEntry = position(m_entry, int(s.EntryMode()));
    m_loadedLanguage = position(m_language, LanguageMenuIndex(int(s.language)));
    position(m_base, s.base);
    // The sign of bits is the signed flag and its magnitude the word size: -32 shows 32 with the
    // box checked.
    m_wordSize->setText(QString::number(std::abs(int(s.bits))));
    m_signed->setChecked(s.bits < 0);
    m_complexForm->setCurrentIndex((s.complexFlags & ComplexFlagDisplayForm) ? 1 : 0);
    m_complexAllowed->setChecked((s.complexFlags & ComplexFlagAllowed) != 0);
    m_textbook->setChecked((s.homeFlags & HomeFlagTextbook) != 0);
    m_clock->setChecked((s.homeFlags & HomeFlagTitleTime) != 0);
    m_menu->setChecked((s.homeFlags & HomeFlagDescriptiveMenus) != 0);
    m_font->setCurrentIndex(s.fontSize <= 2 ? 0 : s.fontSize == 3 ? 1 : 2);
    m_theme->setCurrentIndex(s.theme & 1);
    m_loadedDateFormat = position(m_dateFormat, (s.clockDisplay & kDateOrderMask) >> kDateOrderShift);
    // A 12-hour clock starts at AM here; setDateTime then corrects it to PM when the hour asks for
    // it.
    m_timeFormat->setCurrentIndex((s.clockDisplay & kClock24Hour) ? 0 : 1);
    // Called outright, because the lists signal only when their position changes, which loading
    // need not cause.
    setDateTime();
}

CCalcPreferencesDialog::TChanged CCalcPreferencesDialog::applySettings()
{
    // Edits the settings in g_system, which the caller must have checked for null, and reports
    // what onSave has to store beyond calc.settings: an app with its own angle or format, and a
    // changed angle.
    TChanged changed;
    TCalcSettings &s = g_system->settings;
    // A list left where it was keeps the stored value, which may be one the
    // list has no entry for (another language, angle or date order).
    if (m_angle->currentIndex() != m_loadedAngle) {
        CApp *app = g_system->currentApp;
        // One app field is enough for both changes, since the format branch below looks at the
        // same current app.
        changed.app = app && app->Descriptor().angle != 0 ? app : nullptr;
        changed.angle = true;
        g_system->SetAngleMode(m_angle->currentIndex());
    }
    if (m_format->currentIndex() != m_loadedFormat) {
        // Written where it was read: the current app's own format, else Home's.
        if (CApp *app = appWithOwnFormat()) {
            changed.app = app;
            app->GetDataForWrite();
            // Fixed, position 1, is stored as 2 here but as 1 in Home's settings, because 0 is
            // taken for having no own format.
            app->Descriptor().format = m_format->currentIndex() + 1;
        } else {
            s.format = std::uint32_t(m_format->currentIndex());
        }
    }
    if (m_grouping->currentIndex() != m_loadedGrouping)
        s.separator = std::uint32_t(m_grouping->currentIndex());
    if (m_entry->currentIndex() != m_loadedEntry)
        s.homeFlags = (s.homeFlags & ~std::uint32_t(HomeFlagEntryMask)) |
                      (std::uint32_t(m_entry->currentIndex()) << HomeFlagEntryShift);
    if (m_language->currentIndex() != m_loadedLanguage)
        s.language = std::uint32_t(kLanguageOfPosition[m_language->currentIndex()]);
    s.base = std::uint8_t(m_base->currentIndex());
    // A word size outside 1-64 keeps the stored width; the sign follows the box.
    bool number = false;
    // toInt gives 0 and clears number when the text is no number. A typed -16 counts as 16, since
    // the box alone decides the sign.
    int width = std::abs(m_wordSize->text().trimmed().toInt(&number));
    if (!number || width < 1 || width > kMaxWordSize)
        width = std::abs(int(s.bits));
    s.bits = std::int8_t(m_signed->isChecked() ? -width : width);
    setBit(s.complexFlags, ComplexFlagDisplayForm, m_complexForm->currentIndex() == 1);
    setBit(s.complexFlags, ComplexFlagAllowed, m_complexAllowed->isChecked());
    setBit(s.homeFlags, HomeFlagTextbook, m_textbook->isChecked());
    setBit(s.homeFlags, HomeFlagTitleTime, m_clock->isChecked());
    setBit(s.homeFlags, HomeFlagDescriptiveMenus, m_menu->isChecked());
    s.fontSize = kFontOfPosition[m_font->currentIndex()];
    // Only bit 0 is replaced: 0x05 with Light chosen becomes 0x04.
    s.theme = std::uint8_t((s.theme & ~1u) | std::uint8_t(m_theme->currentIndex()));
    // 0x81 with position 2 becomes 0x85: the two order bits are cleared, then 2 is shifted in as
    // 4, and the clock bit stays.
    if (m_dateFormat->currentIndex() != m_loadedDateFormat)
        s.clockDisplay = std::uint8_t((s.clockDisplay & ~kDateOrderMask) |
                                      (std::uint8_t(m_dateFormat->currentIndex()) << kDateOrderShift));
    s.clockDisplay = std::uint8_t(m_timeFormat->currentIndex() == 0 ? s.clockDisplay | kClock24Hour
                                                                    : s.clockDisplay & ~kClock24Hour);
    // The dialog stays open after a save, so the shown positions become the new basis. Otherwise a
    // list changed from 0 to 1, saved and set back to 0 would compare equal to the old position,
    // and 1 would stay stored.
    m_loadedAngle = m_angle->currentIndex();
    m_loadedFormat = m_format->currentIndex();
    m_loadedGrouping = m_grouping->currentIndex();
    m_loadedEntry = m_entry->currentIndex();
    m_loadedLanguage = m_language->currentIndex();
    m_loadedDateFormat = m_dateFormat->currentIndex();
    return changed;
}

void CCalcPreferencesDialog::setDateTime()
{
    int hour = 0, minute = 0, second = 0, year = 0, month = 0, day = 0;
    {
        TCurrentCalculator current(m_calculator);
        GetTime(hour, minute, second);
        GetDate(year, month, day);
    }
    // The hour follows the list: 24-hour, or 12-hour with AM / PM set by it.
    if (m_timeFormat->currentIndex() != 0) {
        // Blocked because this slot is connected to the list's change signal and would run again
        // from inside itself.
        const QSignalBlocker quiet(m_timeFormat);
        // The clock decides between AM and PM, whichever was chosen: hour 0 shows 12 AM, 12 shows
        // 12 PM and 15 shows 3 PM.
        m_timeFormat->setCurrentIndex(hour >= 12 ? 2 : 1);
        hour = hour % 12 == 0 ? 12 : hour % 12;
    }
    m_hour->setText(twoDigits(hour));
    m_minute->setText(twoDigits(minute));
    // One row for each entry of the date list, in its order; the clamp below puts a list without a
    // position (-1) on the first row. The parts are not padded, as in 2014/3/5.
    const int order[3][3] = {{year, month, day}, {day, month, year}, {month, day, year}};
    const int *parts = order[std::clamp(m_dateFormat->currentIndex(), 0, 2)];
    m_date->setText(QStringLiteral("%1/%2/%3").arg(parts[0]).arg(parts[1]).arg(parts[2]));
}

void CCalcPreferencesDialog::onSave()
{
    const QString name = m_calculator ? m_calculator->text() : QString();
    {
        TCurrentCalculator current(m_calculator);
        if (!current.ok() || !g_system) {
            tell(QStringLiteral("The preferences of %1 could not be saved").arg(name));
            return;
        }
        // A copy, taken before applySettings changes the same object; the two are compared bit by
        // bit when the file is written.
        const TCalcSettings before = g_system->settings;
        const TChanged changed = applySettings();
        // Only what the user changed is written: the firmware's whole save
        // would write anew lists, notes and programs it has only read, and
        // its own settings file would replace what the calculator holds
        // beside the fields of this page. A folder without the file (or with
        // less than its settings image) gets it whole.
        const QString settingsFile = currentSystemFolder() + QStringLiteral("/calc.settings");
        // size() is 0 for a missing file, so this one test covers both a missing and a short file.
        if (QFileInfo(settingsFile).size() < qint64(CalcSettingsImageSize)) {
            g_system->PackHomeVars(true, true);
            WriteCalcSettingsFile(*g_system);
        } else if (!writeChangedBits(settingsFile, before, g_system->settings)) {
            tell(QStringLiteral("The preferences of %1 could not be saved").arg(name));
            return;
        }
        // The CAS settings hold the angle too; a folder without them gets them.
        if (changed.angle || !QFileInfo::exists(currentSystemFolder() + QStringLiteral("/cas.settings")))
            SaveCasSettings(*g_system);
        if (changed.app)
            changed.app->Save();
    }
    // Sending starts after the scope is closed and the files are written. Both files go even if
    // only one changed, and a failure is noted rather than ending the loop, so the message can
    // name each file that was not sent.
    QStringList unsent;
    if (m_model && m_calculator)
        for (const QString &file : {QStringLiteral("calc.settings"), QStringLiteral("cas.settings")})
            if (!m_model->sendSettingsFile(m_calculator, file, QString()))
                unsent << file;
    // The local calculator's settings reach no device.
    if (!m_model || m_model->isLocal())
        tell(QStringLiteral("Preferences of %1 saved").arg(name));
    else if (unsent.isEmpty())
        tell(QStringLiteral("Preferences of %1 saved and sent to the calculator").arg(name));
    else
        tell(QStringLiteral("Preferences of %1 saved; %2 could not be sent to the calculator")
                 .arg(name, unsent.join(QStringLiteral(", "))));
}

void CCalcPreferencesDialog::tell(const QString &text)
{
    // The text goes to the dialog's own line and, through the model's signal, to whatever is
    // connected there; without a model only the dialog shows it.
    m_statusBar->showMessage(text);
    if (m_model)
        emit m_model->statusText(text);
}

void CCalcPreferencesDialog::onReset()
{
    // Puts each list on its first entry; the boxes and the word size keep what they show, and
    // nothing is stored until Save. A change of the time or date list also refreshes the clock
    // fields through setDateTime.
    for (QComboBox *list : {m_angle, m_format, m_grouping, m_entry, m_base, m_complexForm, m_language, m_font,
                            m_timeFormat, m_dateFormat, m_theme})
        list->setCurrentIndex(0);
}

void CCalcPreferencesDialog::onCancel() { reject(); }
