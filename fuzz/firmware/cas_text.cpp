// CAS text from outside, the two ways a calculator hands text to giac: as the
// string of the CAS built-in, and as the body of a program's function (names
// only the CAS knows reach it from there). Bytes are taken as Latin-1
// characters. Each input gets a started calculator of its own, whose folder
// lies in the target's scratch folder, made in the working folder (so that
// a crash leaves it beside the fuzzer's findings, not in the system's
// temporary folder). While giac evaluates, the guard (cas_text_guard.h)
// aborts on any file touched outside the scratch folder, the fuzzer's own
// findings aside, and any program started (the binding itself refuses to
// load modules); a watchdog aborts an evaluation that never ends, one that
// computes far past the time limit it runs under (fuzz_checks.h).
// Values are printed and written as the history writes them, a written
// value reads back to a value that writes the same again, and no calculator
// object may be left behind.
#include "fuzz/firmware/cas_text_guard.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/object_consumers.h"

#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/language/interpreter/eval_time_limit.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

using fuzz::Check;

// The CAS time limit of an evaluation. The evaluations themselves run under
// Home's limit, which the watchdog allows them (and fuzz::WatchdogGraceMs
// more) before it counts one as never ending.
constexpr int kCasLimitMs = 250;
// Longer inputs are cut.
constexpr std::size_t kTextLimit = 4096;

// Watches the evaluation under way; made with the scratch folder.
fuzz::TWorkWatchdog *g_watchdog = nullptr;

const std::filesystem::path &Scratch()
{
    static const std::filesystem::path folder = [] {
        // The scratch folder is made in the temporary folder: here, the
        // working folder. The working folder stays the fuzzer's, which
        // names its findings relative to it.
        setenv("TMPDIR", std::filesystem::current_path().c_str(), 1);
        const std::filesystem::path made = std::filesystem::canonical(fuzz::ScratchFolder("fuzz_cas_text"));
        SetHostFileRoot(made.string());
        CasTextGuardScratch(made.c_str());
        SetCasTimeLimit(kCasLimitMs);
        g_watchdog = new fuzz::TWorkWatchdog(std::max<long long>(kCasLimitMs, SystemEvalTimeLimit()),
                                             "an evaluation ends within its time limit");
        return made;
    }();
    return folder;
}

void CloseBoxes()
{
    for (int i = 0; i < 64 && g_desktop && g_desktop->Focus(); ++i) {
        auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
        if (!box)
            break;
        box->Close(0);
    }
}

// text inside a calculator string literal.
std::u16string Quoted(const std::u16string &text)
{
    std::u16string out = u"\"";
    for (char16_t c : text) {
        out += c;
        if (c == u'"')
            out += u'"';
    }
    return out + u"\"";
}

// Evaluates a line under the guard and prints its value (a reference the
// evaluation hands over).
void Evaluate(CFirmwareContext &calculator, const std::u16string &line, const char *piece)
{
    g_watchdog->Start(piece);
    CasTextGuardArm(1);
    TVexaObj *value = calculator.evaluate(line, false, false);
    CasTextGuardArm(0);
    g_watchdog->End();
    if (value) {
        // What the history does with an answer: shows it and archives it.
        std::free(ObjectToNewTextStd(value));
        fuzz::PrintCapped(value, SinkMultiLine);
        fuzz::CheckFlatRoundTrip(value, false);
        DropObjectRef(value);
    }
    CloseBoxes();
}

// The text both ways on a started calculator of its own.
void RunText(const std::u16string &text)
{
    CFirmwareContext calculator;
    calculator.select();
    std::snprintf(calculator.System()->folderName, sizeof calculator.System()->folderName, "%s", "Calc");
    calculator.System()->Start(false);

    // The CAS built-in with the text as its string.
    Evaluate(calculator, u"CAS(" + Quoted(text) + u")", "the CAS built-in's evaluation");

    // A program whose function returns the text.
    auto *program = new CProgram;
    program->Init(u"CASTEXT", true, nullptr, 0);
    const std::u16string source = u"EXPORT CASTEXT()\nBEGIN\n RETURN " + text + u";\nEND;";
    auto *owned = static_cast<char16_t *>(std::malloc(2 * (source.size() + 1)));
    Check(owned != nullptr, "memory for the program text");
    std::memcpy(owned, source.c_str(), 2 * (source.size() + 1));
    g_watchdog->Start("the program's compilation");
    CasTextGuardArm(1);
    const bool compiled = program->SetText(owned, true, false);
    CasTextGuardArm(0);
    g_watchdog->End();
    CloseBoxes();
    if (calculator.System()->AddProgram(program)) {
        if (compiled)
            Evaluate(calculator, u"CASTEXT()", "the program's evaluation");
    } else {
        delete program;
    }
    calculator.detach();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // What the first calculators make once and keep (caches of names and
    // values met for the first time) is made before counting.
    static const bool warm = [] {
        Scratch();
        for (const std::string_view text : {"1", "x+1", "[1,2]", "factor(x^2-1)", "limit(sin(x)/x,x,0)"}) {
            g_watchdog->Input(reinterpret_cast<const std::uint8_t *>(text.data()), text.size());
            RunText(std::u16string(text.begin(), text.end()));
        }
        return true;
    }();
    (void)warm;
    g_watchdog->Input(data, size);
    std::u16string text;
    for (std::size_t i = 0; i < size && i < kTextLimit; ++i)
        text += static_cast<char16_t>(data[i]);
    const int live = ObjRegistryLiveCount();
    RunText(text);
    Check(ObjRegistryLiveCount() == live, "no calculator object is left behind");
    return 0;
}
