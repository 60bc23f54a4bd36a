// The colour table of a store and the composition of its planes into
// RGB555 pixels (commits).
#include "Tamsk/plot/implicit/onion.h"
#include "Tamsk/plot/implicit/onion_compose.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/plot/drawing/plot_decorator.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

std::uint16_t Average(std::uint16_t a, std::uint16_t c) { return BlendRGB555Weighted(a, c, 1); }

} // namespace

// Codes 1 to 3 are the values the two decoration bits form together, so RebuildColourTable can
// pass a segment number straight in. The decorator is built without a target because it is asked
// for colours only.
std::uint16_t OnionDecorationColour(int code)
{
    CFramebufferPlotDecorator theme(nullptr, nullptr, 0);
    switch (code) {
    case 1: return theme.GetAxisColour();
    case 2: return theme.GetGridColour(false);
    default: return theme.GetDotColour();
    }
}

// The sizes of the parts come from the slot and format words, while commits build their index from
// FirstActive and PlaneCount. A change of active overlays, plane count, style or swapped cursor
// colours therefore needs a rebuild before the next commit. It calls the pure virtual
// GetLayerColour, so it cannot run from the base constructor.
void ABCOnion::RebuildColourTable()
{
    std::free(m_colours);
    m_colours = nullptr;
    const int planeCount = PlaneCount(), firstActive = FirstActive();
    const int relations = RelationCount(), decorations = DecorationCount();
    const int composed = planeCount - firstActive;
    int o = 0, m = composed, b = 0;
    // Up to 8 composed planes share one table; beyond that the index is cut into overlay, main and
    // blend parts. With 17 planes and all overlays active, o = 5, m = 5 and b = 7, which takes 32
    // + 32 + 128 = 192 entries instead of 131072.
    if (composed > 8) {
        o = OnionOverlayCount - firstActive;
        m = planeCount - OnionOverlayCount;
        if (m > 8) {
            m = 5;
            b = planeCount - 10;
        }
    }
    SetFormatField(5, 3, std::uint32_t(o));
    SetFormatField(8, 4, std::uint32_t(m));
    SetFormatField(12, 3, std::uint32_t(b));
    const bool split = o != 0 || b != 0;
    // A split table has an overlay part even when o is 0: its single entry stays OnionNoColour and
    // leaves the colour beneath unchanged.
    const int total = (split ? (1 << o) : 0) + (1 << m) + (b ? (1 << b) : 0);
    m_colours = static_cast<std::uint16_t *>(std::malloc(std::size_t(total) * sizeof(std::uint16_t)));
    if (!m_colours)
        return;

    const std::uint16_t background = ThemeColour(kThemeBackground);
    const std::uint16_t foreground = ThemeColour(kThemeText);
    const bool swapped = (m_format & FormatSwapped) != 0;
    const std::uint32_t style = GetStyle();
    const int activeOverlays = OnionOverlayCount - firstActive;

    // A part's index bits, low to high: the overlay positions it covers,
    // relations relFirst..relLast, the decoration planes. The entries are
    // cut into segments from the top bit down; at each bit the odd
    // segments are those with the bit set.
    auto fill = [&](std::uint16_t *entries, int bits, bool backgroundPart, bool withDecorations, int relFirst,
                    int relLast, bool withOverlays) {
        const int count = 1 << bits;
        std::fill(entries, entries + count, backgroundPart ? background : OnionNoColour);
        int g = count, rows = 1;
        // With 3 bits, the first halving gives g = 4 and touches entries 4 to 7; the next gives g
        // = 2 and touches 2, 3, 6 and 7. Planes must be taken in descending bit order, or colours
        // land on the wrong index.
        auto eachOdd = [&](auto op) {
            for (int s = 1; s < rows; s += 2)
                for (int i = 0; i < g; ++i)
                    op(entries[s * g + i]);
        };
        if (withDecorations && decorations == 1) {
            // One plane holds a single colour, so when the style asks for several decorations,
            // axes win over grid and grid over dots.
            const std::uint16_t c = OnionDecorationColour((style & OnionStyleAxes) ? 1 : (style & OnionStyleGrid) ? 2 : 3);
            g /= 2, rows *= 2;
            eachOdd([&](std::uint16_t &e) { e = c; });
        } else if (withDecorations && decorations == 2) {
            // Two planes are taken in one step: quarter 0 keeps the background and quarters 1 to 3
            // get the colour of their number.
            g /= 4, rows *= 4;
            for (int s = 0; s < rows; ++s)
                if (s % 4)
                    std::fill(entries + s * g, entries + (s + 1) * g, OnionDecorationColour(s % 4));
        }
        for (int k = relLast; k >= relFirst; --k) {
            g /= 2, rows *= 2;
            // Bit 15 is cleared so that a relation colour cannot be mistaken for the no-colour
            // marker.
            const std::uint16_t c = GetLayerColour(k) & 0x7FFF;
            // The first relation over an empty entry is taken whole, since averaging would mix the
            // marker in as black. Later ones are averaged in turn, so the result depends on their
            // order.
            eachOdd([&](std::uint16_t &e) { e = e == OnionNoColour ? c : Average(e, c); });
        }
        if (!withOverlays)
            return;
        // Lower positions are applied later and so lie on top, the cursor codes above all others.
        // An inactive position has no index bit and must be skipped without halving g.
        for (int p = OnionOverlayCount - 1; p >= 0; --p) {
            if (!IsOverlayActive(p))
                continue;
            g /= 2, rows *= 2;
            // XOR keeps bit 15, so over an empty entry the box gives 0x8000 ^ 0x1088 = 0x9088,
            // still a modifier for the colour beneath. A plain assignment drops bit 15 and makes
            // the entry opaque.
            eachOdd([&](std::uint16_t &e) {
                switch (p) {
                case OverlayLabels: e = foreground; break;
                case OverlayBox: e ^= 0x1088; break;
                case OverlayHatch: e ^= 0x7FF0; break;
                case OverlayCursor1: e = swapped ? foreground : background; break;
                default:
                    if (UsesInverseCursor())
                        e ^= 0x7FFF;
                    else
                        e = swapped ? background : foreground;
                    break;
                }
            });
        }
    };

    std::uint16_t *at = m_colours;
    if (split) {
        fill(at, o, false, false, 0, -1, true);
        at += 1 << o;
    }
    // With a blend part, background and decorations move there and the main part holds relations 0
    // to 4 alone, starting from no colour.
    const bool mainBackground = b == 0;
    const int mainLast = b ? std::min(relations, 5) - 1 : relations - 1;
    fill(at, m, mainBackground, mainBackground, 0, mainLast, !split && activeOverlays > 0);
    at += 1 << m;
    if (b)
        fill(at, b, true, true, 5, relations - 1, false);
}

std::uint16_t ABCOnion::ColourOfIndex(std::uint32_t index) const
{
    if (!m_colours)
        return ThemeColour(kThemeBackground);
    const int o = OverlayBits(), m = MainBits(), b = BlendBits();
    if (o == 0 && b == 0)
        return m_colours[index & ((1u << m) - 1)];
    const std::uint16_t *overlay = m_colours;
    const std::uint16_t *main = overlay + (1 << o);
    const std::uint16_t *blend = main + (1 << m);
    const std::uint32_t mainIndex = (index >> o) & ((1u << m) - 1);
    std::uint16_t colour = main[mainIndex];
    if (b) {
        const std::uint16_t B = blend[(index >> (o + m)) & ((1u << b) - 1)];
        // Each set bit of mainIndex is one relation, and k of them leave the blend colour a share
        // of 1 in 2^k. For k = 2, channels 31 over 0 give (3 x 31 + 0 + 2) >> 2 = 23. At k = 0 the
        // main entry is only the marker, so the blend colour is used as it is.
        const int k = std::popcount(mainIndex);
        if (k == 0) {
            colour = B;
        } else {
            const int weight = (1 << k) - 1, half = 1 << (k - 1);
            std::uint16_t out = 0;
            for (int shift = 0; shift <= 10; shift += 5) {
                const int cm = (colour >> shift) & 31, cb = (B >> shift) & 31;
                out |= std::uint16_t(((weight * cm + cb + half) >> k) << shift);
            }
            colour = out;
        }
    }
    const std::uint16_t v = overlay[index & ((1u << o) - 1)];
    // The mask removes the marker bit: 0x7FFF under 0x9088 becomes 0x6F77, and 0x8000 alone
    // returns the colour unchanged.
    if (v & 0x8000)
        return std::uint16_t((colour ^ v) & 0x7FFF);
    return v;
}

bool ABCOnion::PlaneBitAtWindow(int index, int wx, int wy) const
{
    const std::uint32_t *plane = PlaneAt(index);
    if (index >= OnionOverlayCount && index < LayerEnd())
        return PlaneGetPixel(plane, LayerShape(), wx + layerOriginX, wy + layerOriginY);
    return PlaneGetPixel(plane, OverlayShape(), wx + overlayOriginX, wy + overlayOriginY);
}

// Bit order must stay the same as in ComposeRow, as both index the same table.
std::uint16_t ABCOnion::ComposeAt(int wx, int wy) const
{
    std::uint32_t index = 0;
    const int first = FirstActive(), count = PlaneCount();
    for (int i = first; i < count; ++i)
        if (PlaneBitAtWindow(i, wx, wy))
            index |= 1u << (i - first);
    return ColourOfIndex(index);
}

// --- Commits ---

void TOnionComposer::ComposeRow(int wx0, int wx1, int wy, std::uint16_t *out) const
{
    const int first = onion->FirstActive(), count = onion->PlaneCount();
    const int layerEnd = onion->LayerEnd();
    // Per plane: its row pointer base and the x offset into its geometry.
    const std::uint32_t *rows[OnionMaxPlanes];
    int xOffset[OnionMaxPlanes];
    int stride[OnionMaxPlanes];
    int widthOf[OnionMaxPlanes];
    for (int i = first; i < count; ++i) {
        const bool layer = i >= OnionOverlayCount && i < layerEnd;
        const TPlaneShape shape = layer ? onion->LayerShape() : onion->OverlayShape();
        const std::uint32_t *plane = planes ? planes[i] : onion->PlaneAt(i);
        const int y = wy + (layer ? onion->layerOriginY : onion->overlayOriginY);
        if (layer && substituteLayers) {
            // A substitute plane: a single column of blocks read at every x.
            rows[i] = plane && y >= 0 && y < shape.Height() ? plane + y : nullptr;
            // Stride 0 makes each x read the same word, so the pattern repeats every 32 pixels: wx
            // = 70 reads bit 6. The huge width keeps the range test below from cutting it off.
            stride[i] = 0;
            xOffset[i] = 0;
            widthOf[i] = 1 << 30;
            continue;
        }
        // An absent plane or a row outside it gives null, and its index bit then stays 0.
        rows[i] = plane && y >= 0 && y < shape.Height() ? plane + y : nullptr;
        stride[i] = 32 * shape.rows;
        xOffset[i] = layer ? onion->layerOriginX : onion->overlayOriginX;
        widthOf[i] = shape.Width();
    }
    for (int wx = wx0; wx <= wx1; ++wx) {
        std::uint32_t index = 0;
        for (int i = first; i < count; ++i) {
            if (!rows[i])
                continue;
            const int x = wx + xOffset[i];
            if (x < 0 || x >= widthOf[i])
                continue;
            // For a plane 8 blocks high the stride is 256, so x = 70 reads bit 6 of word y + 512.
            if ((rows[i][std::size_t(x >> 5) * stride[i]] >> (x & 31)) & 1u)
                index |= 1u << (i - first);
        }
        out[wx - wx0] = onion->ColourOfIndex(index);
    }
}

namespace {

struct TCommitJob {
    const TOnionComposer *composer;
    int originX, originY;
};

// Span corners are inclusive and in root bitmap coordinates; subtracting the origin gives the
// window coordinates ComposeRow expects.
void CommitSpan(int x0, int y0, int x1, int y1, void *data, Cbitmap *root)
{
    const TCommitJob &job = *static_cast<const TCommitJob *>(data);
    if (!root->pixels)
        return;
    for (int y = y0; y <= y1; ++y)
        job.composer->ComposeRow(x0 - job.originX, x1 - job.originX, y - job.originY, root->Row(y) + x0);
}

} // namespace

void ABCOnion::Commit(TOnionRect r)
{
    if (!m_target)
        return;
    // Clipping also turns the huge rectangle of CommitAll into the target's own size.
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, m_target->width);
    r.y1 = std::min(r.y1, m_target->height);
    if (r.Empty())
        return;
    TOnionComposer composer{this, nullptr, false};
    // The job and composer live on this stack frame, so the span callback must not be kept for
    // later use.
    TCommitJob job{&composer, 0, 0};
    m_target->ScreenOrigin(job.originX, job.originY);
    m_target->ForEachVisibleSpan(r.x0, r.y0, r.x1 - 1, r.y1 - 1, &job, CommitSpan);
}
