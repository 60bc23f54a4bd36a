// Feeds an exam configuration file and testmode.settings to a started
// calculator. Input: a 16-bit little-endian length, that many bytes as the
// configuration file, the rest as testmode.settings. Every configuration
// read has its texts ended within their fields, is found by its name,
// builds a feature tree whose marks, once applied, give a tree of the same
// marks, and writes a record that
// reads back the same. The exam state read at start ends in the past or
// within the longest exam; while it runs, every app starts and Home shows
// under it, and the state written reads and writes again unchanged.
#include "Tamsk/home/exam/exam_screens.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/exam/exam_mode.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/lists/tree_control.h"
#include "fuzz/started_calculator.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using fuzz::Check;

bool Ends(const char16_t (&text)[32]) { return std::find(std::begin(text), std::end(text), u'\0') != std::end(text); }

void CheckConfigurations(CFirmwareContext &calculator, CSystem &system)
{
    for (int i = 0; const ExamConfig *config = system.GetExamMode(i); ++i) {
        Check(Ends(config->name) && Ends(config->password), "a configuration's texts end within their fields");
        Check(calculator.findExamMode(config->name) != nullptr, "a configuration is found by its name");
        // The tree shows a container's mark from its children, so the bits
        // it gives back are those of its first application from then on.
        std::unique_ptr<TTreeNode> tree(ExamUi::BuildFeatureTree(*config));
        ExamConfig applied = *config;
        ExamUi::ApplyFeatureTree(tree.get(), applied);
        std::unique_ptr<TTreeNode> rebuilt(ExamUi::BuildFeatureTree(applied));
        ExamConfig reapplied = applied;
        ExamUi::ApplyFeatureTree(rebuilt.get(), reapplied);
        Check(std::memcmp(applied.features, reapplied.features, ExamFeatureBytes) == 0,
              "the feature tree gives back the bits it was built from");
        std::uint8_t once[ExamConfigBytes], twice[ExamConfigBytes];
        config->WriteBytes(once);
        ExamConfig again;
        again.Init(u"");
        again.ReadBytes(once, sizeof once);
        again.WriteBytes(twice);
        Check(std::memcmp(once, twice, ExamConfigBytes) == 0, "a configuration written reads back the same");
        TExamState state;
        Check(ExamUi::SetExamState(state, *config), "an inactive state takes a configuration");
        Check(Ends(state.password), "the state's password ends");
    }
}

std::vector<std::uint8_t> StateFile()
{
    std::ifstream in(HostFilePath(FileKindSystem, ExamStateFileName), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void RunUnderExam(CSystem &system)
{
    system.examState = TExamState{};
    system.LoadExamState();
    fuzz::SettleCalculator(system);
    if (!system.examState.active)
        return;
    const std::int64_t left = system.examState.endTime - GetUnixTime();
    Check(left > 0 && left <= ExamLongestSeconds, "a running exam ends within the longest exam");
    Check(Ends(system.examState.password) && Ends(system.examState.peerName), "the state's texts end");
    (void)ExamLightPattern(system);
    fuzz::PaintEveryApp(system, static_cast<int>(system.settings.appCount));
    Check(system.WriteExamState(), "the exam state writes");
    const std::vector<std::uint8_t> written = StateFile();
    TExamState read;
    Check(read.ReadBytes(written.data(), written.size()), "the state written reads back");
    std::uint8_t again[ExamStateBytes];
    read.WriteBytes(again);
    Check(written.size() == ExamStateBytes && std::memcmp(again, written.data(), ExamStateBytes) == 0,
          "the state written reads and writes again unchanged");
    system.EndExamMode();
    fuzz::SettleCalculator(system);
    Check(!system.examState.active, "the exam ends");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2 || size > 8192)
        return 0;
    CFirmwareContext &calculator = fuzz::StartedCalculator("fuzz_exam_files");
    CSystem &system = *calculator.System();
    const std::size_t length = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
    const std::uint8_t *config = data + 2, *state = config + length;
    // The configuration is the folder's only one.
    for (const auto &entry : std::filesystem::directory_iterator(fuzz::CalculatorFolder()))
        if (entry.path().extension() == std::filesystem::path(HostFilePath(FileKindExamMode, u"Fuzzed")).extension())
            std::filesystem::remove(entry.path());
    fuzz::WriteBytesTo(HostFilePath(FileKindExamMode, u"Fuzzed"), config, length);
    system.LoadExamModes();
    CheckConfigurations(calculator, system);
    fuzz::WriteBytesTo(HostFilePath(FileKindSystem, ExamStateFileName), state, size - 2 - length);
    RunUnderExam(system);
    return 0;
}
