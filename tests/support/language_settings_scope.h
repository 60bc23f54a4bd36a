// Installs a source of the language settings for a test and puts back, at
// its end, the one that was there: in a test program that also starts
// calculators, that is the started system's, which later tests read.
#pragma once

#include "Tamsk/language/parser/language_settings.h"

class TLanguageSettingsScope {
public:
    explicit TLanguageSettingsScope(TLanguageSettingsSource source) : m_saved(LanguageSettingsSource())
    {
        SetLanguageSettingsSource(source);
    }
    ~TLanguageSettingsScope() { SetLanguageSettingsSource(m_saved); }
    TLanguageSettingsScope(const TLanguageSettingsScope &) = delete;
    TLanguageSettingsScope &operator=(const TLanguageSettingsScope &) = delete;

private:
    TLanguageSettingsSource m_saved;
};
