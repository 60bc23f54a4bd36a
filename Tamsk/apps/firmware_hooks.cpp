#include "Tamsk/system/firmware_hooks.h"

#include "Tamsk/numbers/glyph_width_source.h"
#include "Tamsk/system/system_services.h"
#include "Tamsk/system/ui_string_table.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/measure_glyph_advance.h"

void InstallFirmwareHooks()
{
    SetUiStringSource(GetStringById);
    SetGlyphWidthSource(GlyphAdvance);
    InstallSystemServices();
}
