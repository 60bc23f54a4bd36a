// The app note view: the current app's note in the note form, read-only
// until Edit; a changed note is handed back to the app when the view is
// left.
#include "Tamsk/home/notes/note_editor.h"

#include "Tamsk/home/catalog_common.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace notes {

namespace {

constexpr std::uint32_t kEditorAppStringEdit = 13;
constexpr int kAppNoteMode = 3;

CNoteEditor *g_appEditor = nullptr;
// EnterAppNote sets this to 1, EditAppNote adds one, and LeaveAppNote pops that many, so a push
// without a count here would leave a menu behind.
int g_menus = 0;   // soft menus this view pushed

// The editor spans the desktop from 0 down to this line. A menu whose y is not positive has no
// usable place, and then one menu row is taken off the desktop's height instead.
int EditorAppSoftMenuTop()
{
    if (g_system && g_system->menu.y > 0)
        return g_system->menu.y;
    return g_desktop ? g_desktop->height - Cmenu::kRowHeight : 0;
}

void EditKey(const TMenuKey *, int) { EditAppNote(); }
const TMenuKey kEditorAppEditKey = {nullptr, kEditorAppStringEdit, {}, EditKey, nullptr};
const TMenuDef kAppNoteMenu = {{&kEditorAppEditKey, &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(),
                                &BlankMenuKey()},
                               0,
                               nullptr};

// Answers null without an app, a desktop or memory. It overwrites g_appEditor without freeing it,
// so an open editor has to go through CloseAppEditor first.
CNoteEditor *CreateAppEditor()
{
    CApp *app = g_system ? g_system->currentApp : nullptr;
    if (!app || !g_desktop)
        return nullptr;
    app->LoadNote();
    // The app keeps its note as one text; the editor works on a copy.
    const std::u16string note = app->Note() ? app->Note() : u"";
    TNoteData copy;
    // The size is in bytes and counts the terminator: a note of 3 characters takes 2 * (3 + 1) = 8
    // bytes.
    copy.size = std::uint32_t(2 * (note.size() + 1));
    copy.texts = static_cast<char16_t *>(std::malloc(copy.size));
    if (!copy.texts)
        return nullptr;
    std::memcpy(copy.texts, note.c_str(), copy.size);
    TEqwEditState state;
    state.settings = EqwEditingWindowSettings();
    state.settings.mode = kAppNoteMode;
    state.settings.fontSize = -1;
    auto *editor = new (std::nothrow) CNoteEditor(g_desktop, 0, 0, g_desktop->width, EditorAppSoftMenuTop(), state, &copy,
                                                  app->GetName(), true);
    // No editor took the buffer over, so it is freed here.
    if (!editor) {
        std::free(copy.texts);
        return nullptr;
    }
    editor->helpTopic = AppNoteHelpTopic;
    g_appEditor = editor;
    return editor;
}

// Clears g_appEditor first, so AppNoteEditor answers null while the note is handed back.
void CloseAppEditor()
{
    CNoteEditor *editor = g_appEditor;
    g_appEditor = nullptr;
    if (!editor)
        return;
    // Comes before data.changed and data.texts are read below.
    editor->GetUpdateNoteData();
    CApp *app = g_system ? g_system->currentApp : nullptr;
    if (app && editor->data.changed) {
        // The app takes the linear text (the first of the pair).
        app->SetNote(editor->data.texts);
        // Clearing noteData keeps the destructor from freeing the texts just handed on. An
        // unchanged note leaves it set, and the delete below frees them.
        editor->noteData = nullptr;
    }
    delete editor;
}

void EnterAppNote(const TAppViewEntry *)
{
    if (!g_system || !g_system->currentApp)
        return;
    PushSystemMenu(&kAppNoteMenu);
    g_menus = 1;
    CreateAppEditor();
}

void LeaveAppNote(const TAppViewEntry *)
{
    CloseAppEditor();
    // The count drops even when there is no system menu, so the loop ends.
    for (; g_menus > 0; --g_menus)
        if (Cmenu *menu = SystemMenu())
            menu->PopMenu(true);
    g_menus = 0;
}

void GetAppNoteState(const TAppViewEntry *entry, std::uint32_t *length, void **data)
{
    std::size_t size = 0;
    std::uint8_t *record = g_appEditor ? g_appEditor->MakeNoteRecord(&size) : nullptr;
    if (!record) {
        DefaultViewEvent(entry, length, data);
        return;
    }
    // The writer covers the first 8 bytes of the record: the word -1, then the view's number.
    tamsk::TByteWriter out(record, 8);
    out.U32LE(std::uint32_t(-1));
    out.U32LE(SystemViewAppInfo);
    *length = std::uint32_t(size);
    *data = record;
}

// Keeps the open editor only while it has the focus. Otherwise it is closed, which stores a
// changed note, and a new one is built from the app's note before the saved view is applied.
void SetAppNoteState(const TAppViewEntry *, std::uint32_t length, const void *data)
{
    CNoteEditor *editor = g_appEditor;
    if (!editor || !g_desktop || g_desktop->Focus() != editor) {
        CloseAppEditor();
        editor = CreateAppEditor();
    }
    if (editor && data)
        editor->SetNoteView(static_cast<const std::uint8_t *>(data), length);
}

} // namespace

CNoteEditor *AppNoteEditor() { return g_appEditor; }

void EditAppNote()
{
    if (!g_appEditor)
        return;
    g_appEditor->SetReadOnly(false);
    PushSystemMenu(&NoteFormatMenu());
    ++g_menus;
}

TAppViewEntry AppNoteViewEntry()
{
    return catalog::ScreenViewEntry(EnterAppNote, LeaveAppNote, GetAppNoteState, SetAppNoteState, AppNoteHelpTopic);
}

} // namespace notes
