// Small helpers shared by the UI tests: a white screen, a window type that
// records what reaches it, and pixel comparisons that name the first
// difference.
#pragma once

#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

inline void FillRoot(Cbitmap &root, std::uint16_t colour)
{
    for (int j = 0; j < root.height; ++j)
        for (int i = 0; i < root.width; ++i)
            root.Row(j)[i] = colour;
}

inline std::vector<std::uint16_t> Snapshot(const Cbitmap &root)
{
    std::vector<std::uint16_t> out;
    for (int j = 0; j < root.height; ++j)
        out.insert(out.end(), root.Row(j), root.Row(j) + root.width);
    return out;
}

// Empty when equal, else the first differing pixel.
inline std::string FirstDifference(const std::vector<std::uint16_t> &got,
                                   const std::vector<std::uint16_t> &want, int width)
{
    for (std::size_t i = 0; i < got.size() && i < want.size(); ++i)
        if (got[i] != want[i])
            return "pixel (" + std::to_string(i % width) + ", " + std::to_string(i / width) +
                   "): got " + std::to_string(got[i]) + ", want " + std::to_string(want[i]);
    return got.size() == want.size() ? "" : "sizes differ";
}

// Pixels written with a given colour, as (x, y) pairs in root coordinates.
inline std::vector<TPoint> PixelsOf(const Cbitmap &root, std::uint16_t colour)
{
    std::vector<TPoint> out;
    for (int j = 0; j < root.height; ++j)
        for (int i = 0; i < root.width; ++i)
            if (root.Row(j)[i] == colour)
                out.push_back({i, j});
    return out;
}

inline bool operator==(const TPoint &a, const TPoint &b) { return a.x == b.x && a.y == b.y; }
