// A keyed started calculator whose system evaluations may take ten minutes
// rather than twenty seconds, so that work a calculator finishes gives its
// value however loaded the machine (the tests of the limit set a short one
// with ShortLimit, until the test ends), and whose event loop's own actions (the deferred report,
// the actions queued for the outermost loop) run when the test asks, as one
// pass of that loop runs them. The setup wizard of the first start is not
// among them: the calculator is past it.
#pragma once

#include "Tamsk/system/core/system_object.h"
#include "tests/Tamsk/home/home_journey_calculator.h"
#include "tests/support/eval_time_limit_scope.h"

#include <cstdint>
#include <cstring>
#include <optional>

class LongWorkCalculator : public HomeJourneyCalculator {
protected:
    static constexpr std::uint32_t kAmpleLimit = 600000;

    void SetUp() override
    {
        m_limit.emplace(kAmpleLimit);
        HomeJourneyCalculator::SetUp();
        if (System().deferredAction == SystemStartHooks().setupWizard)
            System().deferredAction = nullptr;
    }
    void TearDown() override
    {
        HomeJourneyCalculator::TearDown();
        m_limit.reset();
    }
    // A limit that work which never ends reaches at once.
    static void ShortLimit() { SetSystemEvalTimeLimit(TEvalTimeLimitScope::Short); }
    void RunLoopActions()
    {
        CSystem &system = System();
        if (void (*action)(void *) = system.deferredAction) {
            system.deferredAction = nullptr;
            action(system.deferredArgument);
        }
        for (int count = system.pendingCount; count > 0 && system.pendingCount > 0; --count) {
            const TPendingAction entry = system.pendingActions[0];
            --system.pendingCount;
            std::memmove(system.pendingActions, system.pendingActions + 1,
                         sizeof(TPendingAction) * std::size_t(system.pendingCount));
            if (entry.callback)
                entry.callback(entry.argument);
            else
                system.SetView(static_cast<const TAppViewEntry *>(entry.viewEntry));
        }
    }
    // The focused message box's text (the box closed), empty without one.
    std::string TakeMessage()
    {
        auto *box = dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus());
        if (!box)
            return "";
        const std::string text = Narrow(box->Text());
        MessageBoxOk();
        return text;
    }

private:
    std::optional<TEvalTimeLimitScope> m_limit;
};
