// A started system with an event queue, a fake calculator-side link (it
// records what is sent and takes it or refuses it), the refusals counted,
// and helpers for the soft keys: the fixture of the chat, poll and exam
// screens.
#pragma once

#include "Tamsk/link/link_commands.h"
#include "Tamsk/link/link_ends.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/home/settings_form_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

class ClassScreensTest : public SettingsFormTest {
protected:
    void SetUp() override
    {
        SettingsFormTest::SetUp();
        system->settings.fontSize = 3;   // the medium font of the settings form
        sent.clear();
        linkTakes = true;
        cableIn = true;
        refusals = 0;
        TLinkEnds ends;
        ends.connected = [] { return cableIn; };
        ends.send = [](const std::uint8_t *bytes, std::uint32_t size, int, int) -> std::uint32_t {
            if (!linkTakes)
                return 0;
            sent.emplace_back(bytes, bytes + size);
            return size;
        };
        SetLinkEnds(ends);
        m_view14 = *SystemViewEntry(14);
        m_viewHooks = ViewHooks();
        m_stopBusy = UiServices().stopBusyIndicator;
        // The refusal feedback stops the busy indicator once per refusal.
        UiServices().stopBusyIndicator = [] { ++refusals; };
    }
    void TearDown() override
    {
        UiServices().stopBusyIndicator = m_stopBusy;
        ResetLinkEnds();
        SetLinkPollHook(nullptr);
        // Other suites installed views and hooks once: they are put back.
        InstallSystemView(14, m_view14);
        SetViewHooks(m_viewHooks);
        SettingsFormTest::TearDown();
    }
    // The label soft key i (0-5) shows now; "" for none.
    static std::u16string KeyLabel(int i)
    {
        char16_t scratch[11] = {};
        const TMenuKey *key = SystemMenu()->current.keys[i];
        const char16_t *label = key ? key->Label(scratch) : nullptr;
        return label ? label : u"";
    }
    static void PressKey(int i) { SystemMenu()->PressKey(i); }
    static inline std::vector<std::vector<std::uint8_t>> sent;
    static inline bool linkTakes = true;
    static inline bool cableIn = true;
    static inline int refusals = 0;

private:
    void (*m_stopBusy)() = nullptr;
    TAppViewEntry m_view14;
    TViewHooks m_viewHooks;
};
