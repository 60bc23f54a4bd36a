// Writes a firmware screen (RGB555 pixels) as a PNG file so that a person can
// look at what a test drew. Used by the UI tests; the folder is created.
#pragma once

#include <cstdint>
#include <string>

namespace test_support {

// Expands RGB555 to 8-bit RGB; 0x8000-style pixels come out as magenta so that
// "no colour" is visible. False when the file cannot be written.
bool WriteRgb555Png(const std::string &path, const std::uint16_t *pixels, int width, int height,
                    int strideBytes);

// <folder>/<name>, creating the folder.
std::string OutputPath(const std::string &folder, const std::string &name);

} // namespace test_support
