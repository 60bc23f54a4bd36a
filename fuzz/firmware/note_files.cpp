// Feeds note files and app notes to the note editors of a started
// calculator. Byte 0: bit 0 makes the rest an app note (of the app that
// byte 1 picks, whose file holds the defaults) instead of a note file, bit
// 1 types a character into the editor. The note is read, opened in its
// editor and painted, typed into when asked, and saved as the view is left;
// the file written opens and saves again to the same bytes.
#include "Tamsk/home/notes/note_editor.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/windows/event.h"
#include "fuzz/apps/app_file_support.h"
#include "fuzz/started_calculator.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using fuzz::Check;

constexpr char16_t kName[] = u"Fuzzed";

std::vector<std::uint8_t> FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Type(notes::CNoteEditor *editor)
{
    if (!editor)
        return;
    TEvent typed;
    typed.type = kEventText;
    typed.text = u"x";
    editor->OnText(&typed);
    fuzz::PaintWholeScreen();
}

// The note file read from its file, shown in the note editor and saved.
std::vector<std::uint8_t> RunNote(CSystem &system, bool type)
{
    int index = system.FindNoteIndex(kName);
    if (index < 0) {
        system.SearchNotes();
        index = system.FindNoteIndex(kName);
    }
    Check(index >= 0, "the note is in the table");
    TNote &note = system.notes[index];
    std::free(note.text);
    note.text = nullptr;
    note.changed = 0;
    notes::SetNoteEditorTarget(index);
    system.SetView(SystemViewEntry(SystemViewNoteEditor));
    fuzz::PaintWholeScreen();
    if (type)
        Type(notes::NoteEditor());
    system.GoHome();
    fuzz::SettleCalculator(system);
    system.notes[index].changed = 1;
    system.SaveNotes();
    return FileBytes(HostFilePath(FileKindNote, kName));
}

// The app note read with its app, shown in the app's note view and saved.
std::vector<std::uint8_t> RunAppNote(CSystem &system, bool type)
{
    CApp *app = CApp::Load(kName);
    Check(app != nullptr, "the app loads");
    Check(system.AppendApp(app, system.settings.appCount), "the library takes the app");
    system.StartApp(app, false);
    system.SetView(SystemViewEntry(SystemViewAppInfo));
    fuzz::PaintWholeScreen();
    if (type && notes::AppNoteEditor()) {
        notes::EditAppNote();
        Type(notes::AppNoteEditor());
    }
    system.GoHome();
    fuzz::SettleCalculator(system);
    app->LoadNote();
    app->flags |= AppFlagNoteChanged;
    app->Save();
    system.StartApp(system.apps[0], false);
    Check(system.AppIndex(app) == static_cast<int>(system.settings.appCount) - 1, "the app is the library's last");
    --system.settings.appCount;
    delete app;
    return FileBytes(HostFilePath(FileKindAppNote, kName));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2 || size > 65536)
        return 0;
    CFirmwareContext &calculator = fuzz::StartedCalculator("fuzz_note_files");
    CSystem &system = *calculator.System();
    const bool appNote = data[0] & 1, type = data[0] & 2;
    auto run = appNote ? RunAppNote : RunNote;
    if (appNote) {
        fuzz::WriteAppFile(HostFilePath(FileKindApp, kName), data[1] % AppCount, nullptr, 0);
        fuzz::WriteBytesTo(HostFilePath(FileKindAppNote, kName), data + 2, size - 2);
    } else {
        fuzz::WriteBytesTo(HostFilePath(FileKindNote, kName), data + 2, size - 2);
    }
    run(system, type);
    const std::vector<std::uint8_t> saved = run(system, false);
    if (run(system, false) != saved)
        fuzz::Fail("a saved note opens and saves unchanged");
    return 0;
}
