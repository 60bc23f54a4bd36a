#!/usr/bin/python3
# Writes unit_factors.txt: published conversion factors (scipy.constants,
# Debian's python3-scipy) for the units whose table factor is an exact or
# conventional definition. Each line: unit, target as name^exponent items,
# the value of one unit in the target, 12 significant digits.
# Run: /usr/bin/python3 make_unit_factors.py > unit_factors.txt
# Left out because the calculator's table carries other values: ftUS (11
# digits only), ozUK and ptUK (568.2615 ml for the UK pint, not 568.26125),
# lyr, pc, acre (US survey), u and eV (older constants).
import scipy.constants as c

lb = c.pound
ft = c.foot
rows = [
    ("ft", "m", c.foot), ("in", "m", c.inch), ("yd", "m", c.yard), ("mile", "m", c.mile),
    ("nmi", "m", c.nautical_mile), ("mil", "m", c.mil), ("fermi", "m", c.fermi), ("Å", "m", c.angstrom),
    ("miUS", "m", c.survey_mile), ("au", "m", c.astronomical_unit),
    ("ha", "m^2", c.hectare), ("a", "m^2", 100.0), ("b", "m^2", 1e-28),
    ("l", "m^3", c.liter), ("galUS", "m^3", c.gallon_US), ("galUK", "m^3", c.gallon_imp),
    ("ozfl", "m^3", c.fluid_ounce_US), ("bbl", "m^3", c.barrel),
    ("qt", "m^3", c.gallon_US / 4), ("liqpt", "m^3", c.gallon_US / 8),
    ("cu", "m^3", c.gallon_US / 16), ("tbsp", "m^3", c.fluid_ounce_US / 2), ("tsp", "m^3", c.fluid_ounce_US / 6),
    ("fbm", "m^3", ft * ft * c.inch),
    ("min", "s", c.minute), ("h", "s", c.hour), ("d", "s", c.day), ("Hz", "s^-1", 1.0),
    ("kph", "m s^-1", c.kmh), ("mph", "m s^-1", c.mph), ("knot", "m s^-1", c.knot),
    ("g", "kg", c.gram), ("lb", "kg", lb), ("oz", "kg", c.ounce), ("ozt", "kg", c.troy_ounce),
    ("lbt", "kg", c.troy_pound), ("grain", "kg", c.grain), ("tonUK", "kg", c.long_ton),
    ("tonUS", "kg", c.short_ton), ("t", "kg", c.metric_ton), ("ct", "kg", c.carat), ("slug", "kg", c.slug),
    ("grav", "m s^-2", c.g), ("Gal", "m s^-2", 0.01),
    ("dyn", "N", c.dyn), ("lbf", "N", c.pound_force), ("kip", "N", 1000 * c.pound_force),
    ("gf", "N", c.g / 1000), ("pdl", "N", lb * ft),
    ("Wh", "J", c.hour), ("cal", "J", c.calorie_IT), ("Btu", "J", c.Btu_IT), ("erg", "J", c.erg),
    ("hp", "W", c.horsepower),
    ("bar", "Pa", c.bar), ("atm", "Pa", c.atm), ("psi", "Pa", c.psi), ("torr", "Pa", c.torr),
    ("mmHg", "Pa", c.mmHg),
    ("Rankine", "K", 5 / 9), ("°F", "K", 5 / 9), ("°C", "K", 1.0),
    ("deg", "rad", c.degree), ("arcmin", "rad", c.arcmin), ("arcs", "rad", c.arcsec), ("tr", "rad", 2 * c.pi),
    ("grad", "rad", c.pi / 200), ("gon", "rad", c.pi / 200),
    ("P", "kg m^-1 s^-1", 0.1), ("St", "m^2 s^-1", 1e-4),
    ("Ci", "s^-1", 3.7e10), ("rd", "Gy", 0.01), ("rem", "Sv", 0.01),
    # across the table, not only into SI
    ("mile", "ft", c.mile / c.foot), ("nmi", "ft", c.nautical_mile / c.foot),
    ("galUS", "in^3", 231.0), ("atm", "psi", c.atm / c.psi), ("Btu", "cal", c.Btu_IT / c.calorie_IT),
    ("kip", "lbf", 1000.0), ("lb", "oz", 16.0), ("hp", "W", c.horsepower),
]
for name, target, value in rows:
    print("%s\t%s\t%.11E" % (name, target, value))
