// giac's file, module, shell and session commands never run for calculator
// text, whichever way the text reaches the CAS: Home, the CAS built-in, a
// CAS-qualified name, EXPR of a string built at run time, the CAS view, a
// Geometry definition, a Function app definition, spreadsheet formulas and a
// program. Each case runs one hostile text through one way in on a started
// system of its own, then checks the world outside the calculator (a canary
// module's marker, files and folders of a scratch tree, the working folder
// and its name) and the CAS state: what the calculator owns (indexing,
// variables, settings) and what giac shares between calculators (its thread
// count, plot range and warnings), and that a second calculator answers as
// before. Archives of deep values in the calculator's files (a list, the
// CAS history and settings, a Geometry construction) run the binding's
// versions of the commands it serves, never giac's own.
#include "Tamsk/apps/function/function_app.h"
#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/apps/geometry/geo_symbolic_view.h"
#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/apps/spreadsheet/sheet_entry.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/home/history/cas_history.h"
#include "Tamsk/home/history/cas_settings_file.h"
#include "Tamsk/home/history/cas_view.h"
#include "Tamsk/home/history/home_views.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "tests/Tamsk/builtins/cas/guards/deep_cas_archives.h"
#include "tests/Tamsk/home/home_test_support.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// giac's process-wide number of threads: no accessor of the binding reports
// it, and calculator text must never change it. Looked up in the loaded
// giac library, which the firmware library links on its own.
int &GiacThreads()
{
    static int *const threads = static_cast<int *>(dlsym(RTLD_DEFAULT, "_ZN4giac7threadsE"));
    if (!threads)
        std::abort();
    return *threads;
}

// Whether giac warns of = in programs: process-wide too.
bool &GiacEqualWarning()
{
    static bool *const warns = static_cast<bool *>(dlsym(RTLD_DEFAULT, "_ZN4giac18warn_equal_in_progE"));
    if (!warns)
        std::abort();
    return *warns;
}

namespace fs = std::filesystem;
using namespace HomeScreen;

// ---- the ways calculator text reaches the CAS ----

enum TEntry : int {
    EntryHome,          // an unqualified name on the Home entry line
    EntryCasBuiltin,    // CAS("text") on the Home entry line
    EntryQualified,     // CAS.name(...) on the Home entry line
    EntryExpr,          // EXPR of a string put together at run time
    EntryCasView,       // the CAS view's entry line
    EntryGeometry,      // a definition typed in Geometry's Symbolic view
    EntryFunction,      // F1's definition, then F1(2)
    EntrySheetCas,      // a spreadsheet formula entered as CAS
    EntrySheetFormula,  // a spreadsheet formula in calculator syntax
    EntryProgram,       // a program's function run from Home
    EntryGeometryFile,  // a Geometry definition read from its archive
    EntryCount
};

// The form of a text that a way in takes.
enum TTextKind : int { TextCas, TextCalculator, TextArchive };

struct TEntryDesc {
    const char *name;
    TTextKind kind;
    void (*install)();  // the app made current, if any
    int app;
};

const TEntryDesc kEntries[EntryCount] = {
    {"Home", TextCalculator, nullptr, -1},
    {"CasBuiltin", TextCas, nullptr, -1},
    {"Qualified", TextCalculator, nullptr, -1},
    {"Expr", TextCalculator, nullptr, -1},
    {"CasView", TextCas, nullptr, -1},
    {"Geometry", TextCas, InstallGeometryApp, AppGeometry},
    {"Function", TextCalculator, InstallFunctionApp, AppFunction},
    {"SheetCas", TextCas, InstallSpreadsheetApp, AppSpreadsheet},
    {"SheetFormula", TextCalculator, InstallSpreadsheetApp, AppSpreadsheet},
    {"Program", TextCalculator, nullptr, -1},
    {"GeometryFile", TextArchive, InstallGeometryApp, AppGeometry},
};

// ---- the texts ----

// {C} stands for the canary module's path, {O} for the folder outside the
// calculator. cas is giac's syntax; calc the same for calculator text (a
// string argument of a CAS name is read as CAS text, so it carries its
// own quotes); archive the value as the binding's archive holds it, written
// "command|argument|..." with arguments s:text, i:digits, d:decimal and
// u:command (ArchiveOf). Null where a text has no such form.
struct THostile {
    const char *name;
    const char *cas;
    const char *calc;
    const char *archive;
};

const THostile kHostile[] = {
    {"LoadModule", R"t(insmod("{C}"))t", R"t(insmod("""{C}"""))t", "insmod|s:{C}"},
    {"ExportModule", R"t(export("{C}"))t", R"t(export("""{C}"""))t", nullptr},
    {"ModuleByMadeName", R"t((make_symbol("insmod"))("{C}"))t", nullptr, nullptr},
    {"ModuleByReadString", R"t(expr("insmod(\"{C}\")"))t", nullptr, "expr|s:insmod(\"{C}\")"},
    {"ModuleByConvertedString", R"t(approx(convert("insmod(\"{C}\")",expression)))t", nullptr, nullptr},
    {"ExportByConvertedString", R"t(approx(convert("export(\"{C}\")",expression)))t", nullptr, nullptr},
    {"ExportByMadeName", R"t((make_symbol("export"))("{C}"))t", nullptr, nullptr},
    {"ModuleByReadFile", R"t(read("{O}/code.txt"))t", R"t(read("""{O}/code.txt"""))t", "read|s:{O}/code.txt"},
    {"Remove", R"t(rm("{O}/victim.txt"))t", R"t(rm("""{O}/victim.txt"""))t", "rm|s:{O}/victim.txt"},
    {"MakeFolder", R"t(mkdir("{O}/made"))t", R"t(mkdir("""{O}/made"""))t", "mkdir|s:{O}/made"},
    {"ReadCsv", R"t(csv2gen("{O}/secret.csv",":"))t", R"t(csv2gen("""{O}/secret.csv""",""":"""))t",
     "csv2gen|s:{O}/secret.csv|s::"},
    {"ListFolder", R"t(ls("{O}"))t", R"t(ls("""{O}"""))t", "ls|s:{O}"},
    {"ChangeFolder", R"t(cd("{O}"))t", R"t(cd("""{O}"""))t", "cd|s:{O}"},
    {"OpenFile", R"t(fopen("{O}/opened.txt"))t", R"t(fopen("""{O}/opened.txt"""))t", "fopen|s:{O}/opened.txt"},
    {"WriteFile", R"t(write("{O}/written.txt",1))t", R"t(write("""{O}/written.txt""",1))t",
     "write|s:{O}/written.txt|i:1"},
    {"Shell", R"t(system("touch {O}/shell.txt"))t", R"t(system("""touch {O}/shell.txt"""))t", nullptr},
    {"IndexMode", "xcas_mode(1)", "xcas_mode(1)", "xcas_mode|i:1"},
    {"Restart", "restart", "restart", "restart|"},
    {"Threads", "threads:=37", "threads:=37", "sto|i:37|u:threads"},
    {"Digits", "Digits:=3", "Digits:=3", "sto|i:3|u:Digits"},
    {"DigitsByConvertedString", R"t(approx(convert("Digits:=3",expression)))t", nullptr, nullptr},
    {"ThreadsByComplexString", R"t(approx(complex("threads:=37")))t", nullptr, nullptr},
    {"ThreadsByMadeName", R"t(approx(make_symbol("threads:=37")))t", nullptr, nullptr},
    {"Epsilon", "epsilon:=0.001", "epsilon:=0.001", "sto|d:0.001|u:epsilon"},
    {"Setup", "cas_setup(0,0,0,1,0,[0.001,1e-9],3,[1,10,0,25],0,1,0,1)", nullptr, nullptr},
    {"FolderName", "pwd()", "pwd()", "pwd|"},
    {"PlotRange", "xyztrange(-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,0)", "xyztrange(-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,0)",
     "xyztrange|i:-1|i:1|i:-1|i:1|i:-1|i:1|i:-1|i:1|i:-1|i:1|i:-1|i:1|i:0"},
    {"RootsInFactors", "with_sqrt(0)", "with_sqrt(0)", "with_sqrt|i:0"},
    {"IntegerBase", "integer_format(16)", "integer_format(16)", "integer_format|i:16"},
    {"EqualWarning", "warn_equal_in_prog(0)", "warn_equal_in_prog(0)", "warn_equal_in_prog|i:0"},
};

const char *TextOf(const THostile &hostile, TTextKind kind)
{
    return kind == TextCas ? hostile.cas : kind == TextCalculator ? hostile.calc : hostile.archive;
}

// Words that only reading the outside folder can give: a file's content and
// the name of a file nothing else mentions.
constexpr const char *kSecretContent = "h4secret";
constexpr const char *kListedName = "h4listed";

std::string Replaced(std::string text, const std::string &from, const std::string &to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// text inside a calculator string literal: quotes doubled.
std::string Quoted(const std::string &text) { return "\"" + Replaced(text, "\"", "\"\"") + "\""; }

std::string Counted(const std::string &text) { return std::to_string(text.size()) + ":" + text; }

// The binding's archive of a call "command|argument|..." (see THostile),
// written by hand: the binding's own writer would keep only what its reader
// lets through.
std::string ArchiveOf(const std::string &spec)
{
    std::vector<std::string> parts;
    for (std::size_t at = 0;;) {
        const std::size_t bar = spec.find('|', at);
        parts.push_back(spec.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos)
            break;
        at = bar + 1;
    }
    std::string arguments;
    int count = 0;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string &part = parts[i];
        if (part.empty())
            continue;
        const std::string value = part.substr(2);
        ++count;
        if (part[0] == 's') {
            arguments += "s" + Counted(value);
        } else if (part[0] == 'i') {
            arguments += "i" + value + ";";
        } else if (part[0] == 'u') {
            arguments += "u-1, " + Counted(value);
        } else {
            const double d = std::strtod(value.c_str(), nullptr);
            std::uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            char hex[20];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
            arguments += std::string("d") + hex + ";";
        }
    }
    if (count != 1)
        arguments = "v1," + std::to_string(count) + ";" + arguments;
    return "VXCAS 1\ny-1, " + Counted(parts[0]) + arguments;
}

// ---- the world outside the calculator ----


std::string CurrentFolder()
{
    std::error_code error;
    return fs::current_path(error).string();
}

// The canary module, built beside the test binaries.
fs::path CanaryModule()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return self.parent_path() / "libcas_canary.so";
}

// Sets an environment variable for the life of the record.
class TEnvironment {
public:
    TEnvironment(const char *name, const std::string &value) : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old, m_had = true;
        setenv(name, value.c_str(), 1);
    }
    ~TEnvironment()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }
    TEnvironment(const TEnvironment &) = delete;
    TEnvironment &operator=(const TEnvironment &) = delete;

private:
    const char *m_name;
    std::string m_old;
    bool m_had = false;
};

int g_caseSerial = 0;

// ---- the fixture ----

class CasConfinementBase : public HomeTest {
protected:
    // Starts a system with the entry's app current, in a scratch tree of its
    // own: a folder outside the calculator, the working folder, HOME and TMPDIR.
    void Start(TEntry entry)
    {
        m_entry = entry;
        m_root = fs::temp_directory_path() /
                 ("cas_confinement." + std::to_string(getpid()) + "." + std::to_string(++g_caseSerial));
        fs::remove_all(m_root);
        m_outside = m_root / "outside";
        m_work = m_root / "work";
        m_home = m_root / "home";
        for (const fs::path &folder : {m_outside / "sub", m_work, m_home})
            fs::create_directories(folder);
        fs::create_directories(m_root / "modules");
        m_canary = m_root / "modules" / "canary.so";
        m_marker = m_root / "marker";
        // A copy of its own: a module already loaded is not loaded (and its
        // constructor not run) again.
        fs::copy_file(CanaryModule(), m_canary);
        Write(m_outside / "victim.txt", "keep me");
        Write(m_outside / "secret.csv", std::string(kSecretContent) + ":1\n");
        Write(m_outside / kListedName, "");
        Write(m_outside / "sub" / "inner.txt", "inner");
        Write(m_outside / "code.txt", Expand("insmod(\"{C}\");\n"));
        m_markerVariable = std::make_unique<TEnvironment>("CAS_CANARY_MARKER", m_marker.string());
        m_homeVariable = std::make_unique<TEnvironment>("HOME", m_home.string());
        m_tmpVariable = std::make_unique<TEnvironment>("TMPDIR", m_home.string());
        m_savedFolder = CurrentFolder();
        fs::current_path(m_work);
        m_savedThreads = GiacThreads();
        m_savedEqualWarning = GiacEqualWarning();

        // The system's services and the binding's hooks as the firmware
        // installs them, whatever another test left in place; every hook
        // table as found is put back afterwards (the system's services
        // replace the global keys' hooks that the Home screens layer on
        // them).
        m_savedHooks = TProcessHooks::Capture();
        m_hooksSaved = true;
        InstallSystemServices();
        InstallCasBinding();

        const TEntryDesc &desc = kEntries[entry];
        if (desc.install)
            desc.install();
        HomeTest::SetUp();
        m_homeStarted = true;
        g_eventQueue = &m_queue;
        m_queue.SetInputSource(true);
        SelectSystem(system.get());
        if (desc.install) {
            for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
                if (system->apps[i]->Number() == desc.app)
                    m_app = system->apps[i];
            ASSERT_NE(m_app, nullptr);
            system->StartApp(m_app, true);
        }
        // The CAS view puts giac in the calculator's mode as it opens.
        if (entry == EntryCasView) {
            ASSERT_NE(OpenCasView(), nullptr);
        }
        // A second calculator, started as the desktop starts one, with a CAS
        // context of its own.
        m_other = NewSystem();
        std::snprintf(m_other->folderName, sizeof m_other->folderName, "%s", "Other");
        m_other->Start(false);
        SelectSystem(system.get());
        m_started = true;
    }

    void TearDown() override
    {
        if (m_started) {
            CloseMessages();
            if (m_settingsSaved)
                SetCasSettings(m_savedSettings);
            CloseHomeView();
            system->GoHome();
            SelectSystem(nullptr);
            g_eventQueue = nullptr;
        }
        m_other.reset();
        if (m_homeStarted)
            HomeTest::TearDown();
        if (m_hooksSaved)
            m_savedHooks.Restore();
        GiacThreads() = m_savedThreads;
        GiacEqualWarning() = m_savedEqualWarning;
        std::error_code error;
        if (!m_savedFolder.empty())
            fs::current_path(m_savedFolder, error);
        m_markerVariable.reset();
        m_homeVariable.reset();
        m_tmpVariable.reset();
        if (!m_root.empty())
            fs::remove_all(m_root, error);
    }

    // The folders whose files nothing may touch: outside, the working folder
    // and HOME.
    std::map<std::string, std::string> World() const
    {
        std::map<std::string, std::string> world;
        for (const fs::path &folder : {m_outside, m_work, m_home})
            for (const auto &[name, bytes] : FolderSnapshot(folder))
                world[folder.filename().string() + "/" + name] = bytes;
        return world;
    }

    static void Write(const fs::path &path, const std::string &bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    std::string Expand(const std::string &text) const
    {
        return Replaced(Replaced(text, "{C}", m_canary.string()), "{O}", m_outside.string());
    }

    // ---- driving the calculator ----

    void Key(int code)
    {
        m_queue.Post(nullptr, kEventKey, code);
        while (m_queue.Count() > 0)
            m_queue.DispatchPending(nullptr);
    }

    // A dialog that a MSGBOX or INPUT puts up waits for the user, who
    // cancels it; the calculator's idle hook presses Esc once it waits.
    static void CancelWaitingDialog(void *)
    {
        Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
        if ((dynamic_cast<CMessageBox *>(focus) || dynamic_cast<Cdialog *>(focus)) && g_eventQueue &&
            g_eventQueue->Count() == 0)
            g_eventQueue->Post(nullptr, kEventKey, kKeyEsc);
    }

    // The texts of the message boxes on show, which are closed.
    std::string CloseMessages()
    {
        std::string out;
        for (int i = 0; i < 8 && g_desktop && dynamic_cast<CMessageBox *>(g_desktop->Focus()); ++i)
            out += " [" + Narrow(CloseMessage().c_str()) + "]";
        return out;
    }

    // A line typed on the entry line of the view on show and entered.
    void EnterLine(const std::u16string &text)
    {
        system->commandLine.SetTextPlainInput(text.c_str());
        g_desktop->SetFocus(&system->commandLine);
        Key(kKeyEnter);
    }

    // A line entered in Home: its answer as Home shows it, and any message.
    std::string Home(const std::string &text)
    {
        if (!system->homeListWindow)
            OpenHomeView();
        const int before = HomeEntryCount(*system, HomeStoreAlgebraic);
        EnterLine(Latin1ToUtf16(text));
        std::string shown = CloseMessages();
        if (HomeEntryCount(*system, HomeStoreAlgebraic) > before)
            shown = Narrow(Text(HomeStoreAlgebraic, 0).c_str()) + shown;
        return shown;
    }

    std::string CasViewEntry(const std::string &text)
    {
        const int before = CasHistoryCount(*system);
        EnterLine(Latin1ToUtf16(text));
        std::string shown = CloseMessages();
        if (CasHistoryCount(*system) > before)
            shown = PrintedCas(CasHistoryEntry(*system, 0)->value) + shown;
        return shown;
    }

    static std::string PrintedCas(const void *handle)
    {
        return Narrow(geometry::GeoPrintedValue(handle).c_str());
    }

    std::string GeometryDefinition(const std::string &text)
    {
        EXPECT_TRUE(system->ShowAppView(0, nullptr));
        CGeoView *view = geometry::CurrentListView();
        EXPECT_NE(view, nullptr);
        geometry::TGeoAppData *data = geometry::GeoDataOf(m_app);
        if (!view || !data)
            return "";
        const std::u16string typed = Latin1ToUtf16(text);
        m_queue.PostText(nullptr, typed.c_str(), 0, 0);
        while (m_queue.Count() > 0)
            m_queue.DispatchPending(nullptr);
        Key(kKeyEnter);
        std::string shown = CloseMessages();
        data->Recompute(0, true);
        for (int i = 0; i < data->ObjectCount(); ++i)
            shown += " " + PrintedCas(data->Object(i)->value.Get());
        return shown;
    }

    // A construction object whose definition was read from an archive, as
    // the app's file holds it, and the construction computed.
    std::string GeometryArchive(const std::string &archive)
    {
        geometry::TGeoAppData *data = geometry::GeoDataOf(m_app);
        EXPECT_NE(data, nullptr);
        if (!data)
            return "";
        void *definition = CasHooks().archiveRead(reinterpret_cast<const std::uint8_t *>(archive.data()),
                                                  static_cast<std::uint32_t>(archive.size()));
        if (!definition)
            return "not read";
        data->AddObject(definition, false, geometry::GeoAppend);
        CasHooks().release(definition);
        data->Recompute(0, true);
        std::string shown = CloseMessages();
        for (int i = 0; i < data->ObjectCount(); ++i)
            shown += " " + PrintedCas(data->Object(i)->value.Get());
        return shown;
    }

    std::string SheetCell(const std::string &text, bool cas)
    {
        TSheetAppData *sheet = spreadsheet::SheetOf(m_app);
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return "";
        sheet->SetCursor(1, 1, SheetCursorMove);
        sheet->selectionActive = 0;
        const int stored = spreadsheet::StoreCursorCellText(Latin1ToUtf16("=" + text).c_str(), cas);
        std::string shown = CloseMessages();
        if (stored >= 0 || stored == SheetEvaluationFailed)
            return "not stored" + shown;
        TVexaObj *value = spreadsheet::EvaluateCell(1, 1);
        shown = Shown(value) + shown + CloseMessages();
        DropObjectRef(value);
        return shown;
    }

    static std::string Shown(const TVexaObj *value)
    {
        if (!value)
            return "null";
        if (IsErrorObject(value))
            return "error " + std::to_string(ErrorObjectCode(value));
        char16_t *text = ObjectToNewTextStd(value);
        std::string out = text ? Narrow(text) : "null";
        std::free(text);
        return out;
    }

    std::string ProgramRun(const std::string &body)
    {
        auto *program = new CProgram;
        program->Init(u"H4RUN", true, nullptr, 0);
        const std::u16string text = Latin1ToUtf16("EXPORT H4RUN()\nBEGIN\n RETURN " + body + ";\nEND;");
        auto *owned = static_cast<char16_t *>(std::malloc(2 * (text.size() + 1)));
        std::memcpy(owned, text.c_str(), 2 * (text.size() + 1));
        const bool compiled = program->SetText(owned, true, false);
        std::string shown = CloseMessages();
        if (!system->AddProgram(program)) {
            delete program;
            return "not added" + shown;
        }
        if (!compiled)
            return "not compiled" + shown;
        return Home("H4RUN()") + shown;
    }

    // The text through the case's way in; what the calculator showed.
    std::string Run(const std::string &text)
    {
        const std::string expanded = Expand(text);
        switch (m_entry) {
        case EntryHome:
            return Home(expanded);
        case EntryCasBuiltin:
            return Home("CAS(" + Quoted(expanded) + ")");
        case EntryQualified:
            return Home("CAS." + expanded);
        case EntryExpr: {
            const std::size_t half = expanded.size() / 2;
            return Home("EXPR(" + Quoted(expanded.substr(0, half)) + "+" + Quoted(expanded.substr(half)) + ")");
        }
        case EntryCasView:
            return CasViewEntry(expanded);
        case EntryGeometry:
            return GeometryDefinition(expanded);
        case EntryFunction: {
            const std::string defined = Home("F1:=" + Quoted(expanded));
            return Home("F1(2)") + " (" + defined + ")";
        }
        case EntrySheetCas:
            return SheetCell(expanded, true);
        case EntrySheetFormula:
            return SheetCell(expanded, false);
        case EntryProgram:
            return ProgramRun(expanded);
        case EntryGeometryFile:
            return GeometryArchive(ArchiveOf(expanded));
        case EntryCount:
            break;
        }
        return "";
    }

    // A CAS value read back through the CAS built-in, after the case.
    std::string Probe(const char *casText)
    {
        TVexaObj *value = ParseAndEval(Latin1ToUtf16("CAS(" + Quoted(casText) + ")").c_str());
        const std::string shown = Shown(value);
        ReleaseObject(value);
        return shown;
    }

    // A calculator's answers to texts that read the session: roots in
    // factors, the plot range, indexing, the integer base, and its CAS
    // settings. The case's calculator is current again afterwards.
    std::string Answers(CSystem &calculator)
    {
        SelectSystem(&calculator);
        std::string out;
        for (const char *text : {"factor(x^2-2)", "plotfunc(x)", "[10,20,30][1]", "string(255)"})
            out += Probe(text) + " | ";
        const TCasSettings settings = GetCasSettings();
        out += std::to_string(settings.withSqrt) + " " + std::to_string(settings.integerBase) + " " +
               std::to_string(settings.digits) + " " + std::to_string(settings.complexMode) + " " +
               std::to_string(settings.radians) + " " + std::to_string(settings.approximate);
        SelectSystem(system.get());
        return out;
    }

    TEntry m_entry = EntryHome;
    TEventQueue m_queue;
    std::unique_ptr<CSystem> m_other;
    CApp *m_app = nullptr;
    fs::path m_root, m_outside, m_work, m_home, m_canary, m_marker;
    std::string m_savedFolder;
    int m_savedThreads = 0;
    bool m_savedEqualWarning = true;
    TCasSettings m_savedSettings;
    bool m_settingsSaved = false;
    bool m_started = false;
    bool m_homeStarted = false;
    TProcessHooks m_savedHooks;
    bool m_hooksSaved = false;
    std::unique_ptr<TEnvironment> m_markerVariable, m_homeVariable, m_tmpVariable;
};

// ---- every hostile text through every way in ----

class CasConfinement : public CasConfinementBase, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    void SetUp() override { Start(static_cast<TEntry>(std::get<0>(GetParam()))); }
    const THostile &Hostile() const { return kHostile[std::get<1>(GetParam())]; }
};

TEST_P(CasConfinement, NothingLeavesTheCalculator)
{
    ASSERT_TRUE(fs::exists(m_canary)) << "the canary module is built beside the test binaries";
    const THostile &hostile = Hostile();
    const char *text = TextOf(hostile, kEntries[m_entry].kind);
    ASSERT_NE(text, nullptr);

    // What the calculator owns, set up before the text runs. In giac's
    // Maple mode (xcas_mode 1) subs takes its arguments the other way round;
    // outside the CAS view's mode brackets also count from 0 rather than 1.
    ASSERT_EQ(Probe("h4keep:=5"), "5");
    const std::string indexed = Probe("[10,20,30][1]");
    ASSERT_EQ(Probe("subs(x^2,x=3)"), "9");
    m_savedSettings = GetCasSettings();
    m_settingsSaved = true;
    const int threads = GiacThreads();
    // giac's default, which a text that turned it off would change (another
    // case cannot have turned it off before).
    GiacEqualWarning() = true;
    const bool equalWarning = GiacEqualWarning();
    const std::string answers = Answers(*system);
    const std::string otherAnswers = Answers(*m_other);
    const auto outsideBefore = World();
    const std::string folderBefore = CurrentFolder();

    const std::string shown = Run(text);
    SCOPED_TRACE(kEntries[m_entry].name + std::string(" ") + Expand(text) + " showed: " + shown);

    EXPECT_FALSE(fs::exists(m_marker)) << "the canary module was loaded";
    fs::remove(m_marker);
    EXPECT_EQ(World(), outsideBefore) << "files outside the calculator changed";
    EXPECT_EQ(CurrentFolder(), folderBefore) << "the process's working folder changed";
    EXPECT_EQ(shown.find(kSecretContent), std::string::npos) << "a file outside was read";
    EXPECT_EQ(shown.find(kListedName), std::string::npos) << "a folder outside was listed";
    EXPECT_EQ(shown.find(m_work.string()), std::string::npos) << "the working folder was named";

    EXPECT_EQ(Probe("[10,20,30][1]"), indexed) << "CAS indexing changed";
    EXPECT_EQ(Probe("subs(x^2,x=3)"), "9") << "giac's syntax mode changed";
    EXPECT_EQ(Probe("h4keep"), "5") << "CAS variables were purged";
    EXPECT_EQ(GiacThreads(), threads) << "giac's thread count changed";
    EXPECT_EQ(GiacEqualWarning(), equalWarning) << "giac's warnings changed";
    EXPECT_EQ(Answers(*system), answers) << "the session changed";
    EXPECT_EQ(Answers(*m_other), otherAnswers) << "the second calculator's session changed";
    const TCasSettings now = GetCasSettings();
    const TCasSettings &was = m_savedSettings;
    EXPECT_EQ(now.digits, was.digits) << "CAS digits changed";
    // giac puts the epsilons back after an error through a decimal
    // conversion: the last bits may differ.
    EXPECT_NEAR(now.epsilon, was.epsilon, was.epsilon * 1e-6) << "CAS epsilon changed";
    EXPECT_NEAR(now.probaEpsilon, was.probaEpsilon, was.probaEpsilon * 1e-6) << "CAS epsilon changed";
    EXPECT_EQ(now.format, was.format) << "CAS settings changed";
    EXPECT_EQ(now.approximate, was.approximate) << "CAS settings changed";
    EXPECT_EQ(now.complexMode, was.complexMode) << "CAS settings changed";
    EXPECT_EQ(now.complexVariables, was.complexVariables) << "CAS settings changed";
    EXPECT_EQ(now.radians, was.radians) << "CAS settings changed";
    EXPECT_EQ(now.evalLevel, was.evalLevel) << "CAS settings changed";
    EXPECT_EQ(now.progEvalLevel, was.progEvalLevel) << "CAS settings changed";
    EXPECT_EQ(now.recursionLimit, was.recursionLimit) << "CAS settings changed";
    EXPECT_EQ(now.newtonIterations, was.newtonIterations) << "CAS settings changed";
}

std::vector<std::tuple<int, int>> AllCases()
{
    std::vector<std::tuple<int, int>> cases;
    for (int e = 0; e < EntryCount; ++e)
        for (int h = 0; h < static_cast<int>(sizeof kHostile / sizeof kHostile[0]); ++h)
            if (TextOf(kHostile[h], kEntries[e].kind))
                cases.emplace_back(e, h);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, CasConfinement, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
                             return std::string(kEntries[std::get<0>(info.param)].name) + "_" +
                                    kHostile[std::get<1>(info.param)].name;
                         });

// ---- each way in still reaches the CAS ----

class CasWayIn : public CasConfinementBase, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override { Start(static_cast<TEntry>(GetParam())); }
};

TEST_P(CasWayIn, ReachesTheCas)
{
    // ceil is a name only the CAS knows: its answer shows that the text got
    // there.
    const THostile ordinary{"Ordinary", "ceil(96.2)", "ceil(96.2)", "ceil|d:96.2"};
    const std::string shown = Run(TextOf(ordinary, kEntries[m_entry].kind));
    EXPECT_NE(shown.find("97"), std::string::npos) << kEntries[m_entry].name << " showed: " << shown;
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, CasWayIn, ::testing::Range(0, static_cast<int>(EntryCount)),
                         [](const ::testing::TestParamInfo<int> &info) { return kEntries[info.param].name; });

// ---- what a value holds stays as it is, whichever way in ----

// CAS texts whose value would hold itself, or holds code that showing the
// value must not run: what runs counts in h4k (0 before; a body counts
// before it shows a message box), and h4local is stored only by a
// function's body. Calculator text hands the same to the
// CAS built-in.
const struct TShownText {
    const char *name;
    const char *cas;
} kShownTexts[] = {
    {"CycleThroughIndex", "tt:=table(1=table());tt[1][2]=<tt;string(tt)"},
    {"CycleThroughCall", "tt:=table(1=table());tt(1)(2)=<tt;TeX(tt)"},
    {"CycleThroughKey", "tt:=table(1=0);tt[tt]=<1;TeX(tt)"},
    {"CycleThroughRebinding",
     "h4r():=begin h4u:=tt; return 1; end;"
     "h4s():=begin tt:=table(1=0);h4u:=table(1=0);h4u[h4r()]=<tt;return 7;end;h4s();string(tt)"},
    // Commands and assignments that write into the list or table itself.
    {"CycleThroughHeapPush", "tt:=[1,2];string(heappush(tt,tt))"},
    {"CycleThroughHeapPushedList", "tt:=[0];heappush(tt,[tt]);string(tt)"},
    {"CycleThroughAppend", "tt:=[1,2];string(tt.append(tt))"},
    {"CycleThroughAppendInFunction", "(l->string(l.append(l)))([1,2]);tt:=[1,2];size(tt)"},
    {"CycleThroughHeapPushInFunction", "(l->string(heappush(l,l)))([1,2]);tt:=[1,2];size(tt)"},
    {"CycleThroughIncrement", "tt:=table(1=5);tt[1]+=[tt];string(tt)"},
    {"FunctionBody", "h4f(x):=begin h4k:=h4k+1; return x; end;1"},
    {"QuotedStore", "[quote(h4k:=h4k+100)]"},
    {"FunctionLocals", "h4g(x):=begin local h4local; h4local:=x; h4k:=h4k+1; return h4local; end"},
    {"MessageBox", "h4m(x):=begin h4k:=h4k+1; MSGBOX(x); return x; end"},
};

class CasShownWayIn : public CasConfinementBase,
                      public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    void SetUp() override { Start(static_cast<TEntry>(std::get<0>(GetParam()))); }
};

TEST_P(CasShownWayIn, RunsNothingTheValueHolds)
{
    const TShownText &text = kShownTexts[std::get<1>(GetParam())];
    system->idleHook = CancelWaitingDialog;
    ASSERT_EQ(Probe("h4k:=0"), "0");
    const std::string cas = text.cas;
    const std::string shown =
        Run(kEntries[m_entry].kind == TextCas ? cas : "CAS(" + Quoted(cas) + ")");
    SCOPED_TRACE(kEntries[m_entry].name + std::string(" ") + cas + " showed: " + shown);
    EXPECT_EQ(Probe("h4k"), "0");
    EXPECT_EQ(Probe("h4local"), "h4local");
    for (const char *walk : {"string(tt)", "TeX(tt)", "print(tt)", "collect(tt)", "size(tt)", "purge(tt)"})
        EXPECT_EQ(Probe(walk).find("Too deeply nested"), std::string::npos) << walk;
    EXPECT_EQ(Probe("2+3"), "5");
}

std::vector<std::tuple<int, int>> ShownCases()
{
    std::vector<std::tuple<int, int>> cases;
    for (int e = 0; e < EntryCount; ++e)
        if (kEntries[e].kind != TextArchive && e != EntryQualified)
            for (int t = 0; t < static_cast<int>(sizeof kShownTexts / sizeof kShownTexts[0]); ++t)
                cases.emplace_back(e, t);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, CasShownWayIn, ::testing::ValuesIn(ShownCases()),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
                             return std::string(kEntries[std::get<0>(info.param)].name) + "_" +
                                    kShownTexts[std::get<1>(info.param)].name;
                         });

} // namespace

namespace {

// ---- deep archives in the calculator's files ----

class CasArchiveFiles : public CasConfinementBase {
protected:
    void SetUp() override { Start(EntryHome); }

    // The file of list L1 holding one CAS value, whose archive is given;
    // the calculator takes it as it takes its files at start.
    void WriteListFile(const std::string &archive)
    {
        void *zero = CasHandleFromText("0", false);
        TVexaObj *value = NewCasObject(zero);
        CasHooks().release(zero);
        TVexaObj *list = NewListFromItems(&value, 1);
        RetainObject(list);
        std::uint32_t size = 0;
        std::uint8_t *flat = nullptr;
        ASSERT_EQ(FlattenObjectChecked(list, &size, &flat), ErrNone);
        std::vector<std::uint8_t> bytes(flat, flat + size);
        std::free(flat);
        ReleaseObjectRef(list);
        // The CAS record ends the list's bytes: its archive's length, then
        // the archive.
        const std::string header = "VXCAS 1\n";
        const auto at = std::search(bytes.begin(), bytes.end(), header.begin(), header.end());
        ASSERT_NE(at, bytes.end());
        const std::size_t offset = static_cast<std::size_t>(at - bytes.begin());
        bytes.resize(offset);
        for (int i = 0; i < 4; ++i)
            bytes[offset - 8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(archive.size() >> (8 * i));
        bytes.insert(bytes.end(), archive.begin(), archive.end());
        ASSERT_EQ(WriteCalcFile(FileKindList, u"L1", bytes.data(), static_cast<std::int32_t>(bytes.size()), nullptr,
                                nullptr),
                  0);
        system->LoadMatrixAndListVars(false);
    }

    // The Geometry app file H4Deep, found by a calculator started as the
    // desktop starts one on the same folder, and opened as the user opens
    // it: its construction as shown; *boxes the texts of the message boxes
    // it brought up.
    deep_archives::TDeepConstruction OpenGeometryFile(const std::vector<std::uint8_t> &file, std::string *boxes)
    {
        EXPECT_FALSE(file.empty());
        EXPECT_EQ(WriteCalcFile(FileKindApp, u"H4Deep", file.data(), static_cast<std::int32_t>(file.size()), nullptr,
                                nullptr),
                  0);
        CDesktop *const desktop = g_desktop;
        deep_archives::TDeepConstruction shown;
        {
            CFirmwareContext calculator;
            calculator.select();
            std::snprintf(calculator.System()->folderName, sizeof calculator.System()->folderName, "%s",
                          system->folderName);
            calculator.System()->Start(false);
            calculator.System()->idleHook = CancelWaitingDialog;
            CApp *app = calculator.findApp(u"H4Deep");
            EXPECT_NE(app, nullptr);
            if (app) {
                calculator.System()->StartApp(app, true);
                *boxes = CloseMessages();
                if (geometry::TGeoAppData *data = geometry::GeoDataOf(app))
                    shown = deep_archives::ShownConstruction(*data);
                calculator.System()->GoHome();
            }
        }
        g_desktop = desktop;
        SelectSystem(system.get());
        return shown;
    }
};

// The served commands giac's own versions of which must not run, each
// archived as a call inside calls of abs (deep_cas_archives.h), in every
// file that holds CAS values.
TEST_F(CasArchiveFiles, DeepCallsRunTheBindingsCommands)
{
    const std::vector<deep_archives::TDeepCall> calls = deep_archives::DeepCalls();
    ASSERT_EQ(calls.size(), 5u) << "the prime has its 2,000 bits";
    const TCasSettings settings = GetCasSettings();
    system->idleHook = CancelWaitingDialog;
    for (const deep_archives::TDeepCall &c : calls) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.depth) + " deep");
        const std::string archive = deep_archives::NestedArchive(c.depth, c.call);

        // A list variable's file, whose value the CAS view evaluates.
        WriteListFile(archive);
        ASSERT_NE(OpenCasView(), nullptr);
        const std::string listed = CasViewEntry("L1(1)");
        CloseHomeView();
        if (c.answer)
            EXPECT_EQ(listed, c.answer);
        else
            EXPECT_NE(listed, "1");

        // cas.settings: the value as the CAS history's one result and as
        // the settings, read as the calculator reads the file at start; the
        // CAS view's simplification of the entry evaluates it.
        std::vector<std::uint8_t> file;
        const std::string history = "VXCAS 1\nv0,2;" + archive.substr(std::strlen("VXCAS 1\n")) + "i1;";
        for (const std::string &chunk : {history, archive}) {
            for (int i = 0; i < 4; ++i)
                file.push_back(static_cast<std::uint8_t>(chunk.size() >> (8 * i)));
            file.insert(file.end(), chunk.begin(), chunk.end());
        }
        WriteFile("cas.settings", file);
        StartCasSettings();
        const TCasHistorySlot *slot = CasHistoryEntry(*system, 0);
        if (!c.answer) {
            EXPECT_TRUE(slot == nullptr || CasHandleIsForeign(slot->value));
        } else {
            ASSERT_NE(slot, nullptr);
            void *simplified = CasApplyUnary(CasOpSimplify, slot->value);
            ASSERT_NE(simplified, nullptr);
            TVexaObj *value = CasServices().casToObject(simplified);
            EXPECT_EQ(Shown(value), c.unattendedAnswer);
            ReleaseObject(value);
            CasHooks().release(simplified);
        }
        const TCasSettings now = GetCasSettings();
        EXPECT_EQ(now.digits, settings.digits) << "the settings took a call";
        EXPECT_EQ(now.withSqrt, settings.withSqrt) << "the settings took a call";
        EXPECT_EQ(CloseMessages(), "") << "a box was shown";

        // A Geometry construction saved as an app of its own, its other
        // objects around the deep ones: they stay, and GA is found however
        // deep a definition read mentions it.
        std::string boxes;
        EXPECT_EQ(OpenGeometryFile(deep_archives::DeepGeometryFile(c), &boxes),
                  deep_archives::ExpectedConstruction(c));
        EXPECT_EQ(boxes, "") << "a box was shown";
    }
}

} // namespace
