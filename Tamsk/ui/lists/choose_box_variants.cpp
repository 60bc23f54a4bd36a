// The ten ways to open a choose box; they differ only in placement.
#include "Tamsk/ui/lists/choose_box.h"

#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/menu_drawing.h"

namespace {

using namespace choose_flag;

// Caller bits are only ever added to the variant's own, so no flags argument can switch off what a
// constructor below asks for.
std::uint32_t Flags(std::uint32_t own, std::uint32_t extra) { return own | extra; }

} // namespace

// Passes zeros to the base for place and size, because the position follows from plan.centred and
// not from coordinates. Callers' flags are merged in before Build, which acts on the finished
// plan.
CChoose2Centered::CChoose2Centered(Cwindow *parentWindow, const TChooseItem *items,
                                   TCallback callback, int selection, void *userData,
                                   std::uint32_t flags)
    : CChoose2(parentWindow, items, callback, userData, 0, 0, 0, 0)
{
    TPlan plan;
    // The title bit comes from the list record itself. A null items pointer is tested first and
    // simply leaves the bit out.
    plan.flags = Flags(kCentred | kOwnMenu | ((items && items->HasTitle()) ? kTitle : 0), flags);
    plan.centred = true;
    plan.selection = selection;
    Build(plan);
}

// The caller's flags are the whole set here, since this variant contributes none of its own. It
// also sets no selection, so the plan's default stays.
CChoose2Auto::CChoose2Auto(Cwindow *parentWindow, const TChooseItem *items, TCallback callback,
                           int px, int py, void *userData, std::uint32_t flags)
    : CChoose2(parentWindow, items, callback, userData, px, py, 0, 0)
{
    TPlan plan;
    plan.flags = flags;
    // The anchor equals the left edge in the variants opened at a point; only CChoose2Submenu
    // takes a separate one.
    plan.x = plan.anchor = px;
    plan.y = py;
    Build(plan);
}

CChoose2DropDown::CChoose2DropDown(Cwindow *parentWindow, const TChooseItem *items,
                                   TCallback callback, int px, int py, int minWidth,
                                   int selection, void *userData, std::uint32_t flags)
    : CChoose2(parentWindow, items, callback, userData, px, py, 0, 0)
{
    TPlan plan;
    plan.flags = Flags(kNoShortcuts | kCheckColumn | kDropDown, flags);
    plan.x = plan.anchor = px;
    plan.y = py;
    // The minimum width and the selection reach the box through the plan alone; the base
    // constructor gets zeros for the size.
    plan.minWidth = minWidth;
    plan.selection = selection;
    Build(plan);
}

CChoose2Grid::CChoose2Grid(Cwindow *parentWindow, const TChooseItem *items, TCallback callback,
                           int selection, void *userData, std::uint32_t flags)
    : CChoose2(parentWindow, items, callback, userData, 0, 0, 0, 0)
{
    TPlan plan;
    plan.flags = Flags(kGrid, flags);
    // Both the grid bit in the flags and plan.grid are set, and every grid variant here keeps the
    // two in step.
    plan.grid = plan.centredGrid = true;
    plan.selection = selection;
    Build(plan);
}

CChoose2GridDropdown::CChoose2GridDropdown(Cwindow *parentWindow, const TChooseItem *items,
                                           TCallback callback, int px, int py, int,
                                           int selection, void *userData, std::uint32_t flags)
    : CChoose2(parentWindow, items, callback, userData, px, py, 0, 0)
{
    TPlan plan;
    plan.flags = Flags(kNoShortcuts | kGrid, flags);
    // gridDropDown goes with a real position, where CChoose2Grid uses centredGrid and leaves the
    // coordinates alone.
    plan.grid = plan.gridDropDown = true;
    plan.x = plan.anchor = px;
    plan.y = py;
    plan.selection = selection;
    Build(plan);
}

CChoose2Fullscreen::CChoose2Fullscreen(Cwindow *parentWindow, const TChooseItem *items,
                                       TCallback callback, int selection, void *userData,
                                       std::uint32_t flags)
    : CChoose2(parentWindow, items, callback, userData, 0, 0, kScreenWidth, kFullScreenHeight)
{
    TPlan plan;
    plan.flags = Flags(kNoShortcuts | kFullScreen, flags);
    plan.popup = false;
    plan.fullScreen = true;
    plan.selection = selection;
    Build(plan);
}

CChoose2FullscreenGrid::CChoose2FullscreenGrid(Cwindow *parentWindow, const TChooseItem *items,
                                               TCallback callback, int selection,
                                               void *userData, std::uint32_t flags)
    : CChoose2(parentWindow, items, callback, userData, 0, 0, kScreenWidth, kFullScreenHeight)
{
    TPlan plan;
    plan.flags = Flags(kNoShortcuts | kFullScreen | kGrid, flags);
    plan.popup = false;
    plan.fullScreen = plan.grid = true;
    plan.selection = selection;
    Build(plan);
}

// The x position is the key index times the key pitch, so softKey 0 gives x 0 and softKey 2 gives
// two pitches. The base and the plan receive the same point and must stay equal.
CChoose2MenuSelection::CChoose2MenuSelection(Cwindow *parentWindow, const TChooseItem *items,
                                             TCallback callback, int softKey, int selection,
                                             void *userData, std::uint32_t flags)
    : CChoose2(parentWindow, items, callback, userData, Cmenu::kKeyPitch * softKey, 214, 0, 0)
{
    // Stored before Build so that the box already knows its key while it is being built.
    m_softKey = softKey;
    TPlan plan;
    plan.flags = Flags(kFromSoftKey, flags);
    plan.x = Cmenu::kKeyPitch * softKey;
    plan.y = 214;
    plan.selection = selection;
    Build(plan);
    // The key is registered only for a box that Build really opened; otherwise a chooser that is
    // not there would be recorded as open.
    if (IsOpen())
        SetOpenChooserKey(softKey);
}

// The anchor is passed separately from px, so the two may differ. The depth has to be in place
// before Build runs.
CChoose2Submenu::CChoose2Submenu(Cwindow *parentWindow, const TChooseItem *items,
                                 TCallback callback, int depth, int px, int py, int anchor,
                                 void *userData, std::uint32_t flags)
    : CChoose2(parentWindow, items, callback, userData, px, py, 0, 0)
{
    m_depth = depth;
    TPlan plan;
    plan.flags = Flags(kCascaded, flags);
    plan.x = px;
    plan.y = py;
    plan.anchor = anchor;
    Build(plan);
}

CChoose2GridSubmenu::CChoose2GridSubmenu(Cwindow *parentWindow, const TChooseItem *items,
                                         TCallback callback, int depth, int px, int py,
                                         void *userData, std::uint32_t flags)
    : CChoose2(parentWindow, items, callback, userData, px, py, 0, 0)
{
    // As in CChoose2Submenu, the depth comes first; the anchor is left at the plan's default.
    m_depth = depth;
    TPlan plan;
    plan.flags = Flags(kCascaded | kGrid, flags);
    plan.grid = true;
    plan.x = px;
    plan.y = py;
    Build(plan);
}
