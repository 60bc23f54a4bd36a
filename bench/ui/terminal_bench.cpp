// Terminal output speed: appending a line to a full terminal, which drops
// display lines from the start for room (wrapping measured through the font caches).
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/terminal.h"
#include "Tamsk/ui/windows/desktop.h"

#include <benchmark/benchmark.h>

namespace {

void BM_TerminalPrintLineWhenFull(benchmark::State &state)
{
    InitFonts();
    CDesktop desktop(kScreenWidth, kScreenHeight);
    CTerminal terminal(&desktop, 0, 0, kScreenWidth, kScreenHeight);
    const char16_t *line = u"x = 12.5, y = -3.75, result 0.000123";
    for (int i = 0; i < 100; ++i)
        terminal.Print(line, true, false);
    for (auto _ : state)
        terminal.Print(line, true, false);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerminalPrintLineWhenFull);

void BM_TerminalPaintFull(benchmark::State &state)
{
    InitFonts();
    CDesktop desktop(kScreenWidth, kScreenHeight);
    CTerminal terminal(&desktop, 0, 0, kScreenWidth, kScreenHeight);
    for (int i = 0; i < 100; ++i)
        terminal.Print(u"x = 12.5, y = -3.75, result 0.000123", true, false);
    terminal.firstShown = 20;
    for (auto _ : state)
        terminal.Paint();
}
BENCHMARK(BM_TerminalPaintFull);

} // namespace
