// The start of Linkdesk as its user waits for it, beside the start of an
// empty Qt main window of the same size on the same display: from the
// process's start (libraries, fonts, firmware, settings, content folders,
// device layer) until its window shows drawn on the screen, and until a
// simulated calculator with sample content that is already waiting has
// answered and has its own entry, named and with its groups, in the
// content tree. Each row starts the programs as processes, each in a
// private home, kRuns times after one start that warms the caches, and
// reports the median; the Linkdesk row times the empty window in turns
// with it and reports the ratio of the medians.
//
// Needs an X display: scripts/bench.sh runs it under xvfb-run -a when
// DISPLAY is unset. Under a desktop session the window manager and
// compositor add their own time.
#include "bench/startup/started_program.h"
#include "bench/startup/window_watch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRuns = 9;
constexpr auto kStartLimit = std::chrono::minutes(2);
constexpr char kEmptyWindow[] = LINKDESK_STARTUP_EMPTY_WINDOW;
constexpr char kLinkdesk[] = LINKDESK_STARTUP_LINKDESK;
constexpr char kSimcalc[] = LINKDESK_STARTUP_SIMCALC;

using TClock = CWindowWatch::TClock;

double Milliseconds(TClock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Waits, up to the limit, until the test holds; false when it never did.
template <typename Test> bool Within(std::chrono::seconds limit, Test test)
{
    const auto end = TClock::now() + limit;
    while (!test()) {
        if (TClock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// One connection to the display for the whole program: an X server that
// is not told -noreset resets when its last client leaves, and a row that
// connected while it reset could not reach it.
CWindowWatch &Watch()
{
    static CWindowWatch watch;
    return watch;
}

struct TStart {
    double mappedMs = 0;
    double drawnMs = 0;
    double listedMs = 0;
};

// One start of the program until its window is drawn and, when asked,
// until a calculator is listed; then the program is stopped and its window
// awaited gone. Empty on success, else what went wrong.
std::string TimeStart(const char *program, const CPrivateHome &home, CWindowWatch &watch, bool untilListed,
                      TStart &start)
{
    if (!watch.Problem().empty())
        return watch.Problem();
    watch.Remember();
    const TClock::time_point started = TClock::now();
    CStartedProgram child(program, {}, home.Environment(), home.Path() + "/program.log");
    if (!child.Started())
        return std::string("cannot start ") + program;
    watch.Follow(child.Pid());
    bool listed = false;
    TClock::time_point listedAt;
    while (!watch.Drawn() || (untilListed && !listed)) {
        if (!watch.Problem().empty())
            return watch.Problem();
        if (child.Ended())
            return std::string(program) + " ended early (its output: " + home.Path() + "/program.log)";
        if (TClock::now() - started > kStartLimit)
            return std::string(program) + (watch.Drawn() ? " listed no calculator" : " showed no window") +
                   " within two minutes";
        watch.Poll(1);
        if (untilListed && !listed && home.CalculatorListed()) {
            listed = true;
            listedAt = TClock::now();
        }
    }
    start.mappedMs = Milliseconds(watch.MappedAt() - started);
    start.drawnMs = Milliseconds(watch.DrawnAt() - started);
    start.listedMs = untilListed ? Milliseconds(listedAt - started) : 0;
    child.Stop();
    // The next start compares with a screen without this window.
    const auto gone = TClock::now() + std::chrono::seconds(30);
    while (!watch.Gone() && watch.Problem().empty() && TClock::now() < gone)
        watch.Poll(10);
    return std::string();
}

void Report(benchmark::State &state, const std::vector<TStart> &starts, double TStart::*measured)
{
    std::vector<double> times, mapped;
    for (const TStart &start : starts) {
        times.push_back(start.*measured);
        mapped.push_back(start.mappedMs);
    }
    state.SetIterationTime(Median(times) / 1000);
    state.counters["runs"] = double(times.size());
    state.counters["min_ms"] = *std::min_element(times.begin(), times.end());
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["mapped_ms"] = Median(mapped);
}

// The reference: QApplication and a QMainWindow of Linkdesk's first size
// and place, shown.
void BM_EmptyQtWindowShown(benchmark::State &state)
{
    CWindowWatch &watch = Watch();
    CPrivateHome home;
    for (auto _ : state) {
        std::vector<TStart> starts;
        for (int run = 0; run <= kRuns; ++run) {
            TStart start;
            if (const std::string error = TimeStart(kEmptyWindow, home, watch, false, start); !error.empty()) {
                state.SkipWithError(error.c_str());
                return;
            }
            if (run > 0)
                starts.push_back(start);
        }
        Report(state, starts, &TStart::drawnMs);
    }
}

// Linkdesk, started as a user starts it again, its window shown; the empty
// window in turns with it for the ratio (empty_ms, ratio).
void BM_LinkdeskWindowShown(benchmark::State &state)
{
    CWindowWatch &watch = Watch();
    CPrivateHome home;
    CPrivateHome emptyHome;
    for (auto _ : state) {
        std::vector<TStart> starts;
        std::vector<double> empty;
        for (int run = 0; run <= kRuns; ++run) {
            TStart start, reference;
            std::string error = TimeStart(kEmptyWindow, emptyHome, watch, false, reference);
            if (error.empty())
                error = TimeStart(kLinkdesk, home, watch, false, start);
            if (!error.empty()) {
                state.SkipWithError(error.c_str());
                return;
            }
            if (run > 0) {
                starts.push_back(start);
                empty.push_back(reference.drawnMs);
            }
        }
        Report(state, starts, &TStart::drawnMs);
        std::vector<double> drawn;
        for (const TStart &start : starts)
            drawn.push_back(start.drawnMs);
        state.counters["empty_ms"] = Median(empty);
        state.counters["ratio"] = Median(empty) > 0 ? Median(drawn) / Median(empty) : 0;
    }
}

// Linkdesk started while a simulated calculator with sample content
// waits: until the calculator has its entry in the content tree (its
// folder is made when its answer names it); shown_ms is the window.
void BM_LinkdeskCalculatorListed(benchmark::State &state)
{
    CWindowWatch &watch = Watch();
    CPrivateHome home;
    const std::string calculatorLog = home.Path() + "/simcalc.log";
    CStartedProgram calculator(kSimcalc, {"--sample"}, home.Environment(), calculatorLog);
    if (!Within(std::chrono::seconds(120), [&] { return CountInFile(calculatorLog, "waits for Linkdesk") > 0; })) {
        state.SkipWithError(("the simulated calculator did not start (its output: " + calculatorLog + ")").c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<TStart> starts;
        for (int run = 0; run <= kRuns; ++run) {
            home.ForgetCalculators();
            TStart start;
            if (const std::string error = TimeStart(kLinkdesk, home, watch, true, start); !error.empty()) {
                state.SkipWithError(error.c_str());
                return;
            }
            // The calculator takes the next start only once it saw this one go.
            if (!Within(std::chrono::seconds(60), [&] { return CountInFile(calculatorLog, "Linkdesk left") > run; })) {
                state.SkipWithError("the simulated calculator did not see Linkdesk go");
                return;
            }
            if (run > 0)
                starts.push_back(start);
        }
        Report(state, starts, &TStart::listedMs);
        std::vector<double> drawn;
        for (const TStart &start : starts)
            drawn.push_back(start.drawnMs);
        state.counters["shown_ms"] = Median(drawn);
    }
}

} // namespace

BENCHMARK(BM_EmptyQtWindowShown)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkdeskWindowShown)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkdeskCalculatorListed)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
