// Installs what the lower layers reach of the CAS view, the settings screens
// and the Define form: cas.settings read at the start and written with
// every save, the accent colours, system views 1 (Home Settings) and 13 (CAS
// Settings), the CAS and Home keys switching between the Home and CAS views,
// and the special-character key opening the Define form over a Home history.
#pragma once

void InstallHomeScreenHooks();
