// Saving a gallery plot as a new app: the current app is saved under the
// new name, and the plot's relations, colours, display flags and window
// (for the app's 319 x 219 plot) replace that app's state.
#pragma once

#include <cstdint>

class CApp;

namespace implicitapp {

inline constexpr std::uint32_t StringInvalidInput = 497;
inline constexpr std::uint32_t StringNameInUse = 1359;
inline constexpr int GalleryAppWidth = 319;
inline constexpr int GalleryAppHeight = 219;

// The state block back to the app's defaults, definitions and BuildYourOwn
// entries cleared, then the entry's header and relations loaded (a
// relation text that does not parse ends the list). False when the entry
// or its header is damaged.
bool LoadGalleryEntry(CApp *app, int entry);

// Saves the current app as name with the entry loaded: 0 when done, else
// the message to show (497 an invalid name, 1359 a name in use).
std::uint32_t SaveGalleryAsApp(const char16_t *name, int entry);

} // namespace implicitapp
