// The 3D points of the TRIANGLE and LINE drawing commands: reading a vertex
// from a row of reals, projecting it (clip test, affine transform,
// perspective, pixel mapping, depth) and clipping a segment against the
// clip box before it is drawn. All arithmetic is decimal, rounded to 12
// digits after each step.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>
#include <vector>

struct TTriangleVertex {
    std::int32_t pixelX = 0;
    std::int32_t pixelY = 0;
    std::int32_t depth = 0;
    std::int32_t reserved = 0;
    TCompactReal x = 0;
    TCompactReal y = 0;
    TCompactReal z = 0;
    std::uint16_t colour = 0;
    std::uint8_t outcode = 0;
    std::uint8_t clippedPlanes = 0;
    std::uint8_t opacity = 255;
};

// Colour of a vertex that has none of its own.
inline constexpr std::uint16_t NoVertexColour = 0x8000;

// Option bits of the drawing context.
inline constexpr std::uint32_t TriangleMapPixels = 0x1;
inline constexpr std::uint32_t TriangleClipTest = 0x2;
inline constexpr std::uint32_t TrianglePerspective = 0x4;
inline constexpr std::uint32_t TriangleTransform = 0x8;
inline constexpr std::uint32_t TriangleAutoDepth = 0x10;
inline constexpr std::uint32_t TriangleMapDepth = 0x20;

struct TTriangleContext {
    TBcdReal clipMin[3]{};              // x, y, z
    TBcdReal clipMax[3]{};
    TBcdReal transform[3][4]{};         // rows of x', y', z'
    TBcdReal centreX{}, centreY{}, focal{};
    TBcdReal originX{}, scaleX{}, originY{}, scaleY{};
    TBcdReal depthLow{}, depthHigh{};
    std::uint32_t options = 0;
    std::vector<TTriangleVertex> vertices;
};

// Draws a line between two projected points with their depths and colours
// (the window's DrawLine3D); lineArgument and extra are passed through.
using TDrawLine3D = void (*)(void *window, const TTriangleVertex &a, const TTriangleVertex &b, std::uint16_t colourA,
                             std::uint16_t colourB, int lineArgument, int extra);

// (R >> 3) << 10 | (G >> 3) << 5 | (B >> 3).
std::uint16_t Rgb888To555(std::uint32_t rgb);
// x, y, z (z 0 when n < 3); colour from a fourth value 0..0xFFFFFF, else
// NoVertexColour; opacity from a fifth value clamped to 0..255, else 255.
void ReadTriangleVertex(const TCompactReal *row, TTriangleVertex *vertex, int n);
void ProjectVertex(TTriangleContext *context, TTriangleVertex *vertex);
// The point where segment ab meets plane (0-5: x min, x max, y min, y max,
// z min, z max), appended as a new projected vertex; its index.
int ClipEdge(TTriangleContext *context, int a, int b, int plane);
// Clips segment ab (vertex indices) against the clip box and draws what
// remains; false when a or b is not a vertex. Vertices made while clipping
// are dropped afterwards.
bool ClipSegment3D(TTriangleContext *context, void *window, TDrawLine3D draw, int a, int b, std::uint16_t fallbackColour,
                   int lineArgument, std::int32_t preferredColour, int extra);
