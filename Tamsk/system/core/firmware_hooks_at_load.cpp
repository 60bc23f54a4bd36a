// Programs that run firmware code without starting a system (the test,
// fuzz and benchmark binaries) compile this file in, so that the hooks of the
// upper layers are in place before main, as a started system has them.
#include "Tamsk/system/core/firmware_hooks.h"

namespace {

[[maybe_unused]] const bool g_hooksInstalled = (InstallFirmwareHooks(), true);

} // namespace
