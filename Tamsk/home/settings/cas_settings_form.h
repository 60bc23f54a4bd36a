// The CAS Settings screen (system view 13): a two-page input form over the
// settings of the calculator's CAS context and the CAS simplification
// setting of the Home flags. Every change is applied to the context at
// once; the form shows the context's settings again after each change or
// reset, so settings changed by CAS commands show too. Left and shown
// again, the form comes back on its page and field with what was half typed.
#pragma once

#include <cstdint>

class Cdialog;
struct TAppViewEntry;

// Opens the form over the current desktop; null without a system.
Cdialog *OpenCasSettings();
// The view entry of system view 13.
TAppViewEntry CasSettingsViewEntry();
