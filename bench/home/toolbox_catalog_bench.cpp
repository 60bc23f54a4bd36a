// Catalog speed: opening the Toolbox's Catalog builds one sorted list of
// every visible built-in and every CAS command and lays out its box; the
// second benchmark measures the collection and sort alone.
#include "Tamsk/home/menus/toolbox.h"
#include "Tamsk/home/menus/toolbox_entries.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/lists/choose_box.h"

#include "bench/ui/bench_screen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times the Catalog in two ways: the whole opening of its box on a started system, and the
// gathering and sorting of its entries without the fixture or the box. The fixture selects the
// system only once it has started, and on the way out closes the menu before it deselects and
// destroys that system.
struct TCatalogBench {
    TBenchScreen screen;
    std::unique_ptr<CSystem> system;
    TCatalogBench()
    {
        const std::string root = (std::filesystem::temp_directory_path() / "toolbox_catalog_bench").string();
        std::filesystem::create_directories(root);
        SetHostFileRoot(root);
        system = std::make_unique<CSystem>();
        std::snprintf(system->folderName, sizeof system->folderName, "%s", "Calc");
        system->Start(true);
        SelectSystem(system.get());
    }
    ~TCatalogBench()
    {
        toolmenu::CloseMenu();
        SelectSystem(nullptr);
        system.reset();
    }
};

void OpenCatalog(benchmark::State &state)
{
    TCatalogBench bench;
    for (auto _ : state) {
        CChoose2 *box = toolbox::OpenCatalog();
        // Without a box the count is taken as 0.
        benchmark::DoNotOptimize(box ? box->Count() : 0);
        // Closing is part of each timed pass, so the next one opens the Catalog afresh.
        toolmenu::CloseMenu();
    }
}
BENCHMARK(OpenCatalog)->Unit(benchmark::kMicrosecond);

void SortCatalogEntries(benchmark::State &state)
{
    for (auto _ : state) {
        // Refilled in table order each pass; a list kept from the last pass would already be
        // sorted. The growth of the vector is timed as well.
        std::vector<std::uint16_t> codes;
        for (int row = 0; row < BuiltinCount; ++row)
            if (!toolbox::BuiltinHidden(row))
                codes.push_back(std::uint16_t(row));
        // A built-in is coded as its row, a CAS command as its index with kEntryCas set. EntryName
        // gets only this code, so it has to tell the two kinds apart.
        for (std::size_t c = 0; c < toolbox::CasCommands().size(); ++c)
            codes.push_back(std::uint16_t(toolbox::kEntryCas | c));
        // Stable, so entries that compare equal keep the order they were gathered in: a built-in
        // stays ahead of a CAS command of the same name.
        std::stable_sort(codes.begin(), codes.end(), [](std::uint16_t x, std::uint16_t y) {
            return toolbox::CompareMenuNames(toolbox::EntryName(x), toolbox::EntryName(y)) < 0;
        });
        benchmark::DoNotOptimize(codes.data());
    }
}
BENCHMARK(SortCatalogEntries)->Unit(benchmark::kMicrosecond);

} // namespace
