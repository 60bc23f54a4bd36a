// The app's toolbox group table: ten groups, Zoom then the nine groups of
// construction commands, and the commands listed under each group's key.
// The Plot view's "Cmds" key offers all ten groups, each list view a range.
#pragma once

#include "Tamsk/home/menus/toolbox_catalog.h"

#include <span>

class CChoose2;

namespace geometry {

inline constexpr int GeoToolboxGroupCount = 10;
inline constexpr std::uint32_t GeoCommandsTitle = 1873;   // "Geometry Commands"

std::span<const toolbox::TToolboxGroup> GeoToolboxGroups();
// Every command of the groups, with its group's key, in menu order.
std::span<const toolbox::TToolboxCommand> GeoToolboxCommands();

// Opens the toolbox catalogue "Geometry Commands" over `count` groups of the
// table from `first` on (clamped to the table), above soft key 0 of the
// system's row, or centred for softKey -1.
CChoose2 *GeoOpenCommandCatalog(int first, int count, toolbox::TToolboxChoice choice, int softKey);

} // namespace geometry
