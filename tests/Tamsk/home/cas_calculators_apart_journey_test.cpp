// Two calculators started as the desktop starts them live in one process,
// each with its CAS: what one stores in the CAS, assumes or sets in its CAS
// Settings, typed on its Home and its form, the other never sees, either
// way round, and one that goes away leaves the other working as it was.
#include "Tamsk/home/history/home_store.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace {

// The CAS Settings form's fields that the cases change: the Exact check box
// (first page), the recursion limit and Newton's iterations (second page).
constexpr std::uint32_t kExactCheck = 1, kRecursionEdit = 2, kNewtonEdit = 5;

// The limits giac computes with, which it keeps for the whole process (no
// accessor of the binding reports them). Looked up in the loaded giac
// library, which the firmware library links on its own.
std::string GiacLimits()
{
    const auto *recursion = static_cast<const int *>(dlsym(RTLD_DEFAULT, "_ZN4giac19MAX_RECURSION_LEVELE"));
    const auto *newton = static_cast<const int *>(dlsym(RTLD_DEFAULT, "_ZN4giac24NEWTON_DEFAULT_ITERATIONE"));
    if (!recursion || !newton)
        std::abort();
    return "recursion " + std::to_string(*recursion) + ", Newton " + std::to_string(*newton);
}

class CasCalculatorsApart : public KeyedStartedCalculator {
protected:
    void SetUp() override
    {
        KeyedStartedCalculator::SetUp();
        m_queue.SetInputSource(true);
        m_other = Started("Other");
    }
    void TearDown() override
    {
        m_other.reset();
        KeyedStartedCalculator::TearDown();
    }

    // A calculator started as the desktop starts one, on a folder of its own.
    static std::unique_ptr<CFirmwareContext> Started(const char *folder)
    {
        auto calculator = std::make_unique<CFirmwareContext>();
        calculator->select();
        std::snprintf(calculator->System()->folderName, sizeof calculator->System()->folderName, "%s", folder);
        calculator->System()->Start(false);
        return calculator;
    }

    // The text typed on the calculator's Home and entered; the answer as
    // Home shows it.
    std::string Home(CFirmwareContext &calculator, const char16_t *text)
    {
        calculator.select();
        Press(KeyHome);
        Type(text);
        Press(KeyEnter);
        char16_t *shown = HomeEntryText(*calculator.System(), HomeStoreAlgebraic, 0, HomeTextDisplay);
        std::string answer = shown ? Narrow(shown) : "<none>";
        std::free(shown);
        return answer;
    }

    static Cdialog *Form()
    {
        for (Cbitmap *child = g_desktop->firstChild; child; child = child->nextSibling)
            if (auto *form = dynamic_cast<Cdialog *>(child))
                return form;
        return nullptr;
    }

    // The calculator's CAS Settings, opened by Shift+CAS: Exact unchecked
    // and the two limits typed in; Home again afterwards.
    void ChangeCasSettings(CFirmwareContext &calculator, const char16_t *recursion, const char16_t *newton)
    {
        calculator.select();
        Press(KeyShift);
        Press(KeyCas);
        Cdialog *form = Form();
        ASSERT_NE(form, nullptr);
        form->SetCurrentField(kDialogCheck, kExactCheck);
        form->SetCheck(0);
        form->NextPage();
        for (const auto &[field, typed] : {std::pair(kRecursionEdit, recursion), std::pair(kNewtonEdit, newton)}) {
            form->SetCurrentField(kDialogEdit, field);
            Type(typed);
            Press(KeyEnter);
        }
        Press(KeyHome);
    }

    // What the calculator's CAS Settings show: Exact and the two limits.
    std::string CasSettingsShown(CFirmwareContext &calculator)
    {
        calculator.select();
        Press(KeyShift);
        Press(KeyCas);
        Cdialog *form = Form();
        if (!form)
            return "<no form>";
        const bool exact = (form->state->checkBits >> kExactCheck) & 1u;
        form->NextPage();
        const auto field = [form](std::uint32_t index) {
            const char16_t *text = form->GetFieldText(int(index));
            return text ? Narrow(text) : std::string("<none>");
        };
        std::string shown = std::string(exact ? "exact" : "approximate") + ", recursion " + field(kRecursionEdit) +
                            ", Newton " + field(kNewtonEdit);
        Press(KeyHome);
        return shown;
    }

    std::unique_ptr<CFirmwareContext> m_other;
};

TEST_F(CasCalculatorsApart, NeitherSeesWhatTheOtherStoresAssumesOrSets)
{
    CFirmwareContext &first = *m_context, &second = *m_other;
    const std::string freshSettings = CasSettingsShown(second);
    ASSERT_EQ(freshSettings, "exact, recursion 100, Newton 60");

    // Each calculator's own names, assumption and settings, then what the
    // other answers for the same texts.
    const struct {
        CFirmwareContext *owner, *other;
        const char16_t *store, *assume, *recursion, *newton;
        const char16_t *storedName, *assumedProbe;
        const char *ownStored, *ownAssumed, *ownSettings;
        const char *otherStored, *otherAssumed;
    } cases[] = {
        {&first, &second, u"CAS(\"a:=5\")", u"CAS(\"assume(x>0)\")", u"7", u"20", u"CAS(\"a+1\")", u"CAS(\"sqrt(x^2)\")",
         "6", "x", "approximate, recursion 7, Newton 20", "a+1", "ABS(x)"},
        {&second, &first, u"CAS(\"b:=7\")", u"CAS(\"assume(y<0)\")", u"90", u"90", u"CAS(\"b+1\")", u"CAS(\"sqrt(y^2)\")",
         "8", "-y", "approximate, recursion 90, Newton 90", "b+1", "ABS(y)"},
    };
    for (const auto &c : cases) {
        Home(*c.owner, c.store);
        Home(*c.owner, c.assume);
        ChangeCasSettings(*c.owner, c.recursion, c.newton);
        EXPECT_EQ(Home(*c.owner, c.storedName), c.ownStored);
        EXPECT_EQ(Home(*c.owner, c.assumedProbe), c.ownAssumed);
        EXPECT_EQ(CasSettingsShown(*c.owner), c.ownSettings);

        EXPECT_EQ(Home(*c.other, c.storedName), c.otherStored) << "a stored CAS variable reached the other";
        EXPECT_EQ(Home(*c.other, c.assumedProbe), c.otherAssumed) << "an assumption reached the other";
    }
    // Each keeps its own settings, whichever was set last.
    EXPECT_EQ(CasSettingsShown(first), "approximate, recursion 7, Newton 20");
    EXPECT_EQ(CasSettingsShown(second), "approximate, recursion 90, Newton 90");
    // And each computes with its own: giac's limits, which it keeps for
    // the whole process, are those of the calculator that computes.
    const struct {
        CFirmwareContext *calculator;
        const char *limits;
    } computing[] = {{&first, "recursion 7, Newton 20"}, {&second, "recursion 90, Newton 90"},
                     {&first, "recursion 7, Newton 20"}};
    for (const auto &c : computing) {
        ASSERT_EQ(Home(*c.calculator, u"CAS(\"factor(x^2-1)\")"), "(x-1)*(x+1)");
        EXPECT_EQ(GiacLimits(), c.limits);
    }
}

TEST_F(CasCalculatorsApart, OneThatGoesAwayLeavesTheOtherAsItWas)
{
    CFirmwareContext &first = *m_context, &second = *m_other;
    ASSERT_EQ(Home(second, u"CAS(\"b:=4\")"), "4");
    Home(second, u"CAS(\"assume(y<0)\")");
    ChangeCasSettings(second, u"90", u"90");
    Home(first, u"CAS(\"b:=5\")");
    Home(first, u"CAS(\"assume(y>0)\")");
    ChangeCasSettings(first, u"3", u"30");

    m_context.reset();
    EXPECT_EQ(Home(second, u"CAS(\"b+1\")"), "5");
    EXPECT_EQ(Home(second, u"CAS(\"sqrt(y^2)\")"), "-y");
    EXPECT_EQ(Home(second, u"CAS(\"factor(x^2-1)\")"), "(x-1)*(x+1)");
    EXPECT_EQ(GiacLimits(), "recursion 90, Newton 90");
    EXPECT_EQ(CasSettingsShown(second), "approximate, recursion 90, Newton 90");

    // A calculator started afterwards begins with nothing of either.
    m_context = Started("Third");
    EXPECT_EQ(Home(*m_context, u"CAS(\"b+1\")"), "b+1");
    EXPECT_EQ(Home(*m_context, u"CAS(\"sqrt(y^2)\")"), "ABS(y)");
    EXPECT_EQ(CasSettingsShown(*m_context), "exact, recursion 100, Newton 60");
    EXPECT_EQ(CasSettingsShown(second), "approximate, recursion 90, Newton 90");
}

} // namespace
