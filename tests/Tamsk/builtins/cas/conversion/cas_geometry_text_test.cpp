// The CAS view's text of geometric values: each object written as the
// command that makes it again, curves by their parametric form, lists of
// objects item by item, and the values too large to write.
#include "tests/Tamsk/builtins/cas/core/cas_fixture.h"

#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using CasGeometryText = CasFixture;

struct TGeometryTextCase {
    const char *cas;
    const char *text;
};

// The CAS view's geometric text of giac's text (evaluated when asked);
// "null" for a value that is not geometric.
std::string GeometricText(const char *cas, bool evaluate = true)
{
    void *handle = CasHandleFromText(cas, evaluate);
    if (!handle)
        return "no value";
    char16_t *text = CasGeometricText(handle);
    CasHooks().release(handle);
    const std::string shown = text ? Narrow(text) : "null";
    std::free(text);
    return shown;
}

void CheckTexts(std::initializer_list<TGeometryTextCase> cases)
{
    for (const auto &c : cases)
        EXPECT_EQ(GeometricText(c.cas), c.text) << c.cas;
}

TEST_F(CasGeometryText, ObjectsAreWrittenAsTheCommandsThatMakeThem)
{
    CheckTexts({
        {"point(1,2)", "point(1,2)"},
        {"point(1/2+3*i)", "point(1/2,3)"},
        {"point(0.5,-1.5)", "point(0.5,\u22121.5)"},
        {"point(sqrt(2),1)", "point(sqrt(2)+i)"},
        {"circle(0,1)", "circle(point(0,0),1)"},
        {"circle(1+2*i,-3)", "circle(point(1,2),3)"},
        {"circle(0,1,0,pi/2)", "circle(point(0,0),1)"},
        {"segment(0,1+i)", "segment(point(0,0),point(1,1))"},
        {"half_line(0,1+i)", "half_line(point(0,0),point(1,1))"},
        {"line(i,1+2*i)", "line(y=(x+1))"},
        {"line(x=1)", "line(x=1)"},
        {"triangle(0,4,3*i)", "polygon(point(0,0),point(4,0),point(0,3),point(0,0))"},
        {"plotparam([cos(t),sin(t)],t=0..pi)", "plotparam(cos(t)+i*sin(t),t=0..3.14159265359)"},
        {"plotfunc(x^2,x=-5..5)", "plotparam(x+i*x^2,x=\u22125..5)"},
        {"parabola(0,1)", "plotparam(t+i*t*t/4,t=\u221212..12)"},
        {"[point(1,2),circle(0,1)]", "[point(1,2),circle(point(0,0),1)]"},
        {"[1,point(1,2)]", "[1,point(1,2)]"},
        // Three-dimensional: giac's own text; not geometric: the CAS
        // printer's, as for any value.
        {"point(1,2,3)", "pnt(pnt[point[1,2,3],536870968])"},
        {"[point(1,2),1]", "null"},
        {"1/3", "null"},
    });
}

TEST_F(CasGeometryText, ComplexModeWritesAPointByItsAffix)
{
    const TCasSettings was = GetCasSettings();
    TCasSettings settings = was;
    settings.complexMode = true;
    SetCasSettings(settings);
    CheckTexts({
        {"point(1,2)", "point(1+2*i)"},
        {"segment(0,1+i)", "segment(point(0),point(1+i))"},
        {"circle(1+2*i,3)", "circle(point(1+2*i),3)"},
    });
    SetCasSettings(was);
}

// A value of more than 200 nodes is not written out; a curve counts as a
// few nodes whatever the number of its plotted points.
TEST_F(CasGeometryText, LargeValuesAreDone)
{
    CheckTexts({
        {"seq(point(k,k),k,1,60)", "Done"},
        {"seq(point(k,0),k,1,3)", "[point(1,0),point(2,0),point(3,0)]"},
        {"plotfunc(x^3,x=-2..2)", "plotparam(x+i*x^3,x=\u22122..2)"},
    });
}

// A curve that lacks its parametric form is left as giac writes it.
TEST_F(CasGeometryText, ACurveWithoutItsFormIsGiacs)
{
    EXPECT_EQ(GeometricText("pnt(curve([[x,x,0],[1,2]]))", false), "pnt(curve([[x,x,0],[1,2]]))");
}

} // namespace
