// The key codes the Home tests press, as the keypad sends them (plane x 51 +
// key index), beside the named keys of the firmware's event record: the
// keys of the plain plane, then those of the shifted one.
#pragma once

#include "Tamsk/ui/windows/event.h"

inline constexpr int kKeyApps = 0, kKeyHome = 5, kKeyCas = 10, kKeyAbc = 18, kKey7 = 32, kKey2 = 43, kKey3 = 44;
inline constexpr int kKeyShiftEsc = 55, kKeyHomeSettings = 56, kKeyDefine = 68, kKeyShiftBackspace = 70,
                     kKeyPrograms = 93;

// The soft keys of the Programs catalog.
inline constexpr int kRunKey = 5, kInfoKey = 4;
