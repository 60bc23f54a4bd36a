// The grids of the app's choose boxes: the palette's cells, each a swatch
// in its colour, and the root item that shows a box's cells as a grid.
#pragma once

#include "Tamsk/apps/geometry/geo_plot_view.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/lists/palette_cell.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace geometry {

// The palette's GeoPaletteSize cells into cells and pointers (which must
// outlive the box); with picker, the last cell opens the full picker.
inline void GeoPaletteCells(std::vector<TChooseItem> &cells, std::vector<const TChooseItem *> &pointers, bool picker)
{
    cells.resize(GeoPaletteSize);
    for (int i = 0; i < GeoPaletteSize; ++i) {
        TChooseItem &cell = cells[static_cast<std::size_t>(i)];
        cell.word = ChooseWord(kChooseGridCell, 0);
        cell.getter.colour = kGeoPalette[i];
        cell.handlers = picker && i == GeoPaletteSize - 1 ? &PaletteCellHandlers : &ColourSwatchHandlers;
        pointers.push_back(&cell);
    }
}

// The root item of a grid of columns x rows cells of the given size over
// the cells' pointers.
inline TChooseItem GeoGridRoot(const std::vector<const TChooseItem *> &pointers, int cellWidth, int cellHeight,
                               int columns, int rows)
{
    TChooseItem root;
    root.word = ChooseWord(kChooseGrid, 0);
    root.sub.items = pointers.data();
    root.count = static_cast<std::int32_t>(pointers.size());
    root.cellWidth = static_cast<std::uint8_t>(cellWidth);
    root.cellHeight = static_cast<std::uint8_t>(cellHeight);
    root.columns = static_cast<std::uint8_t>(columns);
    root.rows = static_cast<std::uint8_t>(rows);
    return root;
}

} // namespace geometry
