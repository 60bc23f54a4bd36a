// The CAS view's text of geometric values (giac_geo_text.h).
#include "Tamsk/builtins/cas/geometry/giac_geo_text.h"

#include "Tamsk/builtins/cas/conversion/cas_numbers.h"
#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"
#include "Tamsk/builtins/cas/geometry/giac_geo_parts.h"

#include <exception>

namespace casbind {

namespace {

// Past this many nodes a value is not written out.
constexpr int kGeoTextNodeLimit = 200;
// What a curve counts for: its plotted points are not part of its text.
constexpr int kGeoTextCurveNodes = 10;
// Subtype of giac's three-dimensional point vectors.
constexpr int kGeoTextPoint3d = 20;

bool IsPnt(const giac::gen &g) { return g.is_symb_of_sommet(giac::at_pnt); }

// Whether v has more nodes than the limit, or lies too deep to count
// (through any container: giac prints the inside of a table too).
bool TooLargeToWrite(const giac::gen &v)
{
    int nodes = 0;
    const auto count = [&nodes](const giac::gen &part, int &) {
        const bool curve = part.is_symb_of_sommet(giac::at_curve);
        nodes += curve ? kGeoTextCurveNodes : part.type == giac::_FRAC ? 3 : 1;
        if (nodes > kGeoTextNodeLimit)
            return TPartVisit::Stop;
        return curve ? TPartVisit::Pass : TPartVisit::Enter;
    };
    const TValueWalkEnd end = WalkValueParts(v, 0, false, count, TValueReach::EveryContainer);
    return end != TValueWalkEnd::Finished;
}

class TGeoTextWriter {
public:
    TGeoTextWriter(const giac::context *ctx, bool floatDoubles) : m_ctx(ctx), m_floatDoubles(floatDoubles) {}

    // The text of a value already counted: its nodes bound the nesting of
    // the vectors of geometric objects written item by item.
    std::string Value(const giac::gen &v, int depth)
    {
        if (!IsPnt(v) || giac::is3d(v)) {
            if (depth < kGeoTextNodeLimit && IsGeometricValue(v) && !IsPnt(v)) {
                std::string text = "[";
                const giac::vecteur &items = *v._VECTptr;
                for (std::size_t i = 0; i < items.size(); ++i)
                    text += (i ? "," : "") + Value(items[i], depth + 1);
                return text + "]";
            }
            return Printed(v);
        }
        const giac::gen &argument = v._SYMBptr->feuille;
        if (argument.type != giac::_VECT || argument._VECTptr->empty())
            return v.print(m_ctx);
        const giac::gen &g = argument._VECTptr->front();
        if (g.is_symb_of_sommet(giac::at_legende))
            return v.print(m_ctx);
        if (g.is_symb_of_sommet(giac::at_curve))
            return Curve(v, g);
        if (g.is_symb_of_sommet(giac::at_cercle) && g._SYMBptr->feuille.type == giac::_VECT)
            return Circle(g);
        if (g.type == giac::_VECT && g.subtype != kGeoTextPoint3d)
            return Vertices(v, g);
        return Point(g);
    }

private:
    // A number or expression as giac prints it; a machine double in the
    // calculator's form when asked.
    std::string Printed(const giac::gen &g) const
    {
        if (m_floatDoubles && g.type == giac::_DOUBLE_) {
            char buffer[CasFloatTextSize];
            CasPrintDouble(g._DOUBLE_val, buffer);
            return buffer;
        }
        return g.print(m_ctx);
    }

    // point(x,y) of a plain number, point(z) of anything else or in
    // complex mode.
    std::string Point(const giac::gen &z) const
    {
        const bool number = z.type <= giac::_POLY || z.type == giac::_FRAC;
        if (!number || giac::complex_mode(m_ctx))
            return "point(" + Printed(z) + ")";
        return "point(" + Printed(giac::re(z, m_ctx)) + "," + Printed(giac::im(z, m_ctx)) + ")";
    }

    // curve([expression, parameter, start, end, ...], plotted points).
    std::string Curve(const giac::gen &v, const giac::gen &curve) const
    {
        const giac::gen &parts = curve._SYMBptr->feuille;
        if (parts.type != giac::_VECT || parts._VECTptr->empty())
            return v.print(m_ctx);
        const giac::gen &form = parts._VECTptr->front();
        if (form.type != giac::_VECT || form._VECTptr->size() < 4)
            return v.print(m_ctx);
        const giac::vecteur &f = *form._VECTptr;
        return "plotparam(" + Printed(f[0]) + "," + Printed(f[1]) + "=" + Printed(f[2]) + ".." + Printed(f[3]) +
               ")";
    }

    std::string Circle(const giac::gen &circle) const
    {
        giac::gen centre, radius;
        if (!CircleCentreRadius(circle, &centre, &radius, m_ctx))
            return "circle_error";
        return "circle(" + Point(centre) + "," + Printed(radius) + ")";
    }

    // A segment, line or half-line by its two points (a line by its
    // equation when giac gives one), a polygon by its vertices.
    std::string Vertices(const giac::gen &v, const giac::gen &g) const
    {
        const giac::vecteur &vertices = *g._VECTptr;
        std::string name = "polygon";
        if (vertices.size() == 2) {
            if (g.subtype == giac::_GROUP__VECT)
                name = "segment";
            else if (g.subtype == giac::_LINE__VECT)
                name = "line";
            else if (g.subtype == giac::_HALFLINE__VECT)
                name = "half_line";
        }
        if (name == "line" && vertices.front().type != giac::_VECT) {
            const giac::gen equation = LineEquation(v, m_ctx);
            if (!giac::is_undef(equation))
                return "line(" + Printed(equation) + ")";
        }
        std::string text = name + "(";
        for (std::size_t i = 0; i < vertices.size(); ++i)
            text += (i ? "," : "") + Point(vertices[i]);
        return text + ")";
    }

    const giac::context *m_ctx;
    bool m_floatDoubles;
};

} // namespace

bool IsGeometricValue(const giac::gen &v)
{
    return IsPnt(v) || (v.type == giac::_VECT && !v._VECTptr->empty() && IsPnt(v._VECTptr->back()));
}

std::string CasGeometryToText(const giac::gen &v, const giac::context *ctx, bool floatDoubles)
{
    if (TooLargeToWrite(v))
        return "Done";
    try {
        const TCasDeadline deadline;
        TGeoTextWriter writer(ctx, floatDoubles);
        std::string text = writer.Value(v, 0);
        if (!TCasDeadline::Stopping())
            return text;
    } catch (const std::exception &) {
    }
    // giac ran out of time on a part: its own text of the whole.
    return v.print(ctx);
}

} // namespace casbind
