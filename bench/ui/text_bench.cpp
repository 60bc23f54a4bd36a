// Text speed through the FreeType caches: measuring and drawing per glyph,
// and wrapping a long text.
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const char16_t *kLine = u"The quick brown fox jumps over the lazy dog 0123456789";

void BM_MeasureTextPerGlyph(benchmark::State &state)
{
    InitFonts();
    // 54 characters, all ASCII, so the item rate reported below counts glyphs per second.
    int n = int(std::char_traits<char16_t>::length(kLine));
    for (auto _ : state) {
        int width = 0;
        benchmark::DoNotOptimize(MeasureText(kLine, &width, nullptr, 3, 1 << 30, 1 << 30, false, false, false));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MeasureTextPerGlyph);

// Each pass draws the same line over itself at the same place, so the work stays the same from
// pass to pass.
void BM_DrawTextPerGlyph(benchmark::State &state)
{
    InitFonts();
    CDesktop desktop(kScreenWidth, kScreenHeight);
    int n = int(std::char_traits<char16_t>::length(kLine));
    for (auto _ : state)
        benchmark::DoNotOptimize(desktop.DrawText(kLine, 0, 100, TextOptions(0x1FF, 3, 0x0000)));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawTextPerGlyph);

void BM_WrapTextLines2048(benchmark::State &state)
{
    InitFonts();
    std::u16string text;
    // The phrase has 37 characters, so the loop stops after 56 copies at 2072, and the resize cuts
    // the text to exactly 2048, the count used for the item rate.
    while (text.size() < 2048)
        text += u"wrapping words into lines of a field ";
    text.resize(2048);
    // Kept outside the loop, so that storage grown in one pass can serve the next.
    std::vector<TTextLine> lines;
    for (auto _ : state)
        benchmark::DoNotOptimize(WrapTextLines(text.c_str(), lines, 300, 3, false, false, false));
    state.SetItemsProcessed(state.iterations() * 2048);
}
BENCHMARK(BM_WrapTextLines2048);

} // namespace
