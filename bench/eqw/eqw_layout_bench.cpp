// Layout of large trees and the structured text of a long note: a 20 x 20
// matrix laid out as a list view would on every repaint, a 2,000-line note
// flowed at the screen width, and that note written to and read back from
// its structured text.
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/notes/eqw_structured_text.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/ui/drawing/bitmap.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Builds a matrix of fractions and a long note as linear text, parses each into a tree before
// timing, and then repeats one operation on it. The layout loops keep one tree and one 320 x 240
// bitmap for all passes. The structured text loops make a new result each pass and free it there,
// so releasing it is part of the time.
std::u16string MatrixText()
{
    std::u16string text = u"[";
    for (int r = 0; r < 20; ++r) {
        text += r ? u",[" : u"[";
        for (int c = 0; c < 20; ++c) {
            if (c)
                text += u",";
            // The denominator is the column plus one, so it runs from 1 to 20 and is never zero:
            // the first cell is 0/1, the last 399/20.
            const std::string cell = std::to_string(r * 20 + c) + "/" + std::to_string(c + 1);
            text.append(cell.begin(), cell.end());
        }
        text += u"]";
    }
    return text + u"]";
}

std::u16string NoteText()
{
    std::u16string text;
    for (int line = 0; line < 2000; ++line) {
        const std::string words = "line " + std::to_string(line) + " of a long note with some words to wrap\n";
        text.append(words.begin(), words.end());
    }
    return text;
}

// Display settings switched to mode 2. The note layout below relies on this mode when it casts the
// root to a document node.
TEqwTreeSettings NoteSettings()
{
    TEqwTreeSettings s = EqwDisplaySettings();
    s.mode = 2;
    return s;
}

void BM_LayoutMatrix20x20(benchmark::State &state)
{
    TEqwTreeSettings s = EqwDisplaySettings();
    s.entryMode = 0;
    CEqw5Tree tree(s, MatrixText().c_str());
    Cbitmap screen(320, 240);
    for (auto _ : state) {
        tree.Layout(&screen);
        benchmark::DoNotOptimize(tree.GetWidth());
    }
}
BENCHMARK(BM_LayoutMatrix20x20);

void BM_LayoutNote2000Lines(benchmark::State &state)
{
    CEqw5Tree tree(NoteSettings(), NoteText().c_str());
    // The cast is unchecked. The width has to be set before the first Layout, as it is where the
    // paragraphs wrap: 318, two less than the bitmap's width.
    static_cast<CEqw5NodeDocument *>(tree.root)->wrapWidth = 318;
    Cbitmap screen(320, 240);
    for (auto _ : state) {
        tree.Layout(&screen);
        benchmark::DoNotOptimize(tree.GetHeight());
    }
}
BENCHMARK(BM_LayoutNote2000Lines);

void BM_NoteStructuredTextWrite(benchmark::State &state)
{
    CEqw5Tree tree(NoteSettings(), NoteText().c_str());
    for (auto _ : state) {
        std::unique_ptr<char16_t[]> text(EqwGetStructuredText(tree));
        benchmark::DoNotOptimize(text.get());
    }
}
BENCHMARK(BM_NoteStructuredTextWrite);

void BM_NoteStructuredTextRead(benchmark::State &state)
{
    CEqw5Tree tree(NoteSettings(), NoteText().c_str());
    // Written once, ahead of the loop, so that only the reading back is timed.
    std::unique_ptr<char16_t[]> text(EqwGetStructuredText(tree));
    for (auto _ : state) {
        std::unique_ptr<CEqw5Tree> back(EqwTreeFromStructuredText(text.get()));
        benchmark::DoNotOptimize(back.get());
    }
}
BENCHMARK(BM_NoteStructuredTextRead);

} // namespace
