/*
 * Defines the hook installer with an empty body: calling it changes nothing.
 */
#include "Tamsk/system/firmware_hooks.h"

void InstallFirmwareHooks()
{
}
