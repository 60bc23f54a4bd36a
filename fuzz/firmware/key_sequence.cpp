// Drives a started calculator as a user would: each byte is one step, a key
// (codes 0-218 through the system's key filter and dispatcher), a tap at a
// point of the screen (the next two bytes), or one of a few typed snippets.
// Every input starts back on Home with an empty entry line and no Shift or
// Alpha; at most kStepBudget steps are taken. Whatever the keys open, the
// screen paints after every step, and the calculator can always be brought
// back Home.
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "fuzz/started_calculator.h"

#include <climits>
#include <cstddef>
#include <cstdint>

namespace {

using fuzz::Check;

constexpr std::size_t kStepBudget = 64;
constexpr int kShiftOnCode = 97;   // power off: saves everything, slow and of no interest here
constexpr std::uint8_t kFirstTap = 219, kFirstSnippet = 240;

// What a user types in one go (a paste, a chosen menu entry).
constexpr const char16_t *kSnippets[] = {
    u"1+2",      u"X",         u"2\u1D073", u"\"ab\"", u"{1,2,3}", u"[[1,2],[3,4]]", u"SIN(",  u"'",
    u"L1",       u"M1",        u"A:=5",     u"#FFh",   u"3.5",     u"\u221A",        u"x^2-1", u" ",
};

void Dispatch()
{
    // A key may post others (a simulated key, a typed text): a few rounds.
    for (int round = 0; round < 8 && g_eventQueue->Count() > 0; ++round)
        g_eventQueue->DispatchPending(SystemKeyDispatcher);
}

void Key(int code)
{
    g_eventQueue->Post(nullptr, kEventKey, code);
    Dispatch();
}

void Tap(std::uint8_t bx, std::uint8_t by, std::uint32_t &clock)
{
    const std::int32_t x = bx * kScreenWidth / 256, y = by * kScreenHeight / 256;
    PostTouchInput({x, y, 0, clock});
    clock += 40;
    PostTouchInput({INT32_MAX, y, 0, clock});
    clock += 400;
    Dispatch();
}

void Type(const char16_t *text)
{
    g_eventQueue->PostText(nullptr, text, 0, 0);
    Dispatch();
}

// Home, an empty entry line, no Shift, Alpha or user keys.
void BackHome(CSystem &system)
{
    fuzz::SettleCalculator(system);
    system.ReturnToHome();
    system.GoHome();
    fuzz::SettleCalculator(system);
    system.commandLine.Clear();
    system.shift = system.alpha = system.alphaLock = system.lowerCase = 0;
    system.settings.commandKeyMode = 0;
    ResetTouchInput();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CFirmwareContext &calculator = fuzz::StartedCalculator("fuzz_key_sequence");
    CSystem &system = *calculator.System();
    g_eventQueue->SetHook(SystemKeyFilter);
    BackHome(system);
    std::uint32_t clock = 1000;
    std::size_t at = 0;
    for (std::size_t step = 0; step < kStepBudget && at < size; ++step) {
        const std::uint8_t b = data[at++];
        if (b < kFirstTap) {
            if (b != kShiftOnCode)
                Key(b);
        } else if (b < kFirstSnippet) {
            const std::uint8_t x = at < size ? data[at++] : 0;
            const std::uint8_t y = at < size ? data[at++] : 0;
            Tap(x, y, clock);
        } else {
            Type(kSnippets[(b - kFirstSnippet) % std::size(kSnippets)]);
        }
        fuzz::PaintWholeScreen();
    }
    BackHome(system);
    Check(system.currentView == SystemViewEntry(SystemViewHome), "the calculator comes back Home");
    fuzz::PaintWholeScreen();
    return 0;
}
