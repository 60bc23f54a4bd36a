// Values that CAS computations build as they run, nested thousands of
// levels deep: giac works through them on a stack of its own, whatever the
// stack of the thread that asks, and an answer nested deeper than the
// binding takes in is refused with the nesting error rather than handed
// back. Each text runs on a calculator started as the desktop starts one, on
// a thread whose own stack is far too small for giac's recursions through
// such values, and the calculator answers after it. A Geometry definition
// is worked out the same way.
#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/apps/geometry/geo_symbolic_view.h"
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The stack of the thread that evaluates: ample for the calculator and for
// the short answers below, a fraction of what giac needs for a value of
// three thousand levels.
constexpr std::size_t kThreadStack = std::size_t{1} << 20;

const char *const kTooDeep = "\"Too deeply nested\"";

class CasDeepValues : public StartedCalculator {
protected:
    struct TCase {
        const char16_t *text;
        const char *shown;
    };
    struct TSeen {
        std::string shown;
        std::string after;
    };

    // The Geometry app's object of the typed definition, added to the
    // calculator's construction and computed: its value as the calculator
    // writes it. The construction is emptied again.
    static std::string GeometryShown(CFirmwareContext &calculator, const char16_t *typed)
    {
        geometry::TGeoAppData *data = geometry::GeoDataOf(calculator.findApp(u"Geometry"));
        if (!data)
            return "<no Geometry app>";
        int errorAt = 0;
        const geometry::TCasRef definition = geometry::GeoParseDefinition(typed, &errorAt);
        if (!definition.Get())
            return "<not read>";
        const int index = data->AddObject(definition.Get(), true, geometry::GeoAppend);
        const geometry::TGeoObject *object = data->Object(index);
        std::string shown = "<none>";
        if (TVexaObj *value = object ? CasServices().casToObject(object->value.Get()) : nullptr) {
            char16_t *text = ObjectToNewTextStd(value);
            shown = text ? Narrow(text) : "<no text>";
            std::free(text);
            ReleaseObject(value);
        }
        data->Clear();
        return shown;
    }

    // Each text evaluated in turn on a calculator of its own, started on a
    // thread of kThreadStack bytes of stack (typed as a Geometry definition
    // when geometry): what it shows, and what 2+3 shows right after it.
    template <std::size_t N>
    std::vector<TSeen> OnSmallThread(const TCase (&cases)[N], bool geometry = false)
    {
        struct TRun {
            const TCase *cases;
            std::size_t count;
            bool geometry;
            std::vector<TSeen> seen;
        } run{cases, N, geometry, {}};
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, kThreadStack);
        pthread_t thread;
        const int made = pthread_create(
            &thread, &attributes,
            [](void *data) -> void * {
                auto *run = static_cast<TRun *>(data);
                CFirmwareContext calculator;
                calculator.select();
                std::snprintf(calculator.System()->folderName, sizeof calculator.System()->folderName, "%s", "Deep");
                calculator.System()->Start(false);
                for (std::size_t i = 0; i < run->count; ++i) {
                    TSeen seen;
                    seen.shown = run->geometry ? GeometryShown(calculator, run->cases[i].text)
                                               : Narrow(calculator.evaluateToText(run->cases[i].text).c_str());
                    seen.after = Narrow(calculator.evaluateToText(u"2+3").c_str());
                    run->seen.push_back(seen);
                }
                calculator.detach();
                return nullptr;
            },
            &run);
        pthread_attr_destroy(&attributes);
        EXPECT_EQ(made, 0);
        if (made == 0)
            pthread_join(thread, nullptr);
        m_context->select();
        return run.seen;
    }

    template <std::size_t N>
    void CheckOnSmallThread(const TCase (&cases)[N], bool geometry = false)
    {
        const std::vector<TSeen> seen = OnSmallThread(cases, geometry);
        ASSERT_EQ(seen.size(), N);
        for (std::size_t i = 0; i < N; ++i) {
            EXPECT_EQ(seen[i].shown, cases[i].shown) << Narrow(cases[i].text);
            EXPECT_EQ(seen[i].after, "5") << "after " << Narrow(cases[i].text);
        }
    }
};

TEST_F(CasDeepValues, AnswersNestedTooDeeplyAreRefused)
{
    const TCase cases[] = {
        // A function composed with itself, applied.
        {u"CAS(\"((k->[k])@@3000)(1)\")", kTooDeep},
        {u"CAS(\"(sin@@3000)(x)\")", kTooDeep},
        // A polynomial in Horner's form, one level per coefficient.
        {u"CAS(\"horner(seq(1,k,1,3000),y)\")", kTooDeep},
        // Substitution into itself doubles the depth each time.
        {u"CAS(\"((k->subst(k,x=k))@@12)([x])\")", kTooDeep},
    };
    CheckOnSmallThread(cases);
}

TEST_F(CasDeepValues, DeepValuesOnTheWayToAnAnswerAreWorkedThrough)
{
    const TCase cases[] = {
        {u"CAS(\"size(((k->[k])@@3000)(1))\")", "1"},
        {u"CAS(\"size(((k->subst(k,x=k))@@13)([x]))\")", "1"},
        // A list of deep values made by seq.
        {u"CAS(\"size(seq(((j->[j])@@3000)(k),k,1,2))\")", "2"},
    };
    CheckOnSmallThread(cases);
}

// A Geometry definition is evaluated, measured and shown on the CAS stack
// too: the thread's own stack took giac's recursion through the deep value
// before.
TEST_F(CasDeepValues, GeometryDefinitionsWorkThroughDeepValues)
{
    const TCase cases[] = {
        {u"point(size(((k->[k])@@3000)(1)),0)", "point(1,0)"},
        {u"point(0,size(((k->subst(k,x=k))@@13)([x])))", "point(0,1)"},
        // A value nested too deeply for an answer.
        {u"((k->[k])@@3000)(1)", kTooDeep},
        {u"(sin@@3000)(x)", kTooDeep},
    };
    CheckOnSmallThread(cases, true);
}

// The bound is the depth to which archives are read: an answer of lists
// nested that deep is handed back, one a level deeper is not.
TEST_F(CasDeepValues, AnswersAsDeepAsArchivesAreReadAreHandedBack)
{
    const struct {
        int levels;
        bool handedBack;
    } cases[] = {{2048, true}, {2049, false}};
    for (const auto &c : cases) {
        const std::string text = "((k->[k])@@" + std::to_string(c.levels) + ")(1)";
        void *handle = CasHandleFromText(text.c_str(), true);
        ASSERT_NE(handle, nullptr) << text;
        char16_t *shown = CasServices().casValueToText(handle);
        CasHooks().release(handle);
        ASSERT_NE(shown, nullptr) << text;
        const std::string printed = Narrow(shown);
        std::free(shown);
        const std::string levels(static_cast<std::size_t>(c.levels), '[');
        const std::string expected =
            c.handedBack ? levels + "1" + std::string(levels.size(), ']') : std::string(kTooDeep);
        EXPECT_EQ(printed, expected) << text;
    }
    EXPECT_EQ(Narrow(m_context->evaluateToText(u"CAS(\"2+3\")").c_str()), "5");
}

} // namespace
