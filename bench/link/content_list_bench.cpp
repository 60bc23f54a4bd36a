// The calculator's answer to a content list request for a calculator that
// holds n items (half programs, half notes), its sends taken by link ends
// that only count the bytes: the list as the firmware makes it, and beside
// it the programs and notes alone, each sent on its own and found by its
// name (the rule the list was first made by), as a PC that asks for each
// object by its name has them sent. Items per second of either should not
// fall as n grows: finding an object by its name takes no search of the
// list.
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/link/link_ends.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/event_queue.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::size_t &BytesSent()
{
    static std::size_t bytes = 0;
    return bytes;
}

std::u16string Numbered(const char *prefix, int n)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%d", prefix, n);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

char16_t *Owned(const std::u16string &text)
{
    auto *owned = static_cast<char16_t *>(std::malloc(2 * (text.size() + 1)));
    std::char_traits<char16_t>::copy(owned, text.c_str(), text.size() + 1);
    return owned;
}

// A calculator holding count items in a folder of its own.
class CHoldingCalculator {
public:
    explicit CHoldingCalculator(int count)
    {
        m_root = (std::filesystem::temp_directory_path() / ("content_list_bench_" + std::to_string(count))).string();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        Enter();
        std::snprintf(System().folderName, sizeof System().folderName, "%s", "Calc");
        System().Start(false);
        System().SaveAll();
        for (int i = 0; i < count; ++i) {
            if (i % 2 == 0) {
                const std::u16string text = u"A note of a few words, as a class keeps them.";
                System().AddNote(Numbered("Note", i).c_str(), Owned(text), static_cast<std::uint32_t>(2 * text.size()),
                                 false);
                continue;
            }
            auto *program = new CProgram;
            program->Init(Numbered("Prog", i).c_str(), true, nullptr, 0);
            if (System().AddProgram(program))
                program->SetText(Owned(u"EXPORT P()\nBEGIN\n  RETURN 6*7;\nEND;"), true, false);
        }
        Leave();
    }
    ~CHoldingCalculator()
    {
        Enter();
        m_context.reset();
        Leave();
        std::filesystem::remove_all(m_root);
    }

    // The bytes sent by one answer.
    std::size_t List(bool oneByOne)
    {
        Enter();
        BytesSent() = 0;
        if (oneByOne)
            SendOneByOne();
        else
            LinkSendAllContent();
        Leave();
        return BytesSent();
    }

private:
    CSystem &System() { return *m_context->System(); }
    void Enter()
    {
        SetHostFileRoot(m_root);
        g_eventQueue = &m_queue;
        if (!m_context)
            m_context = std::make_unique<CFirmwareContext>();
        m_context->select();
        TLinkEnds ends;
        ends.connected = [] { return true; };
        ends.dataPending = [] { return 0; };
        ends.send = [](const std::uint8_t *, std::uint32_t size, int, int) {
            BytesSent() += size;
            return size;
        };
        ends.receive = [](std::uint8_t *, std::uint32_t) -> std::uint32_t { return 0; };
        SetLinkEnds(ends);
    }
    void Leave()
    {
        ResetLinkEnds();
        if (m_context)
            m_context->detach();
        g_eventQueue = nullptr;
        SetHostFileRoot(".");
    }
    // The programs and notes each sent alone, found by name.
    void SendOneByOne()
    {
        std::vector<std::u16string> names;
        for (int i = 0; i < System().programCount; ++i)
            names.emplace_back(System().programs[i]->GetName());
        for (const std::u16string &name : names)
            LinkSendObject(name.c_str(), 6, LinkObjectTimeoutMs, 0, false);
        names.clear();
        for (int i = 0; i < System().noteCount; ++i)
            names.emplace_back(System().notes[i].name);
        for (const std::u16string &name : names)
            LinkSendObject(name.c_str(), 5, LinkObjectTimeoutMs, 0, false);
    }

    std::string m_root;
    TEventQueue m_queue;
    std::unique_ptr<CFirmwareContext> m_context;
};

CHoldingCalculator &Holding(int count)
{
    static std::map<int, std::unique_ptr<CHoldingCalculator>> made;
    std::unique_ptr<CHoldingCalculator> &calculator = made[count];
    if (!calculator)
        calculator = std::make_unique<CHoldingCalculator>(count);
    return *calculator;
}

void Answer(benchmark::State &state, bool oneByOne)
{
    const int count = static_cast<int>(state.range(0));
    CHoldingCalculator &calculator = Holding(count);
    std::size_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = calculator.List(oneByOne));
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["answer_bytes"] = static_cast<double>(bytes);
}

void BM_ContentList(benchmark::State &state) { Answer(state, false); }
void BM_EachObjectFoundByName(benchmark::State &state) { Answer(state, true); }

} // namespace

BENCHMARK(BM_ContentList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EachObjectFoundByName)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
