// Editing keys in long texts: Right and Backspace in the middle of a
// 2,000-line program and a 2,000-paragraph note, each followed by the
// cursor's offset in the linear text as the entry line and the editors
// ask for it.
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/ui/windows/event.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Builds a long text of numbered lines, opens it as a tree with the cursor halfway through, and
// times one edit or move plus the cursor offset query after it. LongTree makes the tree before the
// timed loop, and its mode picks the text: 1 gives program lines, 2 gives note paragraphs. The
// registered functions differ only in that mode and in which of the two loops they run.
std::u16string LongText(const char *line, int lines)
{
    std::u16string text;
    for (int i = 0; i < lines; ++i) {
        const std::string l = std::string(line) + std::to_string(i) + "\n";
        text.append(l.begin(), l.end());
    }
    return text;
}

std::unique_ptr<CEqw5Tree> LongTree(int mode)
{
    TEqwTreeSettings s = EqwEditingWindowSettings();
    s.mode = mode;
    s.entryMode = 1;
    const std::u16string text =
        mode == 1 ? LongText("  LOCAL x := x + 1; // step ", 2000) : LongText("a paragraph of a long note number ", 2000);
    auto tree = std::make_unique<CEqw5Tree>(s, text.c_str());
    tree->SetCursorOffset(static_cast<int>(text.size() / 2));
    return tree;
}

TEvent Key(int code)
{
    TEvent e;
    e.type = kEventKey;
    e.key = code;
    return e;
}

void RightThenOffset(benchmark::State &state, int mode)
{
    auto tree = LongTree(mode);
    const int start = tree->GetCursorOffset();
    const TEvent right = Key(kKeyRight);
    int n = 0;
    for (auto _ : state) {
        // Back to the middle on every 200th pass, so the cursor stays within 200 key presses of
        // its start however many iterations the library chooses. The jump itself is inside the
        // timed loop.
        if (++n % 200 == 0)
            tree->SetCursorOffset(start);
        tree->KeyEvent(right, nullptr);
        benchmark::DoNotOptimize(tree->GetCursorOffset());
    }
}

void BackspaceThenOffset(benchmark::State &state, int mode)
{
    auto tree = LongTree(mode);
    const TEvent backspace = Key(kKeyBackspace);
    for (auto _ : state) {
        // Puts in the character that the Backspace below takes out, so the text does not shrink
        // from pass to pass. The time reported covers both edits.
        tree->InsertPlainText(u"x", 1);
        tree->KeyEvent(backspace, nullptr);
        benchmark::DoNotOptimize(tree->GetCursorOffset());
    }
}

void BM_RightInAProgram(benchmark::State &state) { RightThenOffset(state, 1); }
void BM_RightInANote(benchmark::State &state) { RightThenOffset(state, 2); }
void BM_BackspaceInAProgram(benchmark::State &state) { BackspaceThenOffset(state, 1); }
void BM_BackspaceInANote(benchmark::State &state) { BackspaceThenOffset(state, 2); }

} // namespace

BENCHMARK(BM_RightInAProgram);
BENCHMARK(BM_RightInANote);
BENCHMARK(BM_BackspaceInAProgram);
BENCHMARK(BM_BackspaceInANote);
