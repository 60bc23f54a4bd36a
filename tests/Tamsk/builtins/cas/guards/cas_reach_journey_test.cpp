// On a calculator started as the desktop starts one, CAS text reaches only
// what the calculator serves it: no command reads or makes a process
// address, no built-in's name reads a string as code, and nothing an
// evaluation does is written to the program's standard output or error.
#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/apps/geometry/geo_symbolic_view.h"
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// The program's standard output and error led into a scratch file for the
// record's life; Taken gives what reached either.
class TConsoleCapture {
public:
    TConsoleCapture() : m_file(std::tmpfile())
    {
        Flush();
        m_savedOut = dup(1);
        m_savedErr = dup(2);
        if (m_file) {
            dup2(fileno(m_file), 1);
            dup2(fileno(m_file), 2);
        }
    }
    ~TConsoleCapture()
    {
        Restore();
        if (m_file)
            std::fclose(m_file);
    }
    TConsoleCapture(const TConsoleCapture &) = delete;
    TConsoleCapture &operator=(const TConsoleCapture &) = delete;

    std::string Taken()
    {
        Restore();
        std::string text;
        if (!m_file)
            return "(no scratch file)";
        std::rewind(m_file);
        for (int c = std::fgetc(m_file); c != EOF; c = std::fgetc(m_file))
            text += static_cast<char>(c);
        return text;
    }

private:
    static void Flush()
    {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(stdout);
        std::fflush(stderr);
    }
    void Restore()
    {
        if (m_savedOut < 0)
            return;
        Flush();
        dup2(m_savedOut, 1);
        dup2(m_savedErr, 2);
        close(m_savedOut);
        close(m_savedErr);
        m_savedOut = m_savedErr = -1;
    }

    std::FILE *m_file;
    int m_savedOut = -1;
    int m_savedErr = -1;
};

class CasReach : public StartedCalculator {
protected:
    std::string Shown(const char16_t *text) { return Narrow(m_context->evaluateToText(text).c_str()); }
};

TEST_F(CasReach, TextAnswersWithoutReachingPastTheCalculator)
{
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        // A process address neither read nor made from an integer: the
        // names read as plain names.
        {u"CAS(\"addr(x)\")", "addr(x)"},
        {u"CAS(\"pointer(1094795585,3)+1\")", "pointer(1\uFE50094\uFE50795\uFE50585,3)+1"},
        // No string is read as code through a built-in's name, in either
        // spelling; other built-ins still answer.
        {u"CAS(\"expr(\"\"1+1\"\")\")", "EXPR(\"1+1\")"},
        {u"CAS(\"EXPR(\"\"1+1\"\")\")", "EXPR(\"1+1\")"},
        {u"CAS(\"CAS(\"\"1+1\"\")\")", "CAS(\"1+1\")"},
        {u"CAS(\"INSTRING(\"\"abc\"\",\"\"c\"\")\")", "3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Shown(c.text), c.shown) << Narrow(c.text);
}

TEST_F(CasReach, NothingReachesTheProgramsConsole)
{
    const char16_t *const texts[] = {
        // giac complains of a string summed over as a polynomial.
        u"CAS(\"sum(\"\"k\"\",k,1,3)\")",
        // giac's own printing and its parser's complaints.
        u"CAS(\"print(\"\"h4shown\"\")\")",
        u"CAS(\"1+*2\")",
        // giac's reader of function definitions warns of what a definition
        // leaves global, and of a definition in terms of other functions.
        u"CAS(\"f(x):=beginA(x); return x; end\")",
        u"CAS(\"g(x):=beginB(x)\")",
    };
    // The first CAS evaluation of a process switches to the CAS stack, which
    // a sanitizer build announces once on standard error: that line is the
    // build's own, so it goes before the capture starts.
    Shown(u"CAS(\"1+1\")");
    for (const char16_t *text : texts) {
        TConsoleCapture capture;
        Shown(text);
        EXPECT_EQ(capture.Taken(), "") << Narrow(text);
    }
}

// The same texts typed as Geometry definitions, read and computed.
TEST_F(CasReach, GeometryDefinitionsWriteNothingToTheConsole)
{
    geometry::TGeoAppData *data = geometry::GeoDataOf(m_context->findApp(u"Geometry"));
    ASSERT_NE(data, nullptr);
    Shown(u"CAS(\"1+1\")");
    for (const char16_t *typed : {u"f(x):=beginA(x); return x; end", u"point(g(x):=beginB(x),1)"}) {
        TConsoleCapture capture;
        int errorAt = 0;
        const geometry::TCasRef definition = geometry::GeoParseDefinition(typed, &errorAt);
        if (definition.Get())
            data->AddObject(definition.Get(), true, geometry::GeoAppend);
        EXPECT_EQ(capture.Taken(), "") << Narrow(typed);
    }
    data->Clear();
}

// PARI, to which giac hands factoring and some number theory, warns on
// standard error each time it enlarges its stack ("***   Warning:
// increasing stack size"), in the program or in the child that factors.
TEST_F(CasReach, PariWritesNothingToTheConsole)
{
    const char16_t *const texts[] = {
        u"CAS(\"znprimroot(nextprime(2^300))>0\")",
        u"CAS(\"ifactor(nextprime(2^200)*nextprime(2^201))\")",
        u"CAS(\"euler(2^4000-1)\")",
    };
    Shown(u"CAS(\"1+1\")");
    // The factoring runs until the limit stops it; PARI's stack grows
    // first.
    const int savedLimit = CasTimeLimit();
    SetCasTimeLimit(3000);
    for (const char16_t *text : texts) {
        TConsoleCapture capture;
        Shown(text);
        EXPECT_EQ(capture.Taken(), "") << Narrow(text);
    }
    SetCasTimeLimit(savedLimit);
}

// giac's Groebner bases report their progress, and what failed when the
// time limit stopped them, as they go.
TEST_F(CasReach, StoppedPolynomialSystemsWriteNothingToTheConsole)
{
    Shown(u"CAS(\"1+1\")");
    const int savedLimit = CasTimeLimit();
    SetCasTimeLimit(400);
    for (const char16_t *text : {u"CAS(\"size(solve([x^7+y^6+z^5=1,x^6+y^7+z^4=2,x^5*y+z^7=3],[x,y,z]))\")",
                                 u"CAS(\"size(solve([x^3+y^3+z^3=1,x^5+y^2=2,z^4+x*y=3],[x,y,z]))\")"}) {
        TConsoleCapture capture;
        Shown(text);
        EXPECT_EQ(capture.Taken(), "") << Narrow(text);
    }
    SetCasTimeLimit(savedLimit);
}

} // namespace
