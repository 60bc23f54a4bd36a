// The clock, date and colour theme fields shared by the Home Settings
// form's second page and the setup wizard's clock page: loading them from
// the system's clock and settings, checking typed values, applying changes
// and writing the "settings" record. Each form names where its fields sit.
#pragma once

#include <cstdint>

class Cdialog;
struct TBcdReal;
struct TDialogFormat;

namespace clock_settings {

// The choose and edit indices of a form's clock fields. The three date
// formats' edits follow dateFirst in groups of three.
struct TClockFields {
    int theme, shade, timeFormat, dateFormat, weekday; // choose fields
    int hour, minute, dateFirst;                       // edit fields
};

bool TwentyFourHour();
// 0 YYYY/MM/DD, 1 DD/MM/YYYY, 2 MM/DD/YYYY.
int DateFormat();

// Writes the language, name and theme to the "settings" record.
void WriteSettingsRecord();
// Sets the light or dark colours with the accent of a shade and records them.
void ApplyTheme(bool dark, int shade);

// Sets the choices and edit values of the clock fields from the settings and
// the clock.
void LoadClockFields(Cdialog *form, const TClockFields &f);
// The three values of the shown date fields with one field's candidate x.
bool DateWith(const Cdialog *form, const TClockFields &f, int index, double x, int *year, int *month, int *day);
// Whether x suits edit field index; fields before the hour are accepted.
bool CheckClockValue(const Cdialog *form, const TClockFields &f, int index, double x);
// Applies a changed choose field; false when index is not a clock field.
bool ChangeClockChoice(const TClockFields &f, int index, std::uint32_t item);
// Applies a typed hour, minute or date field.
void ChangeClockEdit(Cdialog *form, const TClockFields &f, int index, const TBcdReal *value);
// Back to the default clock display and colour theme.
void ResetClockSettings();
// Shows a numeric field's value as a whole number; false for no value.
bool FormatWholeNumber(TDialogFormat *format);

} // namespace clock_settings
