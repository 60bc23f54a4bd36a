// The view table entries of the Symbolic view (view 0) and the Numeric
// view (view 2): each opens its list over the desktop less the soft-key row
// and deletes it when the view is left.
#include "Tamsk/apps/geometry/geo_symbolic_view.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/ui/windows/desktop.h"

namespace {

constexpr int kSoftMenuRow = 21;

TAppViewEntry g_views[8];

template <class TView> void Create()
{
    if (!g_desktop)
        return;
    delete geometry::CurrentListView();
    new TView(g_desktop, 0, 0, g_desktop->width, g_desktop->height - kSoftMenuRow);
}

} // namespace

namespace geometry {

void GeoCreateSymbolicView(const TAppViewEntry *) { Create<CGeoSymb>(); }

void GeoCreateNumericView(const TAppViewEntry *) { Create<CGeoNum2>(); }

void GeoLeaveListView(const TAppViewEntry *) { delete CurrentListView(); }

} // namespace geometry

void InstallGeometryListViews(TAppClass &c)
{
    const std::uint32_t n = appframe::GiveOwnViewTable(c, g_views);
    if (n > 0) {
        g_views[0].enter = geometry::GeoCreateSymbolicView;
        g_views[0].leave = geometry::GeoLeaveListView;
    }
    if (n > 2) {
        g_views[2].enter = geometry::GeoCreateNumericView;
        g_views[2].leave = geometry::GeoLeaveListView;
    }
}
