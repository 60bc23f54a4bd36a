/*
 * Holds the function pointer through which the settings are fetched, and maps a decimal-mark
 * setting to its two marks. The source is called anew for each request, so changed settings take
 * effect at once.
 */
#include "Tamsk/language/parser/language_settings.h"

namespace {

TLanguageSettings DefaultSource() { return DefaultLanguageSettings; }

TLanguageSettingsSource g_settingsSource = DefaultSource;

bool UsesDecimalComma(int setting) { return setting >= 4 && setting <= 8; }

} // namespace

// Null restores the defaults, so g_settingsSource can be called unchecked.
void SetLanguageSettingsSource(TLanguageSettingsSource source) { g_settingsSource = source ? source : DefaultSource; }

TLanguageSettingsSource LanguageSettingsSource() { return g_settingsSource; }

TLanguageSettings CurrentLanguageSettings() { return g_settingsSource(); }

char16_t DecimalMarkOfSetting(int setting) { return UsesDecimalComma(setting) ? u',' : u'.'; }

char16_t ListSeparatorOfSetting(int setting) { return UsesDecimalComma(setting) ? u';' : u','; }
