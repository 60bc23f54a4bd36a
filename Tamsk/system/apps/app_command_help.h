// The help topics of the construction commands that the Geometry app's App
// menu lists: CAS commands outside the CAS menu's table, each with a page
// of its own, reached by Help on its row of the App menu and on its name in
// an entry line. 1215 is the root of their pages' tree.
#pragma once

#include "Tamsk/system/apps/app_function_help.h"

#include <string_view>

inline constexpr int AppCommandHelpRoot = 1215;

inline constexpr TNamedHelpTopic kAppCommandHelp[] = {
    {u"single_inter", 1216}, {u"center", 1217}, {u"element", 1218}, {u"inter", 1219}, {u"midpoint", 1220},
    {u"point", 1221}, {u"altitude", 1222}, {u"bisector", 1223}, {u"half_line", 1224}, {u"line", 1225},
    {u"median_line", 1226}, {u"parallel", 1227}, {u"perpendicular", 1237}, {u"segment", 1238}, {u"tangent", 1239},
    {u"isosceles_triangle", 1240}, {u"isopolygon", 1241}, {u"parallelogram", 1243}, {u"polygon", 1244},
    {u"quadrilateral", 1246}, {u"rectangle", 1247}, {u"rhombus", 1248}, {u"right_triangle", 1249},
    {u"square", 1250}, {u"triangle", 1251}, {u"circle", 1252}, {u"circumcircle", 1254}, {u"conic", 1255},
    {u"ellipse", 1256}, {u"excircle", 1257}, {u"hyperbola", 1258}, {u"incircle", 1259}, {u"locus", 1260},
    {u"parabola", 1261}, {u"plotfield", 1263}, {u"plotimplicit", 1264}, {u"plotlist", 1265}, {u"plotode", 1266},
    {u"plotparam", 1267}, {u"plotpolar", 1268}, {u"plotseq", 1269}, {u"homothety", 1271}, {u"inversion", 1272},
    {u"projection", 1273}, {u"reciprocation", 1274}, {u"reflection", 1276}, {u"rotation", 1277},
    {u"similarity", 1278}, {u"translation", 1280}, {u"abscissa", 1281}, {u"coordinates", 1282}, {u"equation", 1284},
    {u"ordinate", 1285}, {u"parameq", 1286}, {u"polar_coordinates", 1287}, {u"angle", 1288}, {u"arcLen", 1289},
    {u"area", 1290}, {u"distance", 1291}, {u"perimeter", 1100}, {u"radius", 1101}, {u"slope", 1102},
    {u"is_collinear", 1103}, {u"is_concyclic", 1104}, {u"is_conjugate", 1105}, {u"is_element", 1106},
    {u"is_equilateral", 1107}, {u"is_isosceles", 1108}, {u"is_parallel", 1109}, {u"is_parallelogram", 1110},
    {u"is_perpendicular", 1112},
};

// The topic of the command of that name, 0 when it has none.
inline int AppCommandHelpTopic(std::u16string_view name) { return NamedHelpTopic(kAppCommandHelp, name); }
