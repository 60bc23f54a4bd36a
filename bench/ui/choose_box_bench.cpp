// Choose box repaint speed: a full-screen titled list of 200 rows scrolled
// into its middle, and a centred grid of 16 cells.
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"

#include "bench/ui/bench_screen.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Holds every layer a choose box reads: list.sub.items points at the array in pointers, its
// entries point at rows, and the row texts come from names. The object has to stay in place and
// outlive the box built on it.
struct TBenchList {
    std::vector<std::u16string> names;
    std::vector<TChooseItem> rows;
    std::vector<const TChooseItem *> pointers;
    TChooseItem list;

    // The row text callback captures nothing, so it finds the names through this pointer. The list
    // constructed last is the one it reads.
    static inline TBenchList *current = nullptr;

    TBenchList(int n, int kind, std::uint32_t extra)
    {
        current = this;
        for (int i = 0; i < n; ++i)
            names.push_back(u"Entry number " + std::u16string(1, char16_t(u'A' + i % 26)));
        // Sized once, before any address is taken: growing rows later could move them and leave
        // pointers dangling.
        rows.resize(std::size_t(n));
        for (TChooseItem &row : rows) {
            row.word = ChooseWord(kind == kChooseGrid ? kChooseGridCell : kChooseTextEntry, 0);
            row.sub.text = [](CChoose2 *, int i) { return current->names[std::size_t(i)].c_str(); };
            pointers.push_back(&row);
        }
        list.word = ChooseWord(kind, 0, extra);
        list.sub.items = pointers.data();
        list.count = n;
        list.ownText = [](CChoose2 *, int) -> const char16_t * { return u"Catalog"; };
        if (kind == kChooseGrid) {
            // 4 x 4 cells hold the 16 entries the grid benchmark passes, and at 60 x 40 they cover
            // 240 x 160 of the 320 x 240 screen.
            list.columns = list.rows = 4;
            list.cellWidth = 60;
            list.cellHeight = 40;
        }
    }
};

void BM_ChooseFullScreenListRepaint(benchmark::State &state)
{
    TBenchScreen screen;
    TBenchList rows(200, kChooseList, choose_word::kTitle);
    auto *box = NewChooseBox<CChoose2Fullscreen>(&screen.desktop, &rows.list, nullptr, 100,
                                                 nullptr, 0u);
    for (auto _ : state)
        box->Paint();
    // The box goes first, while the rows and the desktop it was built on still exist.
    delete box;
}
BENCHMARK(BM_ChooseFullScreenListRepaint);

void BM_ChooseGridRepaint(benchmark::State &state)
{
    TBenchScreen screen;
    TBenchList cells(16, kChooseGrid, 0);
    auto *box = NewChooseBox<CChoose2Grid>(&screen.desktop, &cells.list, nullptr, 5, nullptr, 0u);
    for (auto _ : state)
        box->Paint();
    delete box;
}
BENCHMARK(BM_ChooseGridRepaint);

} // namespace
