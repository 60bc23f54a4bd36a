// The Plot view's ways into giac (geo_cas_shapes.h).
#include "Tamsk/builtins/cas/geometry/geo_cas_shapes.h"

#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"
#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/time/giac_stack.h"

#include <cmath>

using namespace casbind;

namespace geocas {

namespace {

// Subtype of giac's three-dimensional point vectors.
constexpr int kPoint3d = 20;

// giac's machine double of a value, worked out on the CAS stack.
giac::gen ShapeDouble(const giac::gen &g, const giac::context *ctx)
{
    return CasStackEvaluation([&] { return giac::evalf_double(g, 1, ctx); });
}

// The value's real and imaginary parts when both are machine doubles.
bool PointOf(const giac::gen &g, double *x, double *y)
{
    const giac::context *ctx = CurrentGiac();
    giac::gen v = g;
    // Two items are read as x and y, each of which must come out as a machine double.
    if (v.type == giac::_VECT && v._VECTptr->size() == 2 && v.subtype != kPoint3d) {
        giac::gen a = ShapeDouble(v._VECTptr->front(), ctx);
        giac::gen b = ShapeDouble(v._VECTptr->back(), ctx);
        if (a.type != giac::_DOUBLE_ || b.type != giac::_DOUBLE_)
            return false;
        *x = a._DOUBLE_val;
        *y = b._DOUBLE_val;
        // Infinities and NaN are refused, so the shapes get finite coordinates only.
        return std::isfinite(*x) && std::isfinite(*y);
    }
    if (v.is_symb_of_sommet(giac::at_pnt))
        return false;
    v = ShapeDouble(v, ctx);
    // A real lies on the x-axis and a complex gives both coordinates: 5 is (5, 0), 3+4i is (3, 4).
    if (v.type == giac::_DOUBLE_) {
        *x = v._DOUBLE_val;
        *y = 0;
    } else if (v.type == giac::_CPLX && v._CPLXptr[0].type == giac::_DOUBLE_ &&
               v._CPLXptr[1].type == giac::_DOUBLE_) {
        *x = v._CPLXptr[0]._DOUBLE_val;
        *y = v._CPLXptr[1]._DOUBLE_val;
    } else {
        return false;
    }
    return std::isfinite(*x) && std::isfinite(*y);
}

bool EvalfDouble(const giac::gen &g, double *out)
{
    const giac::gen v = ShapeDouble(g, CurrentGiac());
    if (v.type != giac::_DOUBLE_)
        return false;
    *out = v._DOUBLE_val;
    return true;
}

// Takes a value down through Value, Object and Geometric to a point, segment, polyline or circle,
// appended to the caller's vector. One budget pays for shapes and vertices together. A part that
// cannot be drawn is left out silently; complete turns false only when the budget or the walk cut
// something off.
class TShapeBuilder {
public:
    TShapeBuilder(std::vector<TGeoShape> *out, std::size_t limit) : m_out(out), m_budget(limit) {}

    bool complete = true;

    // The shapes of a value: its geometric objects, in lists of them as
    // deep as the binding's walks go.
    void Value(const giac::gen &root)
    {
        const TValueWalkEnd end = WalkValueParts(root, 0, true, [this](const giac::gen &v, int &) {
            // Lists are opened in order; whatever else turns up goes to Object whole and is not
            // searched further.
            if (v.type == giac::_VECT)
                return TPartVisit::Enter;
            Object(v);
            return TPartVisit::Pass;
        });
        if (end != TValueWalkEnd::Finished)
            complete = false;
    }

private:
    void Object(const giac::gen &v)
    {
        if (!v.is_symb_of_sommet(giac::at_pnt))
            return;
        const giac::gen &f = v._SYMBptr->feuille;
        // The geometric part is the first item of the pnt's arguments. An empty list gives undef,
        // which is dropped below.
        giac::gen g = f.type == giac::_VECT ? (f._VECTptr->empty() ? giac::undef : f._VECTptr->front()) : f;
        if (g.type == giac::_VECT && g.subtype == kPoint3d)
            return;
        if (g.is_symb_of_sommet(giac::at_curve)) {
            const giac::gen &a = g._SYMBptr->feuille;
            // Of a curve's data the last item is drawn; those before it are passed over.
            if (a.type == giac::_VECT && !a._VECTptr->empty())
                g = a._VECTptr->back();
        }
        if (giac::is_undef(g))
            return;
        Geometric(g);
    }

    bool Take(std::size_t n)
    {
        // A shape costs one plus its vertices. With 10 left, a polyline of 6 takes 7 and leaves 3;
        // one of 4 then needs 5 and is refused. Setting the budget to 0 refuses smaller shapes
        // after it too, so the output is cut at one place in the drawing order and has no gaps
        // from the limit.
        if (n + 1 > m_budget) {
            complete = false;
            m_budget = 0;
            return false;
        }
        m_budget -= n + 1;
        return true;
    }

    void Geometric(const giac::gen &g)
    {
        if (g.is_symb_of_sommet(giac::at_cercle)) {
            Circle(g._SYMBptr->feuille);
            return;
        }
        if (g.type == giac::_VECT) {
            const giac::vecteur &items = *g._VECTptr;
            const std::size_t n = items.size();
            if (n == 2) {
                TGeoShape s;
                s.kind = ShapeSegment;
                s.subtype = g.subtype == ShapeLine || g.subtype == ShapeHalfLine ? g.subtype : 0;
                // Take comes last, so a segment with an unusable end neither spends budget nor
                // marks the value as cut.
                if (PointOf(items[0], &s.x1, &s.y1) && PointOf(items[1], &s.x2, &s.y2) && Take(0))
                    m_out->push_back(std::move(s));
                return;
            }
            if (n > 2 && items[0].type != giac::_VECT) {
                // Paid before any vertex is worked out, so a polyline beyond the budget costs no
                // evaluation. One dropped later at a bad vertex does not get its share back.
                if (!Take(n))
                    return;
                TGeoShape s;
                s.kind = ShapePolyline;
                s.xs.reserve(n);
                s.ys.reserve(n);
                for (const giac::gen &item : items) {
                    double x, y;
                    // The shape is still local here, so leaving drops the whole polyline and not
                    // just its tail.
                    if (!PointOf(item, &x, &y))
                        return;
                    s.xs.push_back(x);
                    s.ys.push_back(y);
                }
                m_out->push_back(std::move(s));
                return;
            }
            if (n == 1)
                Point(items[0]);
            return;
        }
        Point(g);
    }

    void Point(const giac::gen &g)
    {
        TGeoShape s;
        s.kind = ShapePoint;
        if (PointOf(g, &s.x1, &s.y1) && Take(0))
            m_out->push_back(std::move(s));
    }

    void Circle(const giac::gen &argument)
    {
        // A lone argument is wrapped in a list, so that a bare diameter and a diameter with angles
        // are read alike.
        const giac::vecteur u = argument.type == giac::_VECT ? *argument._VECTptr : giac::vecteur(1, argument);
        if (u.empty())
            return;
        const giac::gen &d = u[0];
        TGeoShape s;
        s.kind = ShapeCircle;
        if (d.type != giac::_VECT || d._VECTptr->size() != 2 || !PointOf(d._VECTptr->front(), &s.x1, &s.y1) ||
            !PointOf(d._VECTptr->back(), &s.x2, &s.y2))
            return;
        // Angles count only when exactly three items are given and the sweep is below 6.2, a
        // little under a full turn (about 6.283). From 0 to 1.57 is an arc; from 0 to 6.283 is a
        // whole circle. a1 and a2 may be filled in either case, so hasAngles decides whether they
        // mean anything.
        if (u.size() == 3 && EvalfDouble(u[1], &s.a1) && EvalfDouble(u[2], &s.a2) && std::fabs(s.a2 - s.a1) < 6.2)
            s.hasAngles = true;
        if (Take(0))
            m_out->push_back(std::move(s));
    }

    std::vector<TGeoShape> *m_out;
    std::size_t m_budget;
};

// The names in a definition that a budget spent along the path reaches: a
// command costs what cost answers (a negative cost ends the path there).
void Walk(const giac::gen &root, int budget, TGeoCostFn cost, TGeoNameFn onName, void *user)
{
    WalkValueParts(root, budget, true, [&](const giac::gen &v, int &left) {
        // A budget of exactly 0 still reports names. Starting from 1, a command of cost 1 leaves 0
        // and a name in it is reported; a second such command inside leaves -1, and what it holds
        // is passed over.
        if (left < 0)
            return TPartVisit::Pass;
        if (v.type == giac::_IDNT) {
            onName(v._IDNTptr->id_name, left, user);
            return TPartVisit::Pass;
        }
        if (v.type != giac::_SYMB)
            return TPartVisit::Enter;
        const giac::unary_function_ptr &f = v._SYMBptr->sommet;
        // Sum and negation get fixed names here, so cost need not know giac's own for them. A
        // command without a name counts as -1 and ends the path.
        const char *name = f == giac::at_plus ? "+" : (f == giac::at_neg ? "neg" : f.ptr()->s);
        const int k = name ? cost(name) : -1;
        if (k < 0)
            return TPartVisit::Pass;
        left -= k;
        return TPartVisit::Enter;
    });
}

} // namespace

void WalkDefinition(const void *handle, int budget, TGeoCostFn cost, TGeoNameFn onName, void *user)
{
    // Held while onName runs; being recursive, it lets that callback enter the binding again on
    // this thread.
    TCasLock lock;
    try {
        const giac::gen *g = CasGenOf(handle);
        if (g && cost && onName)
            Walk(*g, budget, cost, onName, user);
    } catch (const std::exception &) {
    }
}

bool ShapesOf(const void *handle, std::vector<TGeoShape> *out, std::size_t limit)
{
    TCasLock lock;
    try {
        const giac::gen *g = CasGenOf(handle);
        if (!g || !out)
            return false;
        TShapeBuilder builder(out, limit);
        builder.Value(*g);
        // After an exception or a cut, the shapes appended so far stay in out, so false does not
        // mean that out is empty.
        return builder.complete;
    } catch (const std::exception &) {
        return false;
    }
}

void *ShiftedPoint(const void *x0, const void *y0, double h, double v)
{
    TCasLock lock;
    try {
        const giac::gen *a = CasGenOf(x0);
        const giac::gen *b = CasGenOf(y0);
        if (!a || !b)
            return nullptr;
        return NewCasValue(OnCasStack([&] {
            // The sums are worked out at once, so 2 shifted by 0.5 is stored as 2.5, while the
            // point command around them is left unevaluated.
            const giac::gen pair = giac::makesequence(*a + giac::gen(h), *b + giac::gen(v));
            return giac::gen(giac::symbolic(giac::at_point, pair));
        }));
    } catch (const std::exception &) {
        return nullptr;
    }
}

void *Double(double x)
{
    TCasLock lock;
    try {
        return NewCasValue(giac::gen(x));
    } catch (const std::exception &) {
        return nullptr;
    }
}

void *ElementNear(const std::string &name, const void *objectValue, double x, double y)
{
    TCasLock lock;
    try {
        const giac::gen *e = CasGenOf(objectValue);
        if (!e || name.empty())
            return nullptr;
        giac::context *ctx = &CurrentCasContext()->giac;
        giac::gen shape = *e;
        // The projection is made on the geometric part, so a pnt is unwrapped first; other values
        // go in as they are.
        if (shape.is_symb_of_sommet(giac::at_pnt)) {
            const giac::gen &f = shape._SYMBptr->feuille;
            shape = f.type == giac::_VECT && !f._VECTptr->empty() ? f._VECTptr->front() : f;
        }
        // The target point is passed as the complex number x + iy.
        const giac::gen t = OnCasStack([&] { return giac::projection(shape, giac::gen(x, y), ctx); });
        if (giac::is_undef(t) || t.type == giac::_STRNG)
            return nullptr;
        const giac::gen pair = giac::makesequence(CasIdentifier(name), t);
        // Built as a symbolic call, so the definition keeps the object's name and t, not the
        // point's present position.
        return NewCasValue(giac::symbolic(giac::at_element, pair));
    } catch (const std::exception &) {
        return nullptr;
    }
}

void GetPlotRange(double *xmin, double *xmax)
{
    // The range lives in giac's process-wide variables, not in a context, so calculators share it
    // and both ends are read under the lock.
    TCasLock lock;
    *xmin = giac::gnuplot_xmin;
    *xmax = giac::gnuplot_xmax;
}

void SetPlotRange(double xmin, double xmax)
{
    TCasLock lock;
    giac::gnuplot_xmin = xmin;
    giac::gnuplot_xmax = xmax;
}

} // namespace geocas
