/*
 * Reads the current calculator's settings for the CAS binding, with a fallback for values out of
 * range or a missing calculator.
 */
#include "Tamsk/builtins/cas/cas_system_view.h"

#include "Tamsk/language/language_settings.h"
#include "Tamsk/system/system_object.h"

void *SystemCasContext() { return g_system ? g_system->casContext : nullptr; }

int SystemLanguage()
{
    if (!g_system)
        return 1;
    const auto language = g_system->settings.language;
    return language >= 1 && language <= 9 ? static_cast<int>(language) : 1;
}

int SystemSeparatorSetting()
{
    const int setting = CurrentLanguageSettings().decimalMarkSetting;
    return setting <= 10 ? setting : 0;
}

// Just the low byte of the setting is the size.
int SystemFontSize() { return g_system ? static_cast<int>(g_system->settings.fontSize & 0xFF) : 0; }
