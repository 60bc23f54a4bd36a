// The ten cursor sprites: the plus-shaped cross inside the sketch, arrows
// pointing off the sketch where the cursor was clamped (hotspot on the
// clamped side), and the X shape of a cursor without values. Index 1 is
// the line colour, 2 the outline around it, 0 transparent.
#include "Tamsk/plot/sketch/sketch.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr int kSize = CursorSpriteSize;
constexpr int kRowBytes = (kSize + 3) >> 2;

struct TSpriteGrid {
    std::uint8_t cell[kSize][kSize] = {};

    void Line(int x0, int y0, int x1, int y1)
    {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const int x = steps ? x0 + (x1 - x0) * i / steps : x0;
            const int y = steps ? y0 + (y1 - y0) * i / steps : y0;
            if (x >= 0 && x < kSize && y >= 0 && y < kSize)
                cell[y][x] = 1;
        }
    }

    // Empty cells beside a line cell take the outline colour.
    void Outline()
    {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (cell[y][x])
                    continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if ((dx == 0 || dy == 0) && nx >= 0 && nx < kSize && ny >= 0 && ny < kSize &&
                            cell[ny][nx] == 1)
                            cell[y][x] = 2;
                    }
            }
    }
};

struct TSpriteStore {
    std::uint8_t bytes[kSize * kRowBytes] = {};
    TCursorSprite sprite{};
};

void Pack(const TSpriteGrid &grid, TSpriteStore &store, int hotX, int hotY)
{
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            store.bytes[y * kRowBytes + (x >> 2)] |= std::uint8_t(grid.cell[y][x] << (2 * (x & 3)));
    store.sprite.image = {kSize, kSize, store.bytes};
    store.sprite.hotX = std::int8_t(hotX);
    store.sprite.hotY = std::int8_t(hotY);
}

int Sign(int v) { return (v > 0) - (v < 0); }

// An arrow from near the centre to the edge in direction (dx, dy), each
// -1..1, with a head of two strokes at right angles back from the tip.
void Arrow(TSpriteGrid &grid, int dx, int dy)
{
    constexpr int kHead = 3;
    const int c = kSize / 2;
    const int tipX = c + dx * c, tipY = c + dy * c;
    grid.Line(c - dx * 2, c - dy * 2, tipX, tipY);
    grid.Line(tipX, tipY, tipX + kHead * Sign(-dx - dy), tipY + kHead * Sign(-dy + dx));
    grid.Line(tipX, tipY, tipX + kHead * Sign(-dx + dy), tipY + kHead * Sign(-dy - dx));
}

std::array<TSpriteStore, 10> BuildSprites()
{
    std::array<TSpriteStore, 10> out{};
    const int c = kSize / 2, last = kSize - 1;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            TSpriteGrid grid;
            const int index = 3 * row + column;
            if (index == CursorSpriteCross) {
                grid.Line(0, c, last, c);
                grid.Line(c, 0, c, last);
                grid.cell[c][c] = 0;
            } else {
                Arrow(grid, column - 1, row - 1);
            }
            grid.Outline();
            const int hotX = column == 0 ? 0 : column == 2 ? last : c;
            const int hotY = row == 0 ? 0 : row == 2 ? last : c;
            Pack(grid, out[std::size_t(index)], hotX, hotY);
        }
    TSpriteGrid cross;
    cross.Line(1, 1, last - 1, last - 1);
    cross.Line(1, last - 1, last - 1, 1);
    cross.Outline();
    Pack(cross, out[CursorSpriteX], c, c);
    return out;
}

} // namespace

const TCursorSprite &CursorSprite(int index)
{
    static const std::array<TSpriteStore, 10> stores = BuildSprites();
    // The images point at the stores' bytes where they now live.
    static const std::array<TCursorSprite, 10> sprites = [] {
        std::array<TCursorSprite, 10> out{};
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = stores[i].sprite;
            out[i].image.bytes = stores[i].bytes;
        }
        return out;
    }();
    if (index < 0 || index >= int(sprites.size()))
        index = CursorSpriteCross;
    return sprites[std::size_t(index)];
}
