// The Plot Setup view of the Geometry app: its form's event callback and
// the number format of its fields.
#pragma once

#include "Tamsk/apps/geometry/geo_plot_view.h"

class Cdialog;
struct TAppViewEntry;

namespace geometry {

// x with "%.5g", in a shared 20-character buffer.
const char16_t *FormatNumber(double x);
// The fields and check boxes from the state block.
void FillSetupForm(Cdialog *form, const TGeoAppData &data);
// The form's events: load, changed fields, reset of all or one field.
int GeoSetupEvent(Cdialog *form, int code, void *value, int kind);

} // namespace geometry

void EnterGeometrySetup(const TAppViewEntry *entry);
void LeaveGeometrySetup(const TAppViewEntry *entry);
