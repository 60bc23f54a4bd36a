/*
 * Converts 16-bit screen pixels row by row into a packed 8-bit RGB buffer and has lodepng write it
 * as a PNG, creating the folder first.
 */
#include "tests/support/png_writer.h"

#include <lodepng.h>

#include <filesystem>
#include <vector>

namespace test_support {

bool WriteRgb555Png(const std::string &path, const std::uint16_t *pixels, int width, int height,
                    int strideBytes)
{
    if (!pixels || width <= 0 || height <= 0)
        return false;
    std::vector<unsigned char> rgb(std::size_t(width) * height * 3);
    // Fills the low three bits with the top bits of the value, so that the full range is reached:
    // 31 becomes 255 and 16 becomes 132.
    auto expand = [](int v) { return static_cast<unsigned char>((v << 3) | (v >> 2)); };
    for (int j = 0; j < height; ++j) {
        // The stride counts bytes and may exceed the width; halving it gives pixels.
        const std::uint16_t *row = pixels + std::size_t(j) * (strideBytes / 2);
        for (int i = 0; i < width; ++i) {
            std::uint16_t p = row[i];
            unsigned char *out = &rgb[(std::size_t(j) * width + i) * 3];
            if (p & 0x8000) {
                out[0] = 255;
                out[1] = 0;
                out[2] = 255;
                continue;
            }
            out[0] = expand((p >> 10) & 31);
            out[1] = expand((p >> 5) & 31);
            out[2] = expand(p & 31);
        }
    }
    // A folder that cannot be made is not reported here; the write below then fails and returns
    // false.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return lodepng::encode(path, rgb, unsigned(width), unsigned(height), LCT_RGB, 8) == 0;
}

std::string OutputPath(const std::string &folder, const std::string &name)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder + "/" + name;
}

} // namespace test_support
