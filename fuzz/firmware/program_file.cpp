// Feeds the program store with arbitrary program files. The name table must
// be taken only when every count and text lies within it; loading (which
// compiles the text and runs its top level under a step budget, without
// user interaction) must stay within bounds and leak nothing; what is
// written back must read again to the same table. The same bytes read in
// memory (as the desktop reads a program file before it stores anything)
// give the text the store reads from the file, or none when the store
// takes no table from them.
#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/native/host_files.h"
#include "fuzz/fuzz_checks.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

using fuzz::Check;

void Prepare()
{
    static const bool ready = [] {
        SetHostFileRoot(fuzz::ScratchFolder("fuzz_program_file").string());
        return true;
    }();
    (void)ready;
}

void CheckTable(const CProgram &p)
{
    Check(p.TableUsed() >= ProgramTableHeader);
    const std::uint64_t texts = 2ull * (p.VarCount() + p.FunctionCount() + p.ViewCount() + p.KeyCount());
    for (std::uint64_t t = 0; t < texts; ++t) {
        const char16_t *text = p.GetExportName(static_cast<int>(t), 0);
        Check(text != nullptr);
        const auto offset = reinterpret_cast<const std::uint8_t *>(text) - p.Table();
        Check(offset >= 12 && offset + 2 * (std::char_traits<char16_t>::length(text) + 1) <= p.TableUsed());
    }
    Check(p.GetExportName(static_cast<int>(texts), 0) == nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Prepare();
    const int live = ObjRegistryLiveCount();
    {
        char16_t *inMemory = CProgram::TextOfImage(data, static_cast<std::uint32_t>(size));
        CProgram p;
        p.Init(u"F", false, data, static_cast<std::uint32_t>(size));
        CheckTable(p);
        p.FindFunction(u"ZZ");
        p.GetSize();
        const char16_t *text = p.GetText();
        CheckTable(p);
        if (inMemory)
            Check(text && std::u16string_view(text) == std::u16string_view(inMemory), "the text read in memory");
        std::free(inMemory);
        for (std::uint32_t i = 0; i < p.VarCount(); ++i)
            Check(p.ValueSlot(static_cast<int>(i)) && *p.ValueSlot(static_cast<int>(i)));
        if (text && p.VarCount())
            p.FindFunction(p.GetExportName(0, 0) + 1);
        p.MarkChanged();
        p.Close();

        CProgram again;
        again.Init(u"F", false, nullptr, 0);
        CheckTable(again);
        Check(again.TableUsed() == p.TableUsed() && std::memcmp(again.Table(), p.Table(), p.TableUsed()) == 0);
        const std::string path = HostFilePath(FileKindProgram, u"F");
        const std::u16string wide(path.begin(), path.end());
        std::free(ReadProgramFileText(wide.c_str()));
    }
    Check(ObjRegistryLiveCount() == live);
    return 0;
}
