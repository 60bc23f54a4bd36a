// A calculator started as the desktop starts one (a firmware context, its
// content folder named, CSystem::Start), in a folder of the test's own that
// is emptied first; Restart shuts it down, writing what it holds, and starts
// it again on the same folder. Objects left behind fail the test.
#pragma once

#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"
#include "tests/support/host_root.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class StartedCalculator : public ObjectLeakGuard {
protected:
    void SetUp() override
    {
        ObjectLeakGuard::SetUp();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = TestHostRoot() + "/started/" + info->test_suite_name() + "/" + info->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        SetHostFileRoot(m_root);
        Start();
    }
    void TearDown() override
    {
        m_context.reset();
        SetHostFileRoot(TestHostRoot());
        ObjectLeakGuard::TearDown();
    }

    void Start()
    {
        m_context = std::make_unique<CFirmwareContext>();
        m_context->select();
        std::snprintf(m_context->System()->folderName, sizeof m_context->System()->folderName, "%s", "Calc");
        m_context->System()->Start(false);
    }
    void Restart()
    {
        m_context.reset();
        Start();
    }

    // A new program with the text, added and written as the desktop adds
    // one; whether it compiled.
    bool AddProgram(const char16_t *name, std::u16string_view text)
    {
        auto *program = new CProgram;
        program->Init(name, true, nullptr, 0);
        if (!m_context->System()->AddProgram(program))
            return false;
        auto *owned = static_cast<char16_t *>(std::malloc(2 * (text.size() + 1)));
        std::memcpy(owned, text.data(), 2 * text.size());
        owned[text.size()] = 0;
        const bool compiled = program->SetText(owned, true, false);
        program->SaveIfChanged();
        return compiled;
    }

    std::unique_ptr<CFirmwareContext> m_context;

private:
    std::string m_root;
};

// A started calculator whose keys and timers run on the process-wide input
// queue and timer table of the test's own, made before the calculator as
// the desktop's main makes them.
class KeyedStartedCalculator : public StartedCalculator {
protected:
    void SetUp() override
    {
        m_savedTimers = g_timers;
        m_savedQueue = g_eventQueue;
        g_timers = &m_timers;
        g_eventQueue = &m_queue;
        StartedCalculator::SetUp();
    }
    void TearDown() override
    {
        StartedCalculator::TearDown();
        g_eventQueue = m_savedQueue;
        g_timers = m_savedTimers;
    }

    // Runs what the queue holds as the system's key handling would.
    void Drain()
    {
        for (int i = 0; i < 50 && m_queue.Count() > 0; ++i)
            m_queue.DispatchPending(SystemKeyDispatcher);
    }
    void Press(int code)
    {
        m_queue.Post(nullptr, kEventKey, code);
        Drain();
    }
    void Type(const char16_t *text)
    {
        m_queue.PostText(nullptr, text, 0, 0);
        Drain();
    }

    CSystem &System() { return *m_context->System(); }
    // Paints the whole screen again, as after a change a user sees.
    void Paint()
    {
        m_context->Desktop()->flags &= ~kDesktopUnchanged;
        m_context->Desktop()->PaintTree();
    }
    // Soft key 0-5 as shown, pressed.
    void SoftKey(int index)
    {
        Paint();
        Cmenu *menu = SystemMenu();
        ASSERT_NE(menu, nullptr);
        const TMenuKey *key = menu->current.keys[index];
        ASSERT_NE(key, nullptr) << index;
        key->Press(index);
        Drain();
    }
    // Soft key 0-5's label as shown, empty without one.
    std::u16string SoftLabel(int index)
    {
        Paint();
        Cmenu *menu = SystemMenu();
        const TMenuKey *key = menu ? menu->current.keys[index] : nullptr;
        char16_t scratch[11] = {};
        const char16_t *text = key ? key->Label(scratch) : nullptr;
        return text ? text : u"";
    }

    TEventQueue m_queue;

private:
    TTimerTable m_timers;
    TTimerTable *m_savedTimers = nullptr;
    TEventQueue *m_savedQueue = nullptr;
};
