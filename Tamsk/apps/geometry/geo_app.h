// The Geometry app as the system sees it: its class (the state file's
// three blocks, the Plot and Modes variables, the menu query, the name
// lookup of construction objects), the construction of each app instance,
// and the lookup through which the CAS reads and writes the objects'
// values.
#pragma once

#include "Tamsk/apps/geometry/geo_data.h"

#include <cstdint>

class CApp;
struct TAppHandle;
struct TBuiltinDesc;
struct TVexaObj;

namespace geometry {

// The construction of an instance, made once its state is valid; null for
// an app that is no Geometry app or when memory runs out.
TGeoAppData *GeoDataOf(CApp *app);
// The same, with the app's state marked changed (it is saved again).
TGeoAppData *GeoDataForWrite(CApp *app);
// The current app of the current system when it is a Geometry app.
CApp *CurrentGeoApp();

// The Plot variables Xmin, Ymin, PixSize, XTick, YTick, Axes, Labels,
// GridDots, Grid, ScrollText (descriptor parameter 0-9).
TVexaObj *GeoGetPlotVariable(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *GeoSetPlotVariable(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
// The value of the construction object that the descriptor names, as a
// calculator object; error 24 when no object has the name.
TVexaObj *GeoObjectVariableGetter(const TBuiltinDesc *desc, TVexaObj **args, int argc);

// The name lookup: the length of an object's name at the start of text
// (0: none), with a new descriptor of it in out when out is given.
int GeoFindAppVariable(const char16_t *text, const TBuiltinDesc **out, CApp *app);

// Queries of the Vars menu: 0 the number of groups, 1 the groups (out: a
// TAppVarGroup pointer), 2 the menu closes, 10 the independent variable;
// -1 for codes it does not answer.
std::intptr_t GeoMenuQuery(CApp *app, int code, void *out);
// The groups the Vars menu offers: "Curves", "Polys", "Lines", "Points",
// "All" (each only with objects of its kind), then "Plot" and "Modes".
void BuildVariableGroups(CApp *app, TGeoAppData &data);

// The handle of the CAS value of an object of the qualifier's (or the
// current) Geometry app: its value, or its definition while the value is
// undefined; null when there is no such object.
void *GeoGetObjectValue(const char16_t *qualifier, const char *name);

} // namespace geometry

// Installs the app's class, its name lookup and the CAS's object lookup.
// Called once by InstallFirmwareHooks; calling it again does no harm.
void InstallGeometryApp();
