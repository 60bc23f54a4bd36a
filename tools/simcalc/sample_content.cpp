/*
 * Fills the calculator with fixed programs, notes, list and matrix variables, an app copy and one
 * big note, then saves the system. The context is selected before anything else, because the
 * program and app helpers take no context and work on the global g_system. A refused item does not
 * stop the ones after it; only the combined result tells of it.
 */
#include "tools/simcalc/sample_content.h"

#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace {

struct TSampleText {
    std::u16string_view name;
    std::u16string_view text;
};

constexpr TSampleText kPrograms[] = {
    {u"HELLO", u"EXPORT HELLO()\nBEGIN\n  PRINT(\"Hello from the simulated calculator\");\nEND;\n"},
    {u"AREA", u"EXPORT AREA(R)\nBEGIN\n  RETURN \u03C0*R^2;\nEND;\n"},
    {u"SQUARES", u"EXPORT SQUARES(N)\nBEGIN\n  LOCAL K;\n  RETURN MAKELIST(K^2,K,1,N);\nEND;\n"},
};

constexpr TSampleText kNotes[] = {
    {u"Welcome", u"This calculator runs on your PC: try Linkdesk's backup, restore and clone on it."},
    {u"Lesson1", u"Lists L1 and L2, matrices M1 and M2, and the programs HELLO, AREA and SQUARES."},
};

// Stores into the list and matrix variables.
constexpr std::u16string_view kStores[] = {
    u"L1:={1,2,3,4,5}",
    u"L2:={2.5,3.5,-1}",
    u"M1:=[[1,2],[3,4]]",
    u"M2:=[[1,0,0],[0,1,0],[0,0,1]]",
};

constexpr char16_t kAppCopyName[] = u"MyFunction";
constexpr char16_t kCopiedApp[] = u"Function";
constexpr char16_t kBigNoteName[] = u"BigNote";

// Copies the text into a malloc block and ends it with a zero, which a string_view need not have;
// null when there is no memory. Five characters take (5 + 1) * 2 = 12 bytes.
char16_t *NewText(std::u16string_view text)
{
    auto *copy = static_cast<char16_t *>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text.data(), text.size() * sizeof(char16_t));
    copy[text.size()] = 0;
    return copy;
}

bool AddProgram(std::u16string_view name, std::u16string_view text)
{
    const std::u16string z(name);
    // A program of the same name goes first, so adding the samples again replaces it.
    g_system->DeleteProgramByName(z.c_str());
    auto *program = new (std::nothrow) CProgram;
    if (!program)
        return false;
    program->Init(z.c_str(), true, nullptr, 0);
    if (!g_system->AddProgram(program)) {
        // Refused, the program is still this function's to delete; once added it is left to the
        // system.
        delete program;
        return false;
    }
    program->SetText(NewText(text), true, false);
    program->SaveIfChanged();
    return true;
}

// A copy that is already there counts as success and is left as it is, unlike the programs, which
// are replaced.
bool AddAppCopy()
{
    if (g_system->FindApp(kAppCopyName))
        return true;
    CApp *app = g_system->FindApp(kCopiedApp);
    return app && app->SaveAsCopy(kAppCopyName, 0);
}

// Lines of numbered text up to the size, terminator included.
std::u16string BigNoteText()
{
    // 3000000 / 2 - 1 = 1499999 characters, which with the terminator make 3000000 bytes again.
    const std::size_t units = SampleBigNoteBytes / 2 - 1;
    std::u16string text;
    text.reserve(units);
    for (int line = 1; text.size() < units; ++line) {
        for (char c : "Line " + std::to_string(line) + " of a note too big for one screen.\n")
            if (c)
                text.push_back(char16_t(c));
    }
    // The loop adds whole lines and may run past the size, so the last line is cut.
    text.resize(units);
    return text;
}

} // namespace

bool AddSampleContent(CFirmwareContext &context)
{
    context.select();
    // Each call below stands to the left of "&& all": the other way round, one failure would skip
    // every later step.
    bool all = true;
    for (const TSampleText &program : kPrograms)
        all = AddProgram(program.name, program.text) && all;
    for (const TSampleText &note : kNotes)
        all = context.storeNote(note.name, note.text) != nullptr && all;
    all = context.storeNote(kBigNoteName, BigNoteText()) != nullptr && all;
    for (std::u16string_view store : kStores) {
        TVexaObj *result = context.evaluate(store, true, false);
        // A store can fail with null or with an error object, so both are tested.
        all = result && !IsErrorObject(result) && all;
        ReleaseObjectRef(result);
    }
    all = AddAppCopy() && all;
    context.System()->SaveAll();
    return all;
}
