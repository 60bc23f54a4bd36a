// Reads a PNG file from memory with libpng, a decoder independent of the
// encoder under test: its header fields, its palette and its rows exactly
// as stored (16-bit samples big-endian, indices packed, no transforms).
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

struct TDecodedPng {
    bool ok = false;
    std::uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    std::vector<png_color> palette;
    std::vector<std::vector<std::uint8_t>> rows;

    // Index of the pixel (x, y) of a palette image.
    int IndexAt(std::uint32_t x, std::uint32_t y) const
    {
        const std::size_t bit = static_cast<std::size_t>(x) * bitDepth;
        const int shift = 8 - bitDepth - static_cast<int>(bit & 7);
        return rows[y][bit >> 3] >> shift & ((1 << bitDepth) - 1);
    }
    // The 16-bit grey sample at (x, y), as PNG stores it (big-endian).
    std::uint16_t SampleAt(std::uint32_t x, std::uint32_t y) const
    {
        return static_cast<std::uint16_t>(rows[y][2 * x] << 8 | rows[y][2 * x + 1]);
    }
};

inline TDecodedPng DecodePng(const std::uint8_t *bytes, std::size_t size)
{
    struct TSource {
        const std::uint8_t *bytes;
        std::size_t size, at;
    } source{bytes, size, 0};
    TDecodedPng out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return out;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return TDecodedPng{};
    }
    png_set_read_fn(png, &source, [](png_structp p, png_bytep data, png_size_t n) {
        auto *s = static_cast<TSource *>(png_get_io_ptr(p));
        if (n > s->size - s->at)
            png_error(p, "short PNG");
        std::memcpy(data, s->bytes + s->at, n);
        s->at += n;
    });
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.bitDepth = png_get_bit_depth(png, info);
    out.colourType = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries))
        out.palette.assign(palette, palette + entries);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    out.rows.assign(out.height, std::vector<std::uint8_t>(rowBytes));
    std::vector<png_bytep> pointers;
    for (auto &row : out.rows)
        pointers.push_back(row.data());
    png_read_image(png, pointers.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out.ok = true;
    return out;
}
