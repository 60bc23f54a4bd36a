// The form "Edit or animate slider": the animation mode, speed and pause,
// and the range, value and step of a parameter object (a slider or a
// point on an object). Every change goes into the object at once, so OK
// and Cancel close it alike; closing recomputes the construction from the
// object. The form is an ordinary page of the firmware's input forms in
// the event loop: it never waits for a key.
#pragma once

#include "Tamsk/apps/geometry/geo_data.h"

class Cdialog;

namespace geometry {

// Field numbers as the event callback sees them (field kind x 256 + index).
inline constexpr int GeoFormAnimation = 256;
inline constexpr int GeoFormSpeed = 257;
inline constexpr int GeoFormPause = 258;
inline constexpr int GeoFormMinimum = 512;
inline constexpr int GeoFormMaximum = 513;
inline constexpr int GeoFormValue = 514;
inline constexpr int GeoFormStep = 515;

// Opens the form over the object at index of the current Geometry
// construction; the pause is reset to one step period. Null when the
// object does not exist or the form cannot open.
Cdialog *GeoOpenParameterForm(TGeoObject *object, int index);
// The form's events: load, a changed field, all fields or one back to
// its default. The result tells the form the event was taken.
int GeoParameterForm(Cdialog *form, int code, void *value, int field);
// Shows the object's values in the form.
void GeoParameterFormRefresh(Cdialog *form);
// Rebuilds an active tool's preview and recomputes from the object.
bool GeoParameterFormClose(Cdialog *form, bool ok);
// The object the form edits; null when it is gone.
TGeoObject *GeoParameterFormObject(Cdialog *form);
// The open form, if any; closed without a recompute when the Plot view
// goes (its changes are already in the objects).
Cdialog *GeoFindParameterForm();
void GeoDiscardParameterForm();

} // namespace geometry
