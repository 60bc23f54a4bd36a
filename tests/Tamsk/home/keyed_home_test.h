// A started Home whose keys go through the system's key filter and
// dispatcher on a queue of the test's own, as the keypad's do; message
// boxes left open are cancelled and the calculator goes Home afterwards.
#pragma once

#include "Tamsk/system/key_handling.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "tests/Tamsk/home/home_test_support.h"

class KeyedHomeTest : public HomeTest {
protected:
    void SetUp() override
    {
        // The key filter goes onto the queue the system starts with.
        g_eventQueue = &queue;
        queue.SetInputSource(true);
        HomeTest::SetUp();
        SelectSystem(system.get());
    }
    void TearDown() override
    {
        for (int i = 0; i < 4 && dynamic_cast<CMessageBox *>(g_desktop->Focus()); ++i)
            MessageBoxCancel();
        system->ReturnToHome();
        system->GoHome();
        SelectSystem(nullptr);
        g_eventQueue = nullptr;
        HomeTest::TearDown();
    }
    void Drain()
    {
        for (int round = 0; round < 16 && queue.Count() > 0; ++round)
            queue.DispatchPending(SystemKeyDispatcher);
    }
    void Press(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        Drain();
    }

    TEventQueue queue;
};
