// The app's views: the Symbolic list of V1 .. V0, the Plot view and its
// split Plot Detail, the setup forms and the zoom presets, as the entries
// of its view table.
#pragma once

struct TAppViewEntry;

namespace implicitapp {

inline constexpr int ViewCount = 11;

// Fills the enter and leave hooks of the app's views.
void InstallViews(TAppViewEntry *views);

} // namespace implicitapp
