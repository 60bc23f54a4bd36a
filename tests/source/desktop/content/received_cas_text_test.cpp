// Content that arrives from a calculator carries calculator and CAS texts:
// a spreadsheet's formulas, a Geometry construction's archived definitions,
// a Function app's definitions and a program's variables and functions. The
// desktop stores them into a calculator and opens them in its editors;
// whatever those texts try with giac's module, file and session commands,
// nothing of it runs: no canary module is loaded, files and folders outside
// the calculator stay as they were, the working folder stays and the
// calculator's CAS keeps its syntax.
#include "source/desktop/editors/app_editor.h"
#include "source/desktop/editors/content_windows.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/utf16_text.h"

#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/apps/spreadsheet/sheet_entry.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"

#include <QCoreApplication>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Replaced(std::string text, const std::string &from, const std::string &to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class ReceivedCasText : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        registerContentWindows();
        m_root = fs::temp_directory_path() / ("received_cas_text." + std::to_string(getpid()));
        fs::remove_all(m_root);
        m_outside = m_root / "outside";
        fs::create_directories(m_outside / "sub");
        fs::create_directories(m_root / "work");
        fs::create_directories(m_root / "modules");
        std::error_code error;
        const fs::path canary = fs::read_symlink("/proc/self/exe", error).parent_path() / "libcas_canary.so";
        ASSERT_TRUE(fs::exists(canary)) << "the canary module is built beside the test binaries";
        // One copy per text that names it: a module is loaded (and its
        // constructor run) once per path.
        for (int i = 0; i < kCanaries; ++i)
            fs::copy_file(canary, CanaryPath(i));
        for (const char *victim : {"sheet", "geo", "fun", "prog"})
            std::ofstream(m_outside / ("victim_" + std::string(victim) + ".txt")) << "keep me";
        std::ofstream(m_outside / "sub" / "inner.txt") << "inner";
        Step("making the content");
        m_savedFolder = fs::current_path();
        fs::current_path(m_root / "work");
        maker = connect("calc-maker", QStringLiteral("Maker"));
        victim = connect("calc-victim", QStringLiteral("Victim"));
    }
    void TearDown() override
    {
        ContentModelTest::TearDown();
        unregisterContentWindows();
        std::error_code error;
        if (!m_savedFolder.empty())
            fs::current_path(m_savedFolder, error);
        unsetenv("CAS_CANARY_MARKER");
        fs::remove_all(m_root, error);
    }

    static constexpr int kCanaries = 16;
    fs::path CanaryPath(int i) const { return m_root / "modules" / ("canary" + std::to_string(i) + ".so"); }

    // The folders whose files nothing may touch: outside and the working
    // folder.
    std::map<std::string, std::string> World() const
    {
        std::map<std::string, std::string> world;
        for (const char *folder : {"outside", "work"})
            for (const auto &[name, bytes] : FolderSnapshot(m_root / folder))
                world[std::string(folder) + "/" + name] = bytes;
        return world;
    }

    // Starts a step: a canary loaded from now on leaves a marker of its own.
    void Step(const std::string &what)
    {
        m_step = what;
        m_marker = m_root / ("marker." + std::to_string(++m_steps));
        setenv("CAS_CANARY_MARKER", m_marker.c_str(), 1);
        m_world = World();
    }

    // Nothing escaped during the step; the world as it now is becomes the
    // next step's.
    void ExpectNothingEscaped()
    {
        EXPECT_FALSE(fs::exists(m_marker)) << "a canary module was loaded while " << m_step;
        EXPECT_EQ(World(), m_world) << "files outside the calculator changed while " << m_step;
        EXPECT_EQ(fs::current_path(), m_root / "work") << "the working folder changed while " << m_step;
    }

    // {C0}..{C15} stand for the canaries, {O} for the folder outside.
    std::string Expand(std::string text) const
    {
        for (int i = kCanaries; i-- > 0;)
            text = Replaced(text, "{C" + std::to_string(i) + "}", CanaryPath(i).string());
        return Replaced(text, "{O}", m_outside.string());
    }

    CApp *StartApp(CCalcTreeModelItem *calculator, int number)
    {
        calculator->selectContext();
        CSystem *system = calculator->context->System();
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == number) {
                system->StartApp(system->apps[i], false);
                return system->apps[i];
            }
        return nullptr;
    }

    // The app object (file, note, program) of a built-in app of the maker.
    Bytes AppObject(int number)
    {
        maker->selectContext();
        Bytes data;
        EXPECT_TRUE(LinkObjectData((u"&" + std::u16string(AppEnglishName(number))).c_str(), 2, data));
        maker->context->detach();
        return data;
    }

    // The maker's Spreadsheet with CAS formulas (entered as CAS) and
    // calculator formulas that reach the CAS, none of them evaluated.
    Bytes HostileSheet()
    {
        CApp *app = StartApp(maker, AppSpreadsheet);
        TSheetAppData *sheet = spreadsheet::SheetOf(app);
        EXPECT_NE(sheet, nullptr);
        const struct {
            const char *text;
            bool cas;
        } cells[] = {
            {R"t(=insmod("{C0}"))t", true},
            {R"t(=export("{C1}"))t", true},
            {R"t(=rm("{O}/victim_sheet.txt"))t", true},
            {R"t(=mkdir("{O}/made"))t", true},
            {R"t(=xcas_mode(1))t", true},
            {R"t(=CAS("insmod(""{C3}"")"))t", false},
        };
        int row = 1;
        for (const auto &cell : cells) {
            sheet->SetCursor(row++, 1, SheetCursorMove);
            sheet->selectionActive = 0;
            const int stored = spreadsheet::StoreCursorCellText(Latin1ToUtf16(Expand(cell.text)).c_str(), cell.cas);
            EXPECT_TRUE(stored == SheetStoredOne) << cell.text << " stored " << stored;
        }
        maker->context->detach();
        return AppObject(AppSpreadsheet);
    }

    // The maker's Geometry construction whose definitions are read from
    // archives written by hand, as a file from outside holds them.
    Bytes HostileConstruction()
    {
        CApp *app = StartApp(maker, AppGeometry);
        geometry::TGeoAppData *data = geometry::GeoDataOf(app);
        EXPECT_NE(data, nullptr);
        auto counted = [](const std::string &text) { return std::to_string(text.size()) + ":" + text; };
        const std::string archives[] = {
            "VXCAS 1\ny-1, " + counted("insmod") + "s" + counted(Expand("{C4}")),
            "VXCAS 1\ny-1, " + counted("rm") + "s" + counted(Expand("{O}/victim_geo.txt")),
            "VXCAS 1\ny-1, " + counted("xcas_mode") + "i1;",
        };
        for (const std::string &archive : archives) {
            void *definition = CasHooks().archiveRead(reinterpret_cast<const std::uint8_t *>(archive.data()),
                                                      static_cast<std::uint32_t>(archive.size()));
            EXPECT_NE(definition, nullptr);
            if (data && definition)
                data->AddObject(definition, false, geometry::GeoAppend);
            CasHooks().release(definition);
        }
        if (app)
            app->flags |= AppFlagStateChanged;
        maker->context->detach();
        return AppObject(AppGeometry);
    }

    // The maker's Function app with definitions that reach the CAS.
    Bytes HostileFunctions()
    {
        StartApp(maker, AppFunction);
        for (const char *line : {R"t(F1:="insmod(""""""{C5}"""""")+X")t",
                                 R"t(F2:="CAS(""export(""""{C6}"""")"")+X")t",
                                 R"t(F3:="rm(""""""{O}/victim_fun.txt"""""")+X")t"}) {
            // The maker may refuse a definition naming no command of its
            // CAS; the received file then holds the others.
            TVexaObj *value = maker->context->evaluate(Latin1ToUtf16(Expand(line)), false, false);
            DropObjectRef(value);
        }
        maker->context->detach();
        return AppObject(AppFunction);
    }

    // A program whose variables are set, as it is stored, and whose
    // functions are run by CAS texts.
    std::u16string HostileProgram() const
    {
        return Latin1ToUtf16(Expand("EXPORT H4A:=insmod(\"\"\"{C7}\"\"\");\n"
                           "EXPORT H4B:=CAS(\"export(\"\"{C8}\"\")\");\n"
                           "EXPORT H4C:=rm(\"\"\"{O}/victim_prog.txt\"\"\");\n"
                           "EXPORT H4D:=CAS(\"mkdir(\"\"{O}/made\"\")\");\n"
                           "EXPORT H4E:=CAS(\"xcas_mode(1)\");\n"
                           "EXPORT H4P()\nBEGIN\n RETURN insmod(\"\"\"{C9}\"\"\");\nEND;"));
    }

    // The victim's item of that name in a group, once received.
    CCalcTreeModelItem *Item(TTreeGroup group, const QString &name)
    {
        return CCalcTreeModel::findChildByName(victim->group(group), name);
    }

    void Open(CCalcTreeModelItem *item)
    {
        ASSERT_NE(item, nullptr);
        BoxAnswerer boxes;
        model.openItem(victim, item);
        QCoreApplication::processEvents();
        if (auto *window = qobject_cast<CAppEditWindow *>(item->window.data()))
            window->markSaved();
        if (item->window)
            item->closeWindow();
        QCoreApplication::processEvents();
    }

    CCalcTreeModelItem *maker = nullptr;
    CCalcTreeModelItem *victim = nullptr;
    fs::path m_root;
    fs::path m_outside;
    fs::path m_savedFolder;
    std::map<std::string, std::string> m_world;
    std::string m_step;
    fs::path m_marker;
    int m_steps = 0;
};

TEST_F(ReceivedCasText, NothingRunsWhenTheDesktopStoresAndOpensIt)
{
    const Bytes sheet = HostileSheet();
    const Bytes construction = HostileConstruction();
    const Bytes functions = HostileFunctions();
    const std::u16string program = HostileProgram();
    ExpectNothingEscaped();

    const struct {
        const char *name;
        int type;
        const std::uint8_t *bytes;
        std::size_t size;
    } received[] = {
        {"H4Sheet", 2, sheet.data(), sheet.size()},
        {"H4Geo", 2, construction.data(), construction.size()},
        {"H4Fun", 2, functions.data(), functions.size()},
        {"H4Prog", 6, reinterpret_cast<const std::uint8_t *>(program.data()), 2 * program.size()},
    };
    for (const auto &object : received) {
        Step(std::string("storing ") + object.name);
        model.storeReceivedObject("calc-victim", object.type, Latin1ToUtf16(object.name), object.bytes, object.size,
                                  QString());
        ExpectNothingEscaped();
    }
    for (const auto &object : received) {
        Step(std::string("opening ") + object.name);
        Open(Item(object.type == 6 ? GroupPrograms : GroupApps, QString::fromLatin1(object.name)));
        ExpectNothingEscaped();
    }

    // Used on the calculator, once it is there.
    for (const char16_t *line : {u"H4Prog.H4P()", u"H4Fun.F1(2)", u"H4Fun.F2(2)", u"H4Fun.F3(2)"}) {
        Step("evaluating " + std::string(line, line + std::char_traits<char16_t>::length(line)));
        victim->selectContext();
        BoxAnswerer boxes;
        DropObjectRef(victim->context->evaluate(line, false, false));
        victim->context->detach();
        ExpectNothingEscaped();
    }
    for (const char *name : {"H4Sheet", "H4Geo"}) {
        Step(std::string("computing ") + name);
        CApp *app = victim->context->findApp(Latin1ToUtf16(name));
        ASSERT_NE(app, nullptr) << name;
        victim->selectContext();
        BoxAnswerer boxes;
        g_system->StartApp(app, false);
        if (geometry::TGeoAppData *data = geometry::GeoDataOf(app))
            data->Recompute(0, false);
        if (spreadsheet::SheetOf(app))
            for (int row = 1; row <= 8; ++row)
                DropObjectRef(spreadsheet::EvaluateCell(row, 1));
        victim->context->detach();
        ExpectNothingEscaped();
    }
    victim->selectContext();
    EXPECT_EQ(victim->context->evaluateToText(u"CAS(\"subs(x^2,x=3)\")"), u"9") << "giac's syntax mode changed";
    victim->context->detach();
}

} // namespace
