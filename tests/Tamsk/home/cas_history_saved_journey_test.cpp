// The CAS history and the CAS settings of a calculator started as the
// desktop starts one come back after a restart once the calculator has
// saved: by Shift+On, as the user turns it off, and by SaveAll, which the
// desktop's saves of a calculator and the simulated calculator's exit run.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/home/history/cas_history.h"
#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/system/core/started_calculator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class CasHistorySaved : public KeyedStartedCalculator {
protected:
    void SetUp() override
    {
        KeyedStartedCalculator::SetUp();
        m_queue.SetInputSource(true);
    }
    CSystem &System() { return *m_context->System(); }
    void Press(int code)
    {
        m_queue.Post(nullptr, kEventKey, code);
        for (int round = 0; round < 16 && m_queue.Count() > 0; ++round)
            m_queue.DispatchPending(SystemKeyDispatcher);
    }
    // The history from the oldest entry to the newest, each value's tree
    // and whether it is a result.
    std::string History()
    {
        std::string out;
        for (int i = CasHistoryCount(System()) - 1; i >= 0; --i) {
            const TCasHistorySlot *slot = CasHistoryEntry(System(), i);
            out += CasValueTree(slot->value) + ((slot->flags & EntryIsResult) ? " (result)" : " (input)");
            out += i ? " | " : "";
        }
        return out;
    }
};

TEST_F(CasHistorySaved, ARestartAfterTheCalculatorSavesBringsBackTheHistoryAndTheSettings)
{
    const struct {
        const char *how;
        std::function<void()> save;
    } cases[] = {
        {"Shift+On",
         [&] {
             Press(KeyShift);
             Press(KeyOn);
         }},
        {"SaveAll", [&] { System().SaveAll(); }},
    };
    for (const auto &c : cases) {
        // A calculator that has never saved its CAS.
        FileDelete(FileKindSystem, u"cas.settings");
        Restart();
        m_queue.SetInputSource(true);
        ASSERT_EQ(CasHistoryCount(System()), 0) << c.how;
        ASSERT_EQ(GetCasSettings().digits, 12) << c.how;

        Press(KeyCas);
        for (int key : {kKey2, int(KeyPlus), kKey3, int(KeyEnter)})
            Press(key);
        TCasSettings settings = GetCasSettings();
        settings.digits = 7;
        settings.evalLevel = 9;
        SetCasSettings(settings);
        const std::string typed = History();
        ASSERT_EQ(CasHistoryCount(System()), 2) << c.how << ": " << typed;
        ASSERT_EQ(CasValueTree(CasHistoryEntry(System(), 0)->value), "5") << c.how;

        c.save();
        Restart();
        EXPECT_EQ(History(), typed) << c.how;
        EXPECT_EQ(GetCasSettings().digits, 7) << c.how;
        EXPECT_EQ(GetCasSettings().evalLevel, 9) << c.how;
    }
}

} // namespace
