// The app's Num Setup form: start, step and zoom of the Num views' X and Y
// ranges (six edit fields) and the Num Type choice. Its "Plot→" key offers
// the plot window's Xmin as Num X Start and the width of one plot pixel as
// Num X Step.
#pragma once

#include "Tamsk/ui/forms/input_form.h"

namespace implicitapp {

// UI strings of the form.
inline constexpr std::uint32_t StringNumXStart = 2307;
inline constexpr std::uint32_t StringNumXStepPositive = 2325;
inline constexpr std::uint32_t StringNumYStepPositive = 2326;
inline constexpr std::uint32_t StringNumXZoomAboveOne = 2327;
inline constexpr std::uint32_t StringNumYZoomAboveOne = 2328;
// The fields' order: X start, Y start, X step, Y step, X zoom, Y zoom.
inline constexpr int NumSetupFields = 6;

const TDialogPage &NumSetupPage();
// Opens the form as the current view window with the focus; null when it
// cannot open.
Cdialog *OpenImplicitNumSetup();

} // namespace implicitapp
