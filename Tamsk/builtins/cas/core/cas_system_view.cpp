/*
 * Reads the global system object and the language settings, and hands them out as plain integers
 * and untyped pointers. Where a function needs the system and there is none, it answers a fallback
 * such as null, -1 or a default setting. The pointer from SystemTerminal is meant to be passed
 * back to the two terminal functions, which cast it to CTerminal and do nothing on null.
 */
#include "Tamsk/builtins/cas/core/cas_system_view.h"

#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"

void *SystemCasContext() { return g_system ? g_system->casContext : nullptr; }

int SystemLanguage()
{
    if (!g_system)
        return 1;
    const auto language = g_system->settings.language;
    // A setting outside 1 to 9 falls back to 1, the same answer as without a system.
    return language >= 1 && language <= 9 ? static_cast<int>(language) : 1;
}

int SystemSeparatorSetting()
{
    const int setting = CurrentLanguageSettings().decimalMarkSetting;
    return setting <= 10 ? setting : 0;
}

int SystemFontSize() { return g_system ? static_cast<int>(g_system->settings.fontSize & 0xFF) : 0; }

void *SystemTerminal() { return g_system ? &g_system->terminal : nullptr; }

void TerminalPutUnit(void *terminal, char16_t unit)
{
    auto *t = static_cast<CTerminal *>(terminal);
    if (!t)
        return;
    t->PrintChar(unit);
    // Show is called at the end of a line, not for each character.
    if (unit == u'\n')
        t->Show();
}

void TerminalFormFeed(void *terminal)
{
    auto *t = static_cast<CTerminal *>(terminal);
    if (!t)
        return;
    t->Clear();
    t->atEnd = true;
}

int SystemAppNumber() { return g_system && g_system->currentApp ? g_system->currentApp->Number() : -1; }

int SystemAppNumberNamed(const char16_t *name)
{
    if (!g_system || !name || !*name)
        return -1;
    const CApp *app = g_system->FindApp(name);
    return app ? app->Number() : -1;
}
