// The window the explorer apps build on: the explorer's one open window
// over the app's state block, loaded from and stored into the current app,
// with its fixed help topic, two-finger gestures, nothing to copy, the keys
// and soft keys every explorer answers alike and the plotting grid of the
// half-screen graphs.
#pragma once

#include "Tamsk/apps/app_state_hooks.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "Tamsk/ui/windows/window.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

struct TAppViewEntry;

namespace appframe {

// The test's menus: with Check and Answ, and with those blank once the
// answer is known.
struct TTestMenus {
    TMenuDef running, over;
};

template <typename State, std::uint32_t Bytes, int AppNumber, bool (*Read)(const std::uint8_t *, std::size_t, State *),
          void (*Write)(const State &, std::uint8_t *)>
class CExplorerWindow : public Cwindow {
public:
    // The app's state hooks: its default block and its file's chunk.
    using TStateHooks = TBlockStateHooks<State, Bytes, Read, Write>;

    static constexpr int kWidth = 320, kHeight = 219;
    // The test phases of exploring and of the known answer, in every
    // explorer's state.
    static constexpr int kPhaseExploring = 0, kPhaseOver = 3;

    // The open window, on the state of the app's block; with the help
    // topics of the Graph and Eq modes (explorers with both).
    explicit CExplorerWindow(int graphTopic = 0, int equationTopic = 0)
        : Cwindow(g_desktop, 0, 0, kWidth, kHeight), graphHelp(graphTopic), equationHelp(equationTopic)
    {
        s_current = this;
        Load();
    }
    ~CExplorerWindow() override
    {
        if (s_current == this)
            s_current = nullptr;
    }

    // The explorer's open window, or null.
    static CExplorerWindow *Current() { return s_current; }

    int GetHelpTopic() override { return helpTopic; }
    bool AcceptsTwoFingerGestures() override { return true; }
    bool Copy(TTextBuffer &) override { return false; }

    // The state's keys (the model's ApplyKey), then the window's own.
    bool OnKey(TEvent *event) override
    {
        const int key = event->KeyCode();
        if (state.Phase() != kPhaseOver && IsGlobalMenuKey(key))
            return Cwindow::OnKey(event);
        const auto action = ApplyKey(state, part, key);
        using TAction = std::remove_cv_t<decltype(action)>;
        if (action == TAction::KeyActionDone) {
            Store();
            return true;
        }
        if (action == TAction::KeyActionEscape)
            return OnEscape(this);
        if (action == TAction::KeyActionAskReset) {
            AskReset();
            return true;
        }
        if (action == TAction::KeyActionCopy) {
            if (g_system)
                g_system->SetClipboardText(nullptr, false, true);
            return true;
        }
        if (IsViewSwitchKey(key))
            return Cwindow::OnKey(event);
        if (!Cwindow::OnKey(event))
            FlashForbidden();
        return true;
    }

    // The soft menu of the state's phase.
    virtual void UpdateMenu() = 0;
    // Asks "Reset Parameters?" (explorers whose keys ask it).
    virtual void AskReset() {}

    // The Incr key of the explorers with three increments: 1, 2, 0.5.
    void NextIncrement()
    {
        state.increment = (state.increment + 1) % 3;
        Changed();
    }

    // The Answ key: the target becomes the answer.
    void Answer()
    {
        answerKeysEmpty = true;
        ShowAnswer(state);
        Changed();
    }

    // The Eq and Graph keys of the explorers with both modes: the mode and
    // its help topic.
    void SetGraphMode(bool graph)
    {
        state.graphMode = graph ? 1 : 0;
        SetHelpTopic(graph ? graphHelp : equationHelp);
        Changed();
    }

    State state;
    // The selected part of the equation.
    int part = 0;
    // The test menu's answer keys are empty once the answer is known.
    bool answerKeysEmpty = false;

protected:
    // Opens with the help topic; the answer keys are empty when the test's
    // answer is known.
    void Open(int topic)
    {
        helpTopic = topic;
        answerKeysEmpty = state.Phase() == kPhaseOver;
        UpdateMenu();
        flags |= kFlagNeedsRepaint;
    }

    // Stores the state and shows the menu of its phase.
    void Changed()
    {
        Store();
        UpdateMenu();
    }

    // A level key's change; a test it restarts gets its answer keys back.
    // True when a test ran.
    template <typename Change>
    bool ChangeLevel(Change change)
    {
        const bool testing = state.Phase() != kPhaseExploring;
        change();
        if (testing)
            answerKeysEmpty = false;
        Changed();
        return testing;
    }

    // A test begun or ended: the answer keys back, with the help topic.
    void Restart(int topic)
    {
        answerKeysEmpty = false;
        SetHelpTopic(topic);
        Changed();
    }

    // The explorer's app when it is the current one, else null.
    static CApp *CurrentApp()
    {
        return CurrentAppNumbered(AppNumber);
    }

    // The state from the app's block; the defaults when it is out of its ranges.
    void Load() { state = TStateHooks::Load(CurrentApp()); }

    void Store()
    {
        TStateHooks::Store(CurrentApp(), state);
        flags |= kFlagNeedsRepaint;
    }

    // The left half's background, axes through (cx, cy), grid dots and
    // axis ticks every unit pixels.
    void PaintGrid(int cx, int cy, int unit)
    {
        const int half = width / 2;
        const std::uint16_t fg = ThemeColour(kThemeText), bg = ThemeColour(kThemeBackground);
        Rect(0, 0, half, height, bg, bg);
        VLine(cx, 0, height - 1, fg, 255);
        HLine(0, half - 1, cy, fg, 255);
        for (int x = cx % unit; x < half; x += unit)
            for (int y = cy % unit; y < height; y += unit)
                if (x != cx && y != cy)
                    SetPixel(x, y, ThemeColour(kThemeGrey));
        for (int x = cx % unit; x < half; x += unit) {
            SetPixel(x, cy - 1, fg);
            SetPixel(x, cy + 1, fg);
        }
        for (int y = cy % unit; y < height; y += unit) {
            SetPixel(cx - 1, y, fg);
            SetPixel(cx + 1, y, fg);
        }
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
    void ShowPhaseMenu(const TMenuDef &exploring, const TTestMenus &test)
    {
        ShowPhaseMenu(exploring, test.running, test.over);
    }

private:
    int graphHelp, equationHelp;
    static inline CExplorerWindow *s_current = nullptr;
};

// The explorer's open window, or null.
template <typename Window>
Window *CurrentWindow()
{
    return static_cast<Window *>(Window::Current());
}

// A soft key's action on the explorer's current window (none when closed).
template <auto Current, auto Action>
void ActOnCurrent(const TMenuKey *, int)
{
    if (auto *window = Current())
        (window->*Action)();
}

// The test's Test, Check, Answ and End keys, acting on the current window.
template <auto Current, auto Start, auto Check, auto Answer, auto End>
struct TTestKeys {
    static inline const TMenuKey test{nullptr, 0, u"Test", ActOnCurrent<Current, Start>, nullptr};
    static inline const TMenuKey check{nullptr, 0, u"Check", ActOnCurrent<Current, Check>, nullptr};
    static inline const TMenuKey answer{nullptr, 0, u"Answ", ActOnCurrent<Current, Answer>, nullptr};
    static inline const TMenuKey end{nullptr, 0, u"End", ActOnCurrent<Current, End>, nullptr};

    // The test's menus led by three keys.
    static TTestMenus Menus(const TMenuKey &first, const TMenuKey &second, const TMenuKey &third)
    {
        const TMenuKey &blank = BlankMenuKey();
        return {{{&first, &second, &third, &check, &answer, &end}, 0, nullptr},
                {{&first, &second, &third, &blank, &blank, &end}, 0, nullptr}};
    }
};

// The Eq, Graph and Incr keys of the explorers with both modes and three
// increments, acting on the current window.
template <auto Current>
struct TModeKeys {
    static const char16_t *EqLabel(const TMenuKey *)
    {
        const auto *window = Current();
        return window && !window->state.graphMode ? UiString(131) : u"Eq";
    }
    static const char16_t *GraphLabel(const TMenuKey *)
    {
        const auto *window = Current();
        return window && window->state.graphMode ? UiString(133) : u"Graph";
    }
    static const char16_t *IncrementLabel(const TMenuKey *)
    {
        const auto *window = Current();
        const int i = window ? window->state.increment : 0;
        return i == 1 ? u"Incr 2" : i == 2 ? u"Incr .5" : u"Incr 1";
    }
    static void ShowEquation(const TMenuKey *, int)
    {
        if (auto *window = Current())
            window->SetGraphMode(false);
    }
    static void ShowGraph(const TMenuKey *, int)
    {
        if (auto *window = Current())
            window->SetGraphMode(true);
    }
    static void Increment(const TMenuKey *, int)
    {
        if (auto *window = Current())
            window->NextIncrement();
    }

    static inline const TMenuKey eq{EqLabel, 0, {}, ShowEquation, nullptr};
    static inline const TMenuKey graph{GraphLabel, 0, {}, ShowGraph, nullptr};
    static inline const TMenuKey increment{IncrementLabel, 0, {}, Increment, nullptr};

    // The exploring menu: Eq, Graph, Incr, the level key and Test.
    static TMenuDef Exploring(const TMenuKey &level, const TMenuKey &test)
    {
        return {{&eq, &graph, &increment, &level, &test, &BlankMenuKey()}, 0, nullptr};
    }
};

// The count in decimal digits.
inline std::u16string CountText(int n)
{
    std::u16string s;
    for (char c : std::to_string(n))
        s += static_cast<char16_t>(c);
    return s;
}

// The Plot view's hooks: a new window of the explorer, focused, in place of
// the open one; and none.
template <typename Window>
void EnterExplorerView(const TAppViewEntry *)
{
    if (!g_desktop)
        return;
    delete Window::Current();
    g_desktop->SetFocus(new Window);
}

template <typename Window>
void LeaveExplorerView(const TAppViewEntry *)
{
    delete Window::Current();
}

} // namespace appframe
