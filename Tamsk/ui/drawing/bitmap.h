// The firmware's tree of bitmaps. A root owns a 16-bit RGB555 pixel buffer;
// every node below it draws straight into the root's buffer through its own
// coordinate window, clipped by its ancestors and by the nodes on top of it
// (ForEachVisibleSpan). A parent never owns its children: destroying a node
// only unlinks it. TBitmap is the plain record (also used for static images);
// Cbitmap adds the tree operations and the drawing primitives.
#pragma once

#include <cstdint>

class Cbitmap;
class Cwindow;
class TStateSerializer;

// Flags shared by bitmaps and windows.
constexpr std::uint32_t kFlagHidden = 0x2;
constexpr std::uint32_t kFlagPointerToParent = 0x4;
constexpr std::uint32_t kFlagKeysToParent = 0x8;
constexpr std::uint32_t kFlagTextToParent = 0x10;
constexpr std::uint32_t kFlagBypassHook = 0x20;
constexpr std::uint32_t kFlagNoText = 0x40;
constexpr std::uint32_t kFlagNeedsRepaint = 0x80;
constexpr std::uint32_t kFlagTapOnDown = 0x100;
constexpr std::uint32_t kFlagOwnsBuffer = 0x200;
constexpr std::uint32_t kFlagWantsMoves = 0x400;

struct TGeometry {
    std::int32_t x, y, width, height;
};

// Saved geometries; the first entry is the node's home position.
struct TGeometryStack {
    static constexpr int kCapacity = 15;
    std::int32_t count = 0;
    TGeometry entries[kCapacity];
};

struct TPoint {
    std::int32_t x, y;
};

// A glyph image as the glyph cache hands it out: format 1 is one bit per
// pixel (most significant first), any other format one coverage byte.
struct TGlyph {
    std::int32_t width = 0, height = 0;
    std::int32_t left = 0, top = 0;
    std::int32_t format = 0;
    std::int32_t pitch = 0;
    std::int32_t advance = 0;
    const std::uint8_t *buffer = nullptr;
};

// 6 x 6 tile of 2-bit colour indices; row r holds column c in bits 2c, 2c+1.
struct TPattern6 {
    std::uint8_t width, height;
    const std::uint16_t *rows;
};

// 2-bit indexed image: (width + 3) >> 2 bytes a row, column c in bits 2(c mod 4).
struct TImage2bpp {
    std::uint8_t width, height;
    const std::uint8_t *bytes;
};

// Four colours in one word: colour i is bits 16i..16i+15.
using TFourColours = std::uint64_t;

constexpr TFourColours MakeFourColours(std::uint16_t c0, std::uint16_t c1, std::uint16_t c2,
                                       std::uint16_t c3)
{
    return TFourColours(c0) | TFourColours(c1) << 16 | TFourColours(c2) << 32 |
           TFourColours(c3) << 48;
}

constexpr std::uint16_t FourColoursAt(TFourColours colours, int index)
{
    return static_cast<std::uint16_t>(colours >> (16 * index));
}

struct TBitmap {
    std::int32_t x = 0, y = 0;
    std::int32_t width = 0, height = 0;
    std::uint16_t *pixels = nullptr;   // only a root owns one
    Cbitmap *parent = nullptr;
    Cbitmap *firstChild = nullptr;     // bottom of the stacking order
    Cbitmap *nextSibling = nullptr;
    std::int32_t childCount = 0;
    std::int32_t stride = 0;           // bytes per row of the own buffer
    TGeometryStack *geometry = nullptr;
    std::uint32_t flags = 0;

    bool IsHidden() const { return flags & kFlagHidden; }
    std::uint16_t *Row(int row) const { return pixels + static_cast<std::intptr_t>(row) * (stride / 2); }

    // Raw access without clipping to windows.
    std::uint16_t GetPixelAt(int px, int py) const;
    void SetPixelAt(int px, int py, std::uint16_t colour);
    void HLineRaw(int x0, int x1, int row, std::uint16_t colour);
    void VLineRaw(int column, int y0, int y1, std::uint16_t colour);
    void BlendHLineRaw(int x0, int x1, int row, std::uint16_t colour, int alpha);
    // Nearest palette pixel by squared channel distance; false when none qualifies.
    bool FindNearestColour(std::uint16_t colour, int *outX, int *outY) const;
    // Absolute offset of this node and its root (the node itself for a root).
    const TBitmap *ToScreen(int &px, int &py) const;
};

// The layout of a statically described window: the parent is read from a
// variable (such as the current desktop) when the window is built.
struct TLayout {
    Cbitmap *const *parent;
    std::int32_t x, y, width, height;
};

// Callback of the span walker: an inclusive rectangle in root coordinates.
using TSpanFn = void (*)(int x0, int y0, int x1, int y1, void *data, Cbitmap *root);

// A rectangle of a window that became visible, with the serializer in which
// the window may keep (write) or find (read) data for it, or count its needs.
struct TRedrawRequest {
    std::int32_t x0, y0, x1, y1;
    TStateSerializer *serializer;
};

class Cbitmap : public TBitmap {
public:
    Cbitmap(int w, int h);
    Cbitmap(Cbitmap *parentNode, int px, int py, int w, int h);
    Cbitmap(const TLayout &layout, std::uint32_t initialFlags);
    virtual ~Cbitmap();
    Cbitmap(const Cbitmap &) = delete;
    Cbitmap &operator=(const Cbitmap &) = delete;

    virtual bool Resize(int w, int h);
    virtual void Hide();
    virtual void RedrawArea(TRedrawRequest &request);
    virtual Cwindow *AsWindow() { return nullptr; }

    // Tree.
    void LinkToParent();
    void InsertChild(Cbitmap *child, int position);
    void SetParent(Cbitmap *newParent);
    void UnlinkChild(Cbitmap *child, bool keepWithoutPixels);
    void SetFlagsFromList(const std::uint32_t *list, std::uint32_t bits);
    std::uint32_t GetFlagsAsBits(const std::uint32_t *list) const;
    Cbitmap *Root();
    // Sum of the positions below the root, and the root.
    Cbitmap *ScreenOrigin(int &ox, int &oy);
    bool AllocPixels();
    bool ResizePixels(int w, int h);
    void ClearWhite();

    // Clipping and hit testing.
    void ForEachVisibleSpan(int x0, int y0, int x1, int y1, void *data, TSpanFn callback);
    // The same with an explicit covering list (null: nothing covers).
    void ForEachVisibleSpanUnder(int x0, int y0, int x1, int y1, void *data, TSpanFn callback,
                                 Cbitmap *covering);
    // The same pixels as ForEachVisibleSpan, cut into other rectangles, with
    // rows as long as the covers allow: only for primitives that draw each
    // pixel on its own, whatever rectangle it comes in.
    void ForEachVisibleBand(int x0, int y0, int x1, int y1, void *data, TSpanFn callback);
    Cbitmap *FindCoveringWindow(int &px, int &py);
    void ScrollContents(int dx, int dy);

    // Drawing primitives (coordinates relative to this node).
    void HLine(int x0, int x1, int row, std::uint16_t colour, int alpha);
    void VLine(int column, int y0, int y1, std::uint16_t colour, int alpha);
    void HLineBlend(int x0, int x1, int row, std::uint16_t colour, int alpha);
    void VLineBlend(int column, int y0, int y1, std::uint16_t colour, int alpha);
    void Rect(int rx, int ry, int w, int h, std::uint16_t border, std::uint16_t fill);
    void FillRectAlpha(int rx, int ry, int w, int h, std::uint16_t colour, int alpha);
    void InvertRect(int rx, int ry, int w, int h);
    void XorRect(int rx, int ry, int w, int h, std::uint16_t value);
    void FillRectHatched(int rx, int ry, int w, int h, int mask, std::uint16_t colour);
    void FillRectPattern(int rx, int ry, int w, int h, const TPattern6 &pattern,
                         TFourColours colours);
    void DrawImage2bpp(int ix, int iy, const TImage2bpp &image, TFourColours colours);
    std::uint16_t GetPixel(int px, int py);
    void SetPixel(int px, int py, std::uint16_t colour);
    void DrawLine(int x0, int y0, int x1, int y1, std::uint16_t colour);
    void DrawLineFine(int x0, int y0, int x1, int y1, std::uint16_t colour);
    void DrawLineXorPattern(int x0, int y0, int x1, int y1, std::uint16_t xor0,
                            std::uint16_t xor1, std::uint32_t masks, int xPhase, int yPhase);
    void DrawLine3D(int x0, int y0, int z0, int x1, int y1, int z1, std::uint16_t colour0,
                    std::uint16_t colour1, int alpha, std::uint8_t *depth);
    void DrawEllipse(int cx, int cy, bool mirror, int radius, std::uint16_t colour, int start,
                     int end, int fill);
    void DrawArc(int cx, int cy, int rx, int ry, std::uint16_t fill, int start, int end,
                 int alpha, std::uint16_t outline);
    void DrawPolygon(const TPoint *points, int count, std::uint16_t colour, int alpha);
    void FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, std::uint16_t colour0,
                      std::uint16_t colour1, std::uint16_t colour2, int alpha,
                      std::uint8_t *depth, int z0, int z1, int z2);
    void DrawBitmap(int dx, int dy, int w, int h, const TBitmap *source, int sx, int sy, int sw,
                    int sh, std::uint16_t key, int mode, int alpha);
    int DrawGlyph(const TGlyph &glyph, int penX, int baselineY, std::uint32_t packed);
    static void CopyRect(Cbitmap *destination, int dx, int dy, int w, int h, Cbitmap *source,
                         int sx, int sy);
    static Cbitmap *MakeGreyCopy(const TBitmap *source, Cbitmap *destination, std::uint16_t key);
    // One line of text with the packed options of text.h; returns the x after
    // it, never beyond the field. With a collect buffer nothing is drawn.
    int DrawText(const char16_t *text, int px, int py, std::uint64_t options,
                 struct TTextCollect *collect = nullptr);

protected:
    void Unlink();
};

// Window-level helpers that also apply to plain nodes.
void MarkTreeDirty(Cbitmap *node);
