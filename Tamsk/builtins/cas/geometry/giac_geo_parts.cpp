// A circle's centre and radius, a line's equation (giac_geo_parts.h).
#include "Tamsk/builtins/cas/geometry/giac_geo_parts.h"

#include <exception>

namespace casbind {

bool CircleCentreRadius(const giac::gen &circle, giac::gen *centre, giac::gen *radius, const giac::context *ctx)
{
    try {
        // Stopping() looks at a live deadline, so this one must last until after the check below.
        const TCasDeadline deadline;
        giac::gen c, r;
        // True asks for the radius's absolute value. The results go to locals first, so a failure
        // leaves the caller's values untouched.
        if (!giac::centre_rayon(circle, c, r, true, ctx) || TCasDeadline::Stopping())
            return false;
        *centre = c;
        *radius = r;
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

giac::gen LineEquation(const giac::gen &line, const giac::context *ctx)
{
    try {
        const TCasDeadline deadline;
        const giac::gen equation = giac::_equation(line, ctx);
        // Whatever is no equation, an error string for instance, is answered as undef too.
        if (TCasDeadline::Stopping() || !equation.is_symb_of_sommet(giac::at_equal))
            return giac::undef;
        return equation;
    } catch (const std::exception &) {
        return giac::undef;
    }
}

} // namespace casbind
