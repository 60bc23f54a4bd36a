/*
 * Encodes a reader's pixels either as a bit-packed run-length stream or as a PNG preceded by its
 * position. The run path collects the pixels, splits them into tokens, sums their bits to size the
 * buffer and then packs them. The image path compares the pixels with the previous image held in
 * the encoder, cuts out the changed rectangle where that is allowed, and compresses it as 16-bit
 * grey words or as palette indices. Only after that does the new screen replace the previous
 * image, since the comparison needs the old one.
 */
#include "Tamsk/link/screen_encoders.h"

#include <algorithm>
#include <array>
#include <lodepng.h>

namespace {

// A run token costs 6 bits plus one pixel. With 2-bit pixels that is 8 bits, as much as four
// pixels add to a group, so a run starts to pay at five.
constexpr int kRunMin = 5;
// The token stores count - 1 in 5 bits, which allows 1 to 32.
constexpr int kRunMax = 32;
// The group token stores count - 1 in 3 bits, which allows 1 to 8.
constexpr int kGroupMax = 8;
// One counter for each 12-bit key that KeyOf can give.
constexpr int kHistogramSize = 4096;

// Writes bit fields from the least significant bit of each byte upwards.
class TBitPacker {
public:
    TBitPacker(std::uint8_t *bytes) : m_bytes(bytes) {}
    // Bits are only ever set, never cleared, so the target bytes must be zero beforehand. The
    // position carries over between calls, and a field may straddle bytes.
    void Put(std::uint32_t value, int bits)
    {
        for (int i = 0; i < bits; ++i, ++m_bit) {
            if ((value >> i) & 1)
                m_bytes[m_bit >> 3] |= static_cast<std::uint8_t>(1u << (m_bit & 7));
        }
    }

private:
    std::uint8_t *m_bytes;
    std::size_t m_bit = 0;
};

// How many pixels from i on equal pixel i (at most kRunMax).
int RunAt(const std::vector<int> &pixels, std::size_t i)
{
    int n = 1;
    while (n < kRunMax && i + n < pixels.size() && pixels[i + n] == pixels[i])
        ++n;
    return n;
}

// A run is one pixel repeated count times (5 to 32); otherwise count (1 to 8) separate pixels
// follow.
struct TToken {
    bool run;
    int count;
};

// The tokens of the stream, each consuming exactly the pixels it encodes.
std::vector<TToken> Tokenise(const std::vector<int> &pixels)
{
    std::vector<TToken> tokens;
    std::size_t i = 0;
    while (i < pixels.size()) {
        // A longer run is cut at 32: 40 equal pixels give runs of 32 and 8, while 34 give a run of
        // 32 and two pixels left for a group.
        const int run = RunAt(pixels, i);
        if (run >= kRunMin) {
            tokens.push_back({true, run});
            i += static_cast<std::size_t>(run);
            continue;
        }
        int n = 1;
        // A group stops just before a run worth its own token. For 1, 2, 7, 7, 7, 7, 7 it takes
        // two pixels, and the next round finds the run of five.
        while (n < kGroupMax && i + n < pixels.size() && RunAt(pixels, i + n) < kRunMin)
            ++n;
        tokens.push_back({false, n});
        i += static_cast<std::size_t>(n);
    }
    return tokens;
}

int FieldA(int key) { return key >> 8 & 0xF; }
int FieldB(int key) { return key >> 4 & 0xF; }
int FieldC(int key) { return key & 0xF; }

// Takes the upper four bits of each five-bit channel, so colours that differ only in a channel's
// lowest bit, or in bit 15, share a key. 0x7FFF gives 0xFFF.
int KeyOf(std::uint16_t pixel)
{
    return (pixel >> 11 & 0xF) << 8 | (pixel >> 6 & 0xF) << 4 | (pixel >> 1 & 0xF);
}

// A set of colours that will share one palette entry. The boxes split the key list into ranges
// that do not overlap; total is the sum of their histogram counts and level the number of cuts
// that led to the box.
struct TBox {
    std::size_t first, count; // a range of the key list
    std::uint32_t total;
    int level;
};

std::uint8_t PaletteLevel(std::uint64_t weighted, std::uint32_t total)
{
    // The mean of a four-bit field, scaled by 16. A sum of 12 over 4 pixels gives 48; the highest
    // mean, 15, gives 240 and is raised to 255 so that full intensity is reached.
    const std::uint64_t value = total ? weighted * 16 / total : 0;
    return value >= 240 ? 255 : static_cast<std::uint8_t>(value);
}

// Keeps the current pixels as the previous image.
void KeepImage(TScreenEncoder &encoder, const std::uint16_t *pixels, std::vector<std::uint16_t> &copy,
               bool allocated, int width, int height, int depth)
{
    // A copy made by the reader is taken over by swapping, without copying again. Otherwise the
    // pixels are the screen's own memory, which can change later, so they must be copied.
    if (allocated)
        encoder.previous.swap(copy);
    else
        encoder.previous.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    encoder.width = width;
    encoder.height = height;
    encoder.depth = depth;
}

// The smallest rectangle holding every pixel that differs from the previous
// image; all in one row starts at column 0; none gives the pixel (0, 0).
void ChangedRectangle(const std::uint16_t *pixels, const std::vector<std::uint16_t> &previous, int width,
                      int height, int &x0, int &y0, int &x1, int &y1)
{
    // A negative y0 means no difference has been met yet. Rows are walked downwards, so the first
    // hit fixes y0 and the latest one y1, while x0 and x1 widen both ways: changes at (5, 2) and
    // (3, 7) give columns 3-5 and rows 2-7.
    y0 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[static_cast<std::size_t>(y) * width + x] != previous[static_cast<std::size_t>(y) * width + x]) {
                if (y0 < 0) {
                    y0 = y;
                    x0 = x1 = x;
                }
                y1 = y;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
            }
    if (y0 < 0) {
        x0 = y0 = x1 = y1 = 0;
        return;
    }
    if (y0 == y1)
        x0 = 0;
}

std::vector<unsigned char> EncodeWords(const std::uint16_t *pixels, int width, int height)
{
    // Raw 16-bit samples are big-endian to the PNG encoder: giving it each
    // word's bytes low first stores the word with its bytes exchanged.
    std::vector<unsigned char> raw(static_cast<std::size_t>(width) * height * 2);
    for (std::size_t i = 0; i < raw.size() / 2; ++i) {
        raw[2 * i] = static_cast<unsigned char>(pixels[i]);
        raw[2 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
    }
    unsigned char *png = nullptr;
    std::size_t size = 0;
    std::vector<unsigned char> out;
    // lodepng answers 0 on success; on an error out stays empty, which the caller takes as
    // failure.
    if (lodepng_encode_memory(&png, &size, raw.data(), static_cast<unsigned>(width),
                              static_cast<unsigned>(height), LCT_GREY, 16) == 0)
        out.assign(png, png + size);
    std::free(png);
    return out;
}

std::vector<unsigned char> EncodePalette(const std::uint16_t *pixels, int width, int height)
{
    TPaletteEntry palette[ScreenPaletteSize];
    std::vector<std::uint8_t> packed;
    const int bits = LinkQuantizeScreen(pixels, width, height, palette, packed);
    LodePNGState state;
    lodepng_state_init(&state);
    state.info_raw.colortype = LCT_PALETTE;
    state.info_raw.bitdepth = static_cast<unsigned>(bits);
    state.info_png.color.colortype = LCT_PALETTE;
    state.info_png.color.bitdepth = static_cast<unsigned>(bits);
    // Without this lodepng may choose another colour type or depth by itself. With raw and PNG
    // formats set alike, the packed indices are stored as they are.
    state.encoder.auto_convert = 0;
    for (const TPaletteEntry &e : palette) {
        lodepng_palette_add(&state.info_raw, e.red, e.green, e.blue, e.alpha);
        lodepng_palette_add(&state.info_png.color, e.red, e.green, e.blue, e.alpha);
    }
    unsigned char *png = nullptr;
    std::size_t size = 0;
    std::vector<unsigned char> out;
    if (lodepng_encode(&png, &size, packed.data(), static_cast<unsigned>(width), static_cast<unsigned>(height),
                       &state) == 0)
        out.assign(png, png + size);
    std::free(png);
    // Frees the palettes that the state allocated, on success and failure alike.
    lodepng_state_cleanup(&state);
    return out;
}

} // namespace

std::size_t LinkEncodeRuns(TScreenEncoder &encoder, std::size_t start, CPixelReader &reader)
{
    // All pixels are gathered first, because tokens look ahead and the stream's length must be
    // known before the buffer is sized.
    std::vector<int> pixels;
    pixels.reserve(static_cast<std::size_t>(reader.Width()) * reader.Height());
    for (int p = reader.Next(); p >= 0; p = reader.Next())
        pixels.push_back(p);
    const std::vector<TToken> tokens = Tokenise(pixels);
    const int depth = reader.BitsPerPixel();
    std::size_t bits = 0;
    // Must match what the loop below writes. With 15-bit pixels a run takes 21 bits and a group of
    // three 49, together 70 bits or 9 bytes.
    for (const TToken &t : tokens)
        bits += t.run ? 6 + static_cast<std::size_t>(depth) : 4 + static_cast<std::size_t>(t.count) * depth;
    const std::size_t size = start + (bits + 7) / 8;
    encoder.output.resize(std::max(encoder.output.size(), size));
    // The buffer may still hold an earlier message, and the packer only sets bits, so the stream's
    // bytes are cleared first.
    std::fill(encoder.output.begin() + static_cast<std::ptrdiff_t>(start),
              encoder.output.begin() + static_cast<std::ptrdiff_t>(size), 0);
    TBitPacker out(encoder.output.data() + start);
    std::size_t at = 0;
    for (const TToken &t : tokens) {
        if (t.run) {
            out.Put(1, 1);
            out.Put(static_cast<std::uint32_t>(t.count - 1), 5);
            out.Put(static_cast<std::uint32_t>(pixels[at]), depth);
        } else {
            out.Put(0, 1);
            out.Put(static_cast<std::uint32_t>(t.count - 1), 3);
            for (int k = 0; k < t.count; ++k)
                out.Put(static_cast<std::uint32_t>(pixels[at + static_cast<std::size_t>(k)]), depth);
        }
        // Keeps at on the first pixel of the next token; this holds because the token counts add
        // up to the pixel count.
        at += static_cast<std::size_t>(t.count);
    }
    return size;
}

std::size_t LinkEncodeImage(TScreenEncoder &encoder, int depth, std::size_t start, CPixelReader &reader,
                            bool whole)
{
    std::vector<std::uint16_t> copy;
    bool allocated = false;
    const std::uint16_t *pixels = reader.GetPixels(copy, &allocated);
    const int width = reader.Width(), height = reader.Height();
    // A rectangle makes sense only against an image of the same size and depth. The first answer,
    // a switch between full and half screen, or a switch between words and palette therefore sends
    // the whole image.
    bool partial = !whole && encoder.width == width && encoder.height == height && encoder.depth == depth &&
                   encoder.previous.size() == static_cast<std::size_t>(width) * height;
    // The counter advances only when a partial answer is possible; at each multiple of 160 the
    // whole image goes out instead.
    if (partial && ++encoder.partialCount % ScreenFullRefreshPeriod == 0)
        partial = false;

    std::vector<std::uint16_t> rectangle;
    const std::uint16_t *image = pixels;
    int imageWidth = width, imageHeight = height;
    std::uint16_t x = ScreenWholePosition, y = ScreenWholePosition;
    // The rectangle is copied out row by row because the PNG encoders expect rows without gaps.
    // Its corner replaces the 0xFFFF position that marks a whole image.
    if (partial) {
        int x0, y0, x1, y1;
        ChangedRectangle(pixels, encoder.previous, width, height, x0, y0, x1, y1);
        imageWidth = x1 - x0 + 1;
        imageHeight = y1 - y0 + 1;
        rectangle.resize(static_cast<std::size_t>(imageWidth) * imageHeight);
        for (int j = 0; j < imageHeight; ++j)
            std::copy_n(pixels + static_cast<std::size_t>(y0 + j) * width + x0, imageWidth,
                        rectangle.begin() + static_cast<std::ptrdiff_t>(j) * imageWidth);
        image = rectangle.data();
        x = static_cast<std::uint16_t>(x0);
        y = static_cast<std::uint16_t>(y0);
    }
    const std::vector<unsigned char> png = depth == ScreenDepthWords
                                               ? EncodeWords(image, imageWidth, imageHeight)
                                               : EncodePalette(image, imageWidth, imageHeight);
    // The screen is the previous image from here on, whatever was sent.
    KeepImage(encoder, pixels, copy, allocated, width, height, depth);
    if (png.empty())
        return 0;
    // The four extra bytes are the two position words, stored low byte first.
    const std::size_t size = start + 4 + png.size();
    encoder.output.resize(std::max(encoder.output.size(), size));
    std::uint8_t *out = encoder.output.data() + start;
    out[0] = static_cast<std::uint8_t>(x);
    out[1] = static_cast<std::uint8_t>(x >> 8);
    out[2] = static_cast<std::uint8_t>(y);
    out[3] = static_cast<std::uint8_t>(y >> 8);
    std::copy(png.begin(), png.end(), out + 4);
    return size;
}

int LinkQuantizeScreen(const std::uint16_t *pixels, int width, int height,
                       TPaletteEntry (&palette)[ScreenPaletteSize], std::vector<std::uint8_t> &packed)
{
    const std::size_t count = static_cast<std::size_t>(width) * height;
    std::array<std::uint16_t, kHistogramSize> histogram{};
    for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t &n = histogram[static_cast<std::size_t>(KeyOf(pixels[i]))];
        // The counter stops at 65535 instead of wrapping: a colour whose count wrapped to 0 would
        // be missing from the key list.
        if (n < 0xFFFF)
            ++n;
    }
    std::vector<int> keys;
    std::uint32_t total = 0;
    for (int k = 0; k < kHistogramSize; ++k)
        if (histogram[static_cast<std::size_t>(k)]) {
            keys.push_back(k);
            total += histogram[static_cast<std::size_t>(k)];
        }

    std::vector<TBox> boxes;
    if (!keys.empty())
        boxes.push_back({0, keys.size(), total, 0});
    // Cuts one box in two per round until there are 16, or until every box holds a single key. An
    // image with few colours thus gets one entry per key.
    while (boxes.size() < ScreenPaletteSize) {
        TBox *chosen = nullptr;
        // Picks the least-cut box, the earliest on a tie, so the cuts spread evenly instead of
        // splitting one region again and again.
        for (TBox &b : boxes)
            if (b.count > 1 && (!chosen || b.level < chosen->level))
                chosen = &b;
        if (!chosen)
            break;
        const auto first = keys.begin() + static_cast<std::ptrdiff_t>(chosen->first);
        const auto last = first + static_cast<std::ptrdiff_t>(chosen->count);
        auto range = [&](int (*field)(int)) {
            int lo = 15, hi = 0;
            for (auto k = first; k != last; ++k) {
                lo = std::min(lo, field(*k));
                hi = std::max(hi, field(*k));
            }
            return hi - lo;
        };
        const int a = range(FieldA), b = range(FieldB), c = range(FieldC);
        // Cuts along the field with the widest spread; ties prefer A, then B, then C.
        int (*field)(int) = a >= b && a >= c ? FieldA : c > b ? FieldC : FieldB;
        // Sorts only this box's part of the list, so the ranges of the other boxes stay valid.
        std::sort(first, last, [field](int l, int r) { return field(l) < field(r); });
        std::uint32_t walked = 0;
        std::size_t n = 0;
        // Moves keys to the first half until it holds about half the pixels, at least one and
        // never all. Counts 1, 1, 6 have a half of 4; the walk stops at two keys with 2 pixels,
        // since the last key must remain for the other box.
        do {
            walked += histogram[static_cast<std::size_t>(*(first + static_cast<std::ptrdiff_t>(n)))];
            ++n;
        } while (walked < chosen->total / 2 && n < chosen->count - 1);
        // Computed before chosen is changed. The push_back comes last because it may move the
        // boxes and leave chosen dangling.
        const TBox rest{chosen->first + n, chosen->count - n, chosen->total - walked, chosen->level + 1};
        chosen->count = n;
        chosen->total = walked;
        chosen->level += 1;
        boxes.push_back(rest);
    }

    std::array<std::uint8_t, kHistogramSize> indexOfKey{};
    for (std::size_t i = 0; i < ScreenPaletteSize; ++i)
        palette[i] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        std::uint64_t sa = 0, sb = 0, sc = 0;
        for (std::size_t k = boxes[i].first; k < boxes[i].first + boxes[i].count; ++k) {
            const std::uint64_t n = histogram[static_cast<std::size_t>(keys[k])];
            // Each key weighs as much as its pixel count, so a frequent colour pulls the palette
            // entry towards itself.
            sa += n * static_cast<std::uint64_t>(FieldA(keys[k]));
            sb += n * static_cast<std::uint64_t>(FieldB(keys[k]));
            sc += n * static_cast<std::uint64_t>(FieldC(keys[k]));
            indexOfKey[static_cast<std::size_t>(keys[k])] = static_cast<std::uint8_t>(i);
        }
        palette[i] = {PaletteLevel(sc, boxes[i].total), PaletteLevel(sb, boxes[i].total),
                      PaletteLevel(sa, boxes[i].total), 255};
    }

    // Exactly two colours fit in 1 bit; one, three or four take 2 bits, more take 4.
    const int bits = boxes.size() == 2 ? 1 : boxes.size() <= 4 ? 2 : 4;
    packed.assign((count * static_cast<std::size_t>(bits) + 7) / 8, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t bit = i * static_cast<std::size_t>(bits);
        // The first pixel takes the highest bits. With 2 bits, pixel 5 starts at bit 10, so it
        // goes to byte 1 with shift 4. Widths of 1, 2 and 4 divide 8, so no index straddles two
        // bytes.
        const unsigned shift = 8 - static_cast<unsigned>(bits) - static_cast<unsigned>(bit & 7);
        packed[bit >> 3] |= static_cast<std::uint8_t>(indexOfKey[static_cast<std::size_t>(KeyOf(pixels[i]))] << shift);
    }
    return bits;
}
