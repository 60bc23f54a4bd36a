// The "Options" menu of the Plot view: colour, fill, trace, point style,
// visibility, label and animation of the objects that are selected or
// under the cursor, offered by what the targets are.
#include "Tamsk/apps/geometry/geo_grid_box.h"
#include "Tamsk/apps/geometry/geo_owned_box.h"
#include "Tamsk/apps/geometry/geo_pick.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/lists/palette_cell.h"
#include "Tamsk/ui/popups/colour_picker.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdlib>
#include <memory>
#include <vector>

using namespace geometry;

namespace geometry {

// Cell 0 holds the special value 0x8000; GeoNearestPaletteCell compares the others as three
// channels of five bits. GridChoose opens the colour picker for the last cell and so never applies
// that cell's value.
const std::uint16_t kGeoPalette[GeoPaletteSize] = {
    0x8000, 0x0000, 0x7FFF, 0x6318, 0x4210, 0x294A, 0x7C00, 0x7E80, 0x7FE0, 0x7F40,
    0x03E0, 0x03FF, 0x001F, 0x7C1F, 0x4000, 0x4200, 0x0200, 0x0210, 0x0010, 0x4010,
};

// DrawStyleCell looks at the low four bits of a style, while only the low three are stored in an
// object: 51 is drawn as both crosses and stored as 3.
const std::uint8_t kGeoPointStyles[GeoPointStyleCount] = {1, 2, 4, 6, 40, 88, 51, 16};

// Returns the cell with the smallest sum of channel differences. 0x7C01 differs from cell 6,
// 0x7C00, by 1 and so gives 6. On equal sums the lower cell wins.
int GeoNearestPaletteCell(std::uint16_t colour)
{
    // Both values stand outside the channel comparison and belong to cell 0, which the search
    // below leaves out.
    if (colour == 0x8000 || colour == 0xFFFF)
        return 0;
    int best = 1, bestDistance = 1 << 30;
    for (int i = 1; i < GeoPaletteSize; ++i) {
        int distance = 0;
        for (int shift = 0; shift <= 10; shift += 5)
            distance += std::abs(((colour >> shift) & 31) - ((kGeoPalette[i] >> shift) & 31));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace geometry

namespace {

// Each number is at once a bit position in OptionBits, an index into kOptionStrings and, by its
// size, the place in the menu, so the enum and the string table must change together.
enum : int {
    kOptColour = 0,
    kOptFilledOn = 1,
    kOptFilled = 2,
    kOptTraceOn = 3,
    kOptTrace = 4,
    kOptClearTrace = 5,
    kOptAnimate = 6,
    kOptAnimateOn = 7,
    kOptPointStyle = 8,
    kOptHide = 9,
    kOptShowLabel = 10,
    kOptHideLabel = 11,
    kOptCount = 12,
};

const std::uint32_t kOptionStrings[kOptCount] = {1878, 2792, 2793, 2789, 2790, 2791, 2795, 2794, 2822, 2849, 2850, 2851};
constexpr std::uint32_t kStringOptions = 2821;   // "Options"
constexpr int kOptionsHelpTopic = 102;

// Travels through the choose list's user pointer to ApplyCallback. bit is one of the kOpt numbers,
// not a mask; value is used only for colour and point style.
struct TApply {
    int bit;
    std::uint32_t value;
};

// The options that set or clear one bit of an object's display flags, in
// off and on pairs; hiding an object rebuilds its display list.
struct TFlagOption {
    int option;
    std::uint8_t flag;
    bool set;
    bool rebuild;
};
// An option describes the present state and choosing it reverses that state: kOptFilledOn clears
// the fill bit. The label bit 0x80 is offered as kOptShowLabel when set, and clearing it is what
// shows the label.
constexpr TFlagOption kFlagOptions[] = {
    {kOptFilledOn, 0x02, false, false},  {kOptFilled, 0x02, true, false},
    {kOptTraceOn, 0x20, false, false},   {kOptTrace, 0x20, true, false},
    {kOptShowLabel, 0x80, false, false}, {kOptHideLabel, 0x80, true, false},
    {kOptHide, 0x01, false, true},
};

// Called by the choose list for its rows. Only GeoChooseApply changes an object; other calls are
// just accepted.
bool ApplyCallback(TGeoChooseList &list, int row, int type)
{
    if (type == GeoChooseQuery)
        return true;
    if (type != GeoChooseApply)
        return true;
    const auto *a = static_cast<const TApply *>(list.user);
    CGeoPlot2 *view = list.view;
    const int index = list.indices[static_cast<std::size_t>(row)];
    TGeoObject *o = view->appData->Object(index);
    // The row's index may no longer lead to an object, in which case false is returned and nothing
    // changes.
    if (!o || !a)
        return false;
    bool rebuild = false;
    switch (a->bit) {
    case kOptColour:
        o->colour = static_cast<std::uint16_t>(a->value);
        break;
    case kOptClearTrace:
        // Emptying the vector alone would keep its storage, so shrinking it asks for the memory
        // back. The display list is then rebuilt without the old points.
        o->trace.clear();
        o->trace.shrink_to_fit();
        rebuild = true;
        break;
    case kOptPointStyle:
        // The style sits in bits 2 to 4 and the other flags must survive: flags 0xA1 with style 6
        // become 0xA1 | 0x18 = 0xB9.
        o->displayFlags = static_cast<std::uint8_t>((o->displayFlags & ~0x1C) | ((a->value & 7) << 2));
        break;
    default:
        for (const TFlagOption &f : kFlagOptions) {
            if (f.option != a->bit)
                continue;
            if (f.set)
                o->displayFlags |= f.flag;
            else
                o->displayFlags &= static_cast<std::uint8_t>(~f.flag);
            rebuild = f.rebuild;
        }
        break;
    }
    if (rebuild)
        view->BuildDisplayList(*o);
    view->flags |= kFlagNeedsRepaint;
    return true;
}

// Chooses which objects the list offers. This has to agree with the tests in OptionBits, or the
// menu would show an option whose list has no fitting object.
TGeoObjectPredicate PredicateOf(int bit)
{
    switch (bit) {
    case kOptFilledOn:
    case kOptFilled:
        return GeoPredicateFillableTarget;
    case kOptTraceOn:
    case kOptTrace:
    case kOptClearTrace:
    case kOptPointStyle:
        return GeoPredicateSinglePointTarget;
    default:
        return GeoPredicateTarget;
    }
}

// The open options menu and its grids.
struct TOptionsOpen {
    CGeoPlot2 *view = nullptr;
    // For the menu, one option number per row; for a grid, a single entry telling whether it shows
    // colours or point styles.
    std::vector<int> bits;
    std::vector<TChooseItem> rows;
    // These point into rows, so rows must not grow or move once they are filled in.
    std::vector<const TChooseItem *> pointers;
    TChooseItem root;
};

// Each is set while its box is open, which keeps a second box of the same kind from opening and
// gives the box's events their data.
TOptionsOpen *g_options = nullptr;
TOptionsOpen *g_grid = nullptr;

const char16_t *OptionText(CChoose2 *, int i)
{
    return g_options && i >= 0 && static_cast<std::size_t>(i) < g_options->bits.size()
               ? UiString(kOptionStrings[g_options->bits[static_cast<std::size_t>(i)]])
               : u"";
}

void OptionPickedColour(std::uint16_t colour, std::intptr_t)
{
    // The picker answers later, when another view may be current, so the view is asked for again
    // and the colour is dropped if there is none.
    if (CGeoPlot2 *view = CurrentPlotView())
        view->ApplyOption(kOptColour, colour);
}

bool DrawStyleCell(const TChooseItem *entry, Cwindow *window, int x, int y, int w, int h, int, int)
{
    const std::uint16_t fg = ThemeColour(0);
    window->FillRectAlpha(x, y, w, h, ThemeColour(2), 255);
    const int style = static_cast<int>(entry->userWord);
    // The mark in a 5 x 5 bitmap, scaled into the cell.
    Cbitmap mark(5, 5);
    // Without pixels the cell keeps just its background.
    if (!mark.AllocPixels())
        return true;
    // Inside the small bitmap 0x7FFF means empty and 0 means ink; the theme's colour is applied
    // only when the ink is copied to the window.
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
            mark.SetPixelAt(i, j, 0x7FFF);
    // Coordinates run from -2 to 2 around the centre and are shifted to 0 to 4.
    const auto put = [&](int px, int py) { mark.SetPixelAt(px + 2, py + 2, 0); };
    for (int k = -2; k <= 2; ++k) {
        if (style & 1) {
            put(k, k);
            put(k, -k);
        }
        if (style & 2) {
            put(k, 0);
            put(0, k);
        }
    }
    // Draws the ring without its corners, plus the centre point. The bits add up, so style 6 is
    // the upright cross together with the ring.
    if (style & 4) {
        for (int k = -1; k <= 1; ++k) {
            put(k, -2);
            put(k, 2);
            put(-2, k);
            put(2, k);
        }
        put(0, 0);
    }
    if (style & 8)
        put(0, 0);
    // A seventh of the smaller side leaves a margin around the five pixels: a 30 by 30 cell gives
    // scale 4, a mark of 20 and an offset of 5. Very small cells still get scale 1.
    const int scale = std::max(1, std::min(w, h) / 7);
    const int ox = x + (w - 5 * scale) / 2, oy = y + (h - 5 * scale) / 2;
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
            if (mark.GetPixelAt(i, j) == 0)
                window->FillRectAlpha(ox + i * scale, oy + j * scale, scale, scale, fg, 255);
    return true;
}

const TChooseHandlers kStyleCellHandlers = {nullptr, DrawStyleCell, nullptr, nullptr};

// Acts on a choice alone and hands every other event code back unchanged.
int GridChoose(TOptionsOpen &g, CChoose2 *box, int code, std::intptr_t argument)
{
    if (code != kChooseEventChoose)
        return code;
    const int cell = static_cast<int>(argument);
    // What is needed from g is read before the box closes, because g belongs to that box and is
    // not touched afterwards.
    const bool colours = g.bits.front() == kOptColour;
    CGeoPlot2 *view = g.view;
    box->CloseWithParents();
    // The choice is dropped if the plot view has been replaced since the grid was opened.
    if (!view || view != CurrentPlotView())
        return 0;
    if (!colours) {
        if (cell >= 0 && cell < GeoPointStyleCount)
            view->ApplyOption(kOptPointStyle, kGeoPointStyles[cell] & 7u);
    } else if (cell == GeoPaletteSize - 1) {
        // The picker opens on the colour of an affected object, or on 0x8000 if there is none.
        int last = -1;
        view->AnySelected(&last);
        const std::uint16_t current = last >= 0 ? view->appData->Object(last)->colour : 0x8000;
        new CComplexColorPicker(g_desktop, OptionPickedColour, 0, current, nullptr);
    } else if (cell >= 0 && cell < GeoPaletteSize) {
        view->ApplyOption(kOptColour, kGeoPalette[cell]);
    }
    return 0;
}

int GridEvent(CChoose2 *box, int code, std::intptr_t argument)
{
    return GeoOwnedBoxEvent(g_grid, box, code, argument, GridChoose);
}

void OpenGrid(CGeoPlot2 *view, bool colours)
{
    if (g_grid || !g_desktop)
        return;
    auto g = std::make_unique<TOptionsOpen>();
    g->view = view;
    g->bits.push_back(colours ? kOptColour : kOptPointStyle);
    if (colours) {
        // Swatches in their colour; the last cell opens the full picker.
        GeoPaletteCells(g->rows, g->pointers, true);
    } else {
        // Sized in full before any address is taken; adding cells one at a time could move the
        // earlier ones and break pointers.
        g->rows.resize(GeoPointStyleCount);
        for (int i = 0; i < GeoPointStyleCount; ++i) {
            TChooseItem &cell = g->rows[static_cast<std::size_t>(i)];
            cell.word = ChooseWord(kChooseFixedEntry, 0);
            cell.userWord = kGeoPointStyles[i];
            cell.handlers = &kStyleCellHandlers;
            g->pointers.push_back(&cell);
        }
    }
    // The grid is 5 by 4 for the twenty colours and 4 by 2 for the eight styles, so these numbers
    // depend on the sizes of the two tables.
    g->root = GeoGridRoot(g->pointers, 30, 30, colours ? 5 : 4, colours ? 4 : 2);
    int selection = 0;
    int last = -1;
    // The colour grid opens on the cell nearest to the present colour, the style grid on its first
    // cell.
    if (colours && view->AnySelected(&last))
        selection = GeoNearestPaletteCell(view->appData->Object(last)->colour);
    GeoOpenOwnedBox(g_grid, std::move(g), [selection](TOptionsOpen *open) -> CChoose2 * {
        return NewChooseBox<CChoose2Grid>(g_desktop, &open->root, GridEvent, selection, open, 0u);
    });
}

int MenuChoose(TOptionsOpen &o, CChoose2 *box, int code, std::intptr_t argument)
{
    if (code != kChooseEventChoose)
        return code;
    // The cast turns a negative argument into a huge number, so the single comparison below
    // rejects it too and yields -1.
    const auto row = static_cast<std::size_t>(argument);
    const int bit = row < o.bits.size() ? o.bits[row] : -1;
    CGeoPlot2 *view = o.view;
    box->CloseWithParents();
    if (!view || view != CurrentPlotView() || bit < 0)
        return 0;
    // Colour and point style need a value first and go through a grid; the other options apply
    // directly.
    if (bit == kOptColour || bit == kOptPointStyle)
        OpenGrid(view, bit == kOptColour);
    else
        view->ApplyOption(bit);
    return 0;
}

int MenuEvent(CChoose2 *box, int code, std::intptr_t argument)
{
    return GeoOwnedBoxEvent(g_options, box, code, argument, MenuChoose);
}

} // namespace

// Joins the options of all targets into one mask. Of an opposed pair at most one bit is left, so
// the menu never shows both directions.
std::uint32_t CGeoPlot2::OptionBits() const
{
    const TGeoAppData &d = *appData;
    std::uint32_t bits = 0;
    bool animated = false;
    for (const auto &op : d.objects) {
        const TGeoObject &o = *op;
        // Animation counts for every object, target or not, as it is suspended and resumed for the
        // whole plot.
        if (o.animationFlags & 0x02)
            animated = true;
        if (!GeoIsTarget(o))
            continue;
        bits |= 1u << kOptColour | 1u << kOptHide;
        if (GeoIsFillable(o))
            bits |= 1u << ((o.displayFlags & 0x02) ? kOptFilledOn : kOptFilled);
        if (o.IsSinglePoint()) {
            bits |= 1u << kOptPointStyle;
            bits |= 1u << ((o.displayFlags & 0x20) ? kOptTraceOn : kOptTrace);
            if (!o.trace.empty())
                bits |= 1u << kOptClearTrace;
        }
        bits |= 1u << ((o.displayFlags & 0x80) ? kOptShowLabel : kOptHideLabel);
    }
    if (animated)
        bits |= 1u << ((d.plotFlags & GeoFlagAnimationSuspended) ? kOptAnimate : kOptAnimateOn);
    // With one filled and one unfilled target both bits are set; the fill option that clears wins,
    // and trace follows the same rule. For labels the option that hides wins.
    if (bits & (1u << kOptFilledOn))
        bits &= ~(1u << kOptFilled);
    if (bits & (1u << kOptTraceOn))
        bits &= ~(1u << kOptTrace);
    if (bits & (1u << kOptHideLabel))
        bits &= ~(1u << kOptShowLabel);
    return bits;
}

// Answers whether a menu is worth offering without building the mask, stopping at the first object
// that qualifies. Paint asks this each time it draws the bar without a tool.
bool CGeoPlot2::OffersOptions() const
{
    if (appData->animationTimer > 0)
        return true;
    for (const auto &o : appData->objects)
        if ((o->animationFlags & 0x02) || GeoIsTarget(*o))
            return true;
    return false;
}

void CGeoPlot2::ApplyOption(int bit, std::uint32_t value)
{
    // These two change a flag of the plot, so no list of objects is opened and the timer is
    // brought into line at once.
    if (bit == kOptAnimate || bit == kOptAnimateOn) {
        if (bit == kOptAnimate)
            appData->plotFlags &= ~GeoFlagAnimationSuspended;
        else
            appData->plotFlags |= GeoFlagAnimationSuspended;
        UpdateAnimationTimer(true);
        return;
    }
    if (bit < 0 || bit >= kOptCount)
        return;
    // The choose box keeps the list; the applied value lives as long.
    static TApply applied;
    // Static because ApplyCallback reads it through a pointer that can be used after this call
    // returns. The next ApplyOption overwrites it.
    applied = {bit, value};
    ChooseObjects(this, ApplyCallback, &applied, PredicateOf(bit), true);
    flags |= kFlagNeedsRepaint;
}

void CGeoPlot2::OpenOptionsMenu()
{
    // Nothing opens if no option applies, or if an options menu is already open.
    const std::uint32_t bits = OptionBits();
    if (!bits || !g_desktop || g_options)
        return;
    auto o = std::make_unique<TOptionsOpen>();
    o->view = this;
    // Rows come in the order of the option numbers, and bits maps each row back to its option for
    // OptionText and MenuChoose.
    for (int b = 0; b < kOptCount; ++b)
        if (bits & (1u << b))
            o->bits.push_back(b);
    o->root = TextRowList(o->rows, o->pointers, o->bits.size(), OptionText);
    // The list is the view's "Options" menu, with a help topic of its own.
    o->root.word = ChooseWord(kChooseList, kStringOptions, 0, kOptionsHelpTopic);
    // Ownership of the data passes on here; the root and its rows must live as long as the box
    // that shows them.
    GeoOpenOwnedBox(g_options, std::move(o), [](TOptionsOpen *open) -> CChoose2 * {
        return NewChooseBox<CChoose2MenuSelection>(g_desktop, &open->root, MenuEvent, 1, 0, open, 0u);
    });
}
