// Texts a plot screen supplies itself for string ids the view's string
// table leaves empty.
#pragma once

#include <cstddef>
#include <cstdint>

struct TPlotOwnText {
    std::uint32_t id;
    const char16_t *text;
};

// The view's string for id; when it is empty, id's text in the table, or "".
const char16_t *PlotStringOr(std::uint32_t id, const TPlotOwnText *texts, std::size_t count);

template <std::size_t N>
const char16_t *PlotStringOr(std::uint32_t id, const TPlotOwnText (&texts)[N])
{
    return PlotStringOr(id, texts, N);
}
