// The app's Go To (form page 14 of its Plot view): X and Y, loaded from the
// cursor. Confirming puts the cursor there; with the trace on it is then
// snapped to the traced relation nearest to the point. The Plot view's soft
// menus carry the key that opens it.
#pragma once

#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/menu.h"

namespace implicitapp {

inline constexpr std::uint32_t StringGoToTitle = 1929;
inline constexpr std::uint32_t StringGoToX = 1930;
inline constexpr std::uint32_t StringGoToY = 1932;

const TDialogPage &GoToPointPage();
// The Plot view's soft menu of a plot mode, with or without relations.
TMenuDef ImplicitPlotMenu(int plotMode, bool withRelations);

} // namespace implicitapp
