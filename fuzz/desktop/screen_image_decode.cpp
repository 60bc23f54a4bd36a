// Feeds arbitrary screen images to the desktop's decoder over a picture
// that has guard words on both sides: whatever the mode, position, stream
// or PNG, nothing is written outside the picture and its slack, and a mode
// of 12 or more changes nothing at all.
#include "source/desktop/screens/screen_image.h"

#include "fuzz/fuzz_checks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kGuard = 64;
constexpr std::uint16_t kGuardWord = 0xA5A5;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::uint16_t> words(ScreenImageBufferWords + 2 * kGuard, kGuardWord);
    std::uint16_t *pixels = words.data() + kGuard;
    std::fill(pixels, pixels + ScreenImageBufferWords, 0x1234);
    const bool decoded = DecodeScreenImage(pixels, data, size);
    for (std::size_t i = 0; i < kGuard; ++i) {
        fuzz::Check(words[i] == kGuardWord, "nothing before the picture");
        fuzz::Check(words[kGuard + ScreenImageBufferWords + i] == kGuardWord, "nothing after the picture");
    }
    for (std::size_t i = ScreenImagePixels; i < ScreenImageBufferWords; ++i)
        fuzz::Check(pixels[i] == 0x1234, "the slack stays unwritten");
    if (size == 0 || data[0] >= ScreenImageModeCount) {
        fuzz::Check(!decoded, "nothing decoded");
        fuzz::Check(std::all_of(pixels, pixels + ScreenImagePixels, [](std::uint16_t w) { return w == 0x1234; }),
                    "the picture unchanged");
    }
    return 0;
}
