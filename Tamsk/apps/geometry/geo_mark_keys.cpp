// The mark keys work on the focused box through its own events, so that
// every checked list of the app keeps its rules for rows that go together.
#include "Tamsk/apps/geometry/geo_mark_keys.h"

#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdint>

namespace {

constexpr std::uint32_t kStringMark = 15;
constexpr std::uint32_t kStringMarkAll = 2761;
constexpr std::uint32_t kStringMarkNone = 2762;

CChoose2 *FocusedBox() { return g_desktop ? dynamic_cast<CChoose2 *>(g_desktop->Focus()) : nullptr; }

void MarkKeyAction(const TMenuKey *key, int)
{
    CChoose2 *box = FocusedBox();
    if (!key || !box || box->Selection() == kNoSelection)
        return;
    if (key->stringId == kStringMark) {
        box->SendEvent(kChooseEventToggleCheck, box->Selection());
        return;
    }
    // Toggling a row may carry others along, always towards the wanted
    // mark; each row is toggled at most once.
    const bool want = key->stringId == kStringMarkAll;
    for (int r = 0; r < box->Count(); ++r)
        if (box->IsRowChecked(r) != want)
            box->SendEvent(kChooseEventToggleCheck, r);
    box->SendEvent(kChooseEventChoose, box->Selection());
}

const TMenuKey kMarkKeys[3] = {
    {nullptr, kStringMark, {}, MarkKeyAction, nullptr},
    {nullptr, kStringMarkAll, {}, MarkKeyAction, nullptr},
    {nullptr, kStringMarkNone, {}, MarkKeyAction, nullptr},
};

} // namespace

namespace geometry {

void GeoInstallMarkKeys()
{
    Cmenu *menu = SystemMenu();
    if (!menu)
        return;
    for (int k = 0; k < 3; ++k) {
        menu->current.keys[k + 1] = &kMarkKeys[k];
        menu->current.mask |= 1u << (menu_mask::kLiveWithChooserShift + k + 1);
    }
    menu->flags |= kFlagNeedsRepaint;
}

} // namespace geometry
