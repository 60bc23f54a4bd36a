// Installs what the system's key handling asks of the screens above it: the
// system views the global keys open, the terminal, the page of the focused
// form, and what the text a key types depends on (the entry line's cursor
// context and the character before its cursor, and the kind of the focused
// window).
#pragma once

void InstallKeypadHooks();
