// The construction a Geometry view opens on.
#pragma once

#include "Tamsk/apps/geometry/geo_app.h"

#include <memory>

namespace geometry {

// The current Geometry app's construction, else the view's loose one
// (made on first use) for a view opened without the app.
inline TGeoAppData *GeoViewData(std::unique_ptr<TGeoAppData> &loose)
{
    TGeoAppData *data = nullptr;
    if (CApp *app = CurrentGeoApp())
        data = GeoDataForWrite(app);
    if (!data) {
        if (!loose)
            loose = std::make_unique<TGeoAppData>();
        data = loose.get();
    }
    return data;
}

} // namespace geometry
