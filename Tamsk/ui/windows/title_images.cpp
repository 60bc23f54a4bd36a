/*
 * Builds the pictures of the title bar as 16-bit pixel arrays with TBitmap headers over them. The
 * band gradients are computed on the first call of TitleBandImage, while the battery and plug are
 * constant tables that Wrap gives a header. Each header is a function-local static, so callers
 * share one image and may keep the pointer.
 */
#include "Tamsk/ui/windows/title_images.h"

#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/windows/title_bar.h"

#include <cstdint>

namespace {

constexpr int kBandW = kTitleBandImageWidth, kBandH = kTitleBandImageHeight;

struct TBand {
    std::uint16_t pixels[kBandW * kBandH];
    TBitmap bitmap;
    // The bitmap points into this object's own pixel array, so a TBand must stay where it was
    // built: a copy would still refer to the first one's pixels.
    TBand(std::uint16_t top, std::uint16_t bottom)
    {
        // A vertical gradient with a slight sheen on the upper rows.
        for (int j = 0; j < kBandH; ++j) {
            std::uint16_t c = BlendRGB555(top, bottom, j, kBandH - 1);
            for (int i = 0; i < kBandW; ++i)
                pixels[j * kBandW + i] = c;
        }
        bitmap.width = kBandW;
        bitmap.height = kBandH;
        // The stride counts bytes, here 560 for 280 two-byte pixels.
        bitmap.stride = 2 * kBandW;
        bitmap.pixels = pixels;
    }
};

constexpr std::uint16_t T = 0x8000;   // transparent
constexpr std::uint16_t K = 0x0000;   // outline
constexpr std::uint16_t W = 0x7FFF;   // body

// A battery standing upright: a cap on top, a hollow body for the bar.
const std::uint16_t kBattery[16 * 7] = {
    T, T, K, K, K, T, T,
    K, K, K, K, K, K, K,
    K, W, W, W, W, W, K,
    K, W, W, W, W, W, K,
    K, W, W, W, W, W, K,
    K, W, W, W, W, W, K,
    K, W, W, W, W, W, K,
    K, W, W, W, W, W, K,
    K, W, W, W, W, W, K,
    K, W, W, W, W, W, K,
    K, W, W, W, W, W, K,
    K, W, W, W, W, W, K,
    K, W, W, W, W, W, K,
    K, W, W, W, W, W, K,
    K, W, W, W, W, W, K,
    K, K, K, K, K, K, K,
};

constexpr std::uint16_t Y = 0x7FE0;   // the plug's flash
const std::uint16_t kPlug[9 * 5] = {
    T, T, T, Y, T,
    T, T, Y, Y, T,
    T, Y, Y, T, T,
    Y, Y, Y, Y, Y,
    T, T, Y, Y, T,
    T, Y, Y, T, T,
    T, Y, T, T, T,
    Y, T, T, T, T,
    T, T, T, T, T,
};

TBitmap Wrap(const std::uint16_t *pixels, int w, int h)
{
    TBitmap b;
    b.width = w;
    b.height = h;
    b.stride = 2 * w;
    // TBitmap takes a non-const pointer, hence the cast; the tables are const, so nothing may
    // write through the result.
    b.pixels = const_cast<std::uint16_t *>(pixels);
    return b;
}

} // namespace

const TBitmap *TitleBandImage(int which)
{
    static TBand blue(0x1DFC, 0x0C6E), grey(0x2529, 0x0C63), orange(0x7E69, 0x6D00);
    TBand *bands[] = {&blue, &grey, &orange};
    // An index outside 0 to 2 falls back to blue.
    return &bands[which >= 0 && which < 3 ? which : 0]->bitmap;
}

const TBitmap *BatteryImage()
{
    static TBitmap image = Wrap(kBattery, 7, 16);
    return &image;
}

const TBitmap *PlugImage()
{
    static TBitmap image = Wrap(kPlug, 5, 9);
    return &image;
}
