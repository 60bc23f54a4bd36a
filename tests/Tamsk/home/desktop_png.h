// Saving the whole desktop, freshly painted, as a PNG in the test output
// folder (the Home fixtures' SavePng).
#pragma once

#include "Tamsk/ui/windows/desktop.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <string>

inline void SaveDesktopPng(const char *name)
{
    g_desktop->flags &= ~kDesktopUnchanged;
    g_desktop->PaintTree();
    const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, name);
    ASSERT_TRUE(test_support::WriteRgb555Png(path, g_desktop->pixels, g_desktop->width, g_desktop->height,
                                             g_desktop->stride));
}
