// The window the explorer apps build on: the full-screen window over the
// app's state block, loaded from and stored into the current app, with its
// fixed help topic, two-finger gestures and nothing to copy.
#pragma once

#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/system_object.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/window.h"

#include <cstddef>
#include <cstdint>

namespace appframe {

template <typename State, std::uint32_t Bytes, int AppNumber, bool (*Read)(const std::uint8_t *, std::size_t, State *),
          void (*Write)(const State &, std::uint8_t *)>
class CExplorerWindow : public Cwindow {
public:
    static constexpr int kWidth = 320, kHeight = 219;
    // The test phase of exploring, in every explorer's state.
    static constexpr int kPhaseExploring = 0;

    CExplorerWindow() : Cwindow(g_desktop, 0, 0, kWidth, kHeight) {}

    int GetHelpTopic() override { return helpTopic; }
    bool AcceptsTwoFingerGestures() override { return true; }
    bool Copy(TTextBuffer &) override { return false; }

    State state;
    // The test menu's answer keys are empty once the answer is known.
    bool answerKeysEmpty = false;

protected:
    // The explorer's app when it is the current one, else null.
    static CApp *CurrentApp()
    {
        return CurrentAppNumbered(AppNumber);
    }

    // The state from the app's block; the defaults when it is out of its ranges.
    void Load()
    {
        CApp *app = CurrentApp();
        if (!app || !Read(static_cast<const std::uint8_t *>(app->GetData()), Bytes, &state))
            state = State{};
    }

    void Store()
    {
        if (CApp *app = CurrentApp())
            Write(state, static_cast<std::uint8_t *>(app->GetDataForWrite()));
        flags |= kFlagNeedsRepaint;
    }

    // The soft menu of the phase: exploring, the test, or the test whose
    // answer is known.
    void ShowPhaseMenu(const TMenuDef &exploring, const TMenuDef &test, const TMenuDef &over)
    {
        const TMenuDef *menu = &exploring;
        if (state.Phase() != kPhaseExploring)
            menu = answerKeysEmpty ? &over : &test;
        SetSystemMenu(menu);
    }
};

} // namespace appframe
