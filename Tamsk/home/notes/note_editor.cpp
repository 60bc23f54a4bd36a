/*
 * Shows one note in an editor window and hands the edited text back to the note table when the
 * editor closes. SetNoteEditorTarget must run before the view is entered, because EnterEditor
 * reads the index it stored; a restored view finds its note by name instead. CreateEditor gives
 * the editor its own copy of the text, and CloseEditor either moves that copy into the table or
 * frees it. The soft keys act on the focused note editor, or else on the view's own. With note
 * edits disabled in an exam the editor opens read-only.
 */
#include "Tamsk/home/notes/note_editor.h"

#include "Tamsk/eqw/notes/eqw_note_menus.h"
#include "Tamsk/eqw/notes/eqw_style.h"
#include "Tamsk/home/catalog_common.h"
#include "Tamsk/home/notes/note_catalog.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/exam/exam_mode.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/menu_drawing.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace notes {

namespace {

constexpr std::uint32_t kStringFormat = 555, kStringStyle = 579, kStringInsert = 591, kStringFull = 1404;
constexpr std::uint32_t kStringPage = 10;
constexpr int kEditorExamNoteEdits = 10;
// Levels run from 0 to 3 and wrap around.
constexpr int kBulletLevels = 4;
// Bytes ahead of the name in the saved record.
constexpr std::uint32_t kRecordHeader = 16;

// The view's editor, or null. Both CloseEditor and the destructor clear it, so it does not outlast
// the window.
CNoteEditor *g_editor = nullptr;
// Tells LeaveEditor whether there is a menu to pop, since EnterEditor can return before pushing
// one.
bool g_menuPushed = false;
int g_target = -1;
// The note opened last, by name: the catalog selects it again.
char16_t g_lastOpened[NoteNameUnits] = {};

bool EditorEditsDisabled() { return IsExamDisabled(kEditorExamNoteEdits); }

// Serves as the editor's height, which starts at 0. If the menu has no position yet, one key row
// is taken off the desktop: a desktop of 240 with a row of 20 would give 220.
int SoftMenuTop()
{
    if (g_system && g_system->menu.y > 0)
        return g_system->menu.y;
    return g_desktop ? g_desktop->height - Cmenu::kRowHeight : 0;
}

// Counts UTF-16 units, not characters. GetText hands over an array that must be released with
// delete[], unlike the note texts, which use free.
int TextLength(const CEqw5Tree *tree)
{
    char16_t *text = tree ? tree->GetText() : nullptr;
    const int n = text ? int(std::char_traits<char16_t>::length(text)) : 0;
    delete[] text;
    return n;
}

TEqwEditState NoteState(bool readOnly)
{
    TEqwEditState state;
    state.settings = EqwEditingWindowSettings();
    state.settings.mode = 2;
    state.settings.fontSize = -1;
    state.settings.editable = readOnly ? 0 : 1;
    return state;
}

// ---- the formatting keys ----

// The note form the keys act on: the focused one, else the note editor.
CNoteEditor *FormatTarget()
{
    if (auto *focused = g_desktop ? dynamic_cast<CNoteEditor *>(g_desktop->Focus()) : nullptr)
        return focused;
    return g_editor;
}

int CurrentBullet()
{
    CNoteEditor *editor = FormatTarget();
    return editor && editor->tree ? editor->tree->GetEditState().listLevel : 0;
}

const char16_t *FormatLabel(const TMenuKey *) { return EditorEditsDisabled() ? nullptr : UiString(kStringFormat); }
const char16_t *StyleLabel(const TMenuKey *) { return EditorEditsDisabled() ? nullptr : UiString(kStringStyle); }
const char16_t *InsertLabel(const TMenuKey *) { return EditorEditsDisabled() ? nullptr : UiString(kStringInsert); }
const char16_t *BulletKeyLabel(const TMenuKey *)
{
    if (EditorEditsDisabled())
        return nullptr;
    // The key shows the level the next press will set, not the current one: at level 1 it shows 2,
    // and at level 3 it shows 0. CycleBullet must step in the same way.
    const int level = CurrentBullet();
    return BulletLabel(level == 0 ? 1 : (level + 1) % kBulletLevels);
}

// Format, Style and Insert open the equation writer's note choosers above
// their keys; with note edits disabled in an exam they do nothing.
CEqw5 *MenuTarget() { return FormatTarget(); }
// The menu is given the MenuTarget function, not an editor pointer; Style and Insert do likewise.
void FormatKey(const TMenuKey *, int index)
{
    if (!EditorEditsDisabled())
        EqwOpenNoteFormatMenu(MenuTarget, index);
}
void StyleKey(const TMenuKey *, int index)
{
    if (!EditorEditsDisabled())
        EqwOpenNoteStyleMenu(MenuTarget, index);
}
void InsertKey(const TMenuKey *, int index)
{
    if (!EditorEditsDisabled())
        EqwOpenNoteInsertMenu(MenuTarget, index);
}
// The page keys read "Page" with an arrow while there is more of the note
// that way: above the view (the root scrolled up), or below its bottom.
bool MoreToPage(bool up)
{
    CNoteEditor *editor = FormatTarget();
    const CEqw5Node *root = editor && editor->tree ? editor->tree->root : nullptr;
    if (!root)
        return false;
    // The title takes its height off the view. With 200 visible, a root at y -50 and 300 high ends
    // at 250, so both page keys show an arrow.
    const int visible = editor->height - (editor->title ? CEqw5::kTitleHeight : 0);
    return up ? root->y < 0 : root->y + root->height > visible;
}
// "Page", with an arrow while there is more to page to that way.
const char16_t *PageLabel(std::u16string &text, bool up)
{
    // The returned pointer belongs to the caller's string, which must outlive the call. The two
    // page keys therefore keep separate static strings, so one label cannot overwrite the other.
    text = UiString(kStringPage);
    if (MoreToPage(up))
        text += up ? u'\u25B2' : u'\u25BC';
    return text.c_str();
}
const char16_t *PageUpLabel(const TMenuKey *)
{
    static std::u16string text;
    return PageLabel(text, true);
}
const char16_t *PageDownLabel(const TMenuKey *)
{
    static std::u16string text;
    return PageLabel(text, false);
}
// Paging changes what lies above and below the view, so the arrows on the keys have to be drawn
// again.
void RepaintKeys()
{
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}
void PageUp(const TMenuKey *, int)
{
    EqwPageUpKey();
    RepaintKeys();
}
void PageDown(const TMenuKey *, int)
{
    EqwPageDownKey();
    RepaintKeys();
}
void Bullet(const TMenuKey *, int) { CycleBullet(); }

const TMenuKey kFormatKey = {FormatLabel, 0, {}, FormatKey, DrawChooserKey};
const TMenuKey kStyleKey = {StyleLabel, 0, {}, StyleKey, DrawChooserKey};
const TMenuKey kPageUpKey = {PageUpLabel, 0, {}, PageUp, nullptr};
const TMenuKey kPageDownKey = {PageDownLabel, 0, {}, PageDown, nullptr};
const TMenuKey kBulletKey = {BulletKeyLabel, 0, {}, Bullet, nullptr};
const TMenuKey kInsertKey = {InsertLabel, 0, {}, InsertKey, DrawChooserKey};
const TMenuDef kNoteMenu = {{&kFormatKey, &kStyleKey, &kPageUpKey, &kPageDownKey, &kBulletKey, &kInsertKey},
                            0,
                            nullptr};

// ---- the view ----

bool EscapeToCatalog(Cwindow *)
{
    if (g_system)
        g_system->SetView(SystemViewEntry(SystemViewNotes));
    return true;
}

// Hands the edited text to the note and deletes the editor.
void CloseEditor()
{
    CNoteEditor *editor = g_editor;
    // Cleared first, so NoteEditor() and the key labels no longer find an editor that is being
    // taken down.
    g_editor = nullptr;
    if (!editor)
        return;
    // Must come before data is read below, as it brings the note data up to date with what was
    // edited.
    editor->GetUpdateNoteData();
    // The editor worked on a copy: a changed text replaces the note's.
    TNote *note = g_system ? g_system->GetNote(editor->noteIndex) : nullptr;
    // The note takes over the editor's buffer, so saving needs no further memory. An unchanged
    // text leaves the note alone and the copy is freed. The index dates from the editor's
    // creation, so the note table must not be reordered while an editor is open.
    if (note && editor->data.changed) {
        std::free(note->text);
        note->text = editor->data.texts;
        note->size = editor->data.size;
        note->changed = 1;
    } else {
        std::free(editor->data.texts);
    }
    // Tells the destructor that the buffer now belongs to the note or is already freed; without
    // this it would be freed a second time.
    editor->noteData = nullptr;
    delete editor;
}

// The caller must close an existing editor first, as g_editor is simply overwritten. Null means
// there is no such note, no desktop or no memory.
CNoteEditor *CreateEditor(int index)
{
    TNote *note = g_system ? g_system->GetNote(index) : nullptr;
    if (!note || !g_desktop)
        return nullptr;
    const bool readOnly = EditorEditsDisabled();
    TNoteData copy;
    copy.size = note->size;
    // The size is in bytes, so two more make room for the NUL: a text of 10 bytes takes 12, with
    // the NUL at unit 5.
    copy.texts = static_cast<char16_t *>(std::malloc(std::size_t(note->size) + 2));
    if (!copy.texts)
        return nullptr;
    if (note->text && note->size)
        std::memcpy(copy.texts, note->text, note->size);
    copy.texts[note->size / 2] = 0;
    auto *editor = new (std::nothrow) CNoteEditor(g_desktop, 0, 0, g_desktop->width, SoftMenuTop(),
                                                  NoteState(readOnly), &copy, note->name, readOnly);
    // No editor took over the buffer, so it is freed here.
    if (!editor) {
        std::free(copy.texts);
        return nullptr;
    }
    editor->noteIndex = index;
    editor->escapeHook = EscapeToCatalog;
    editor->helpTopic = NoteEditorHelpTopic;
    g_editor = editor;
    return editor;
}

void EnterEditor(const TAppViewEntry *)
{
    // Without a target neither menu nor editor is set up.
    if (g_target < 0 || !g_system)
        return;
    PushSystemMenu(&kNoteMenu);
    // Set even if CreateEditor then fails, so that leaving the view still pops the menu.
    g_menuPushed = true;
    CreateEditor(g_target);
}

void LeaveEditor(const TAppViewEntry *)
{
    // Hands the text back to the note before the menu goes.
    CloseEditor();
    if (g_menuPushed)
        if (Cmenu *menu = SystemMenu())
            menu->PopMenu(true);
    g_menuPushed = false;
}

// State: a note record (-1 and 12, the two view values) whose text is the
// note's name.
void GetEditorState(const TAppViewEntry *entry, std::uint32_t *length, void **data)
{
    CNoteEditor *editor = NoteEditor();
    TNote *note = editor && g_system ? g_system->GetNote(editor->noteIndex) : nullptr;
    std::size_t size = 0;
    // The record carries the note's name and not its text, which CloseEditor puts in the note
    // table. Without an editor or note the record is null and its size 0.
    std::uint8_t *record = note ? EqwMakeNoteRecord(note->name, editor->viewValues[0], editor->viewValues[1], &size)
                                : nullptr;
    catalog::GiveEditorState(entry, length, data, record, size, SystemViewNoteEditor);
}

void SetEditorState(const TAppViewEntry *, std::uint32_t length, const void *data)
{
    if (!g_system)
        return;
    // The name is read only within the block and only as long as a note's.
    char16_t name[NoteNameUnits] = {};
    int n = 0;
    // A missing or short block leaves n at 0, which leads back to the catalog below.
    if (data && length >= kRecordHeader) {
        tamsk::TByteReader in(static_cast<const std::uint8_t *>(data), length);
        in.Skip(kRecordHeader);
        while (in.Remaining() >= 2) {
            const char16_t c = in.U16LE();
            if (c == 0)
                break;
            // A name too long for the buffer counts as not found; cutting it could match a
            // different note.
            if (n >= NoteNameUnits - 1) {
                n = -1;
                break;
            }
            name[n++] = c;
        }
    }
    const int index = n > 0 ? g_system->FindNoteIndex(name) : -1;
    if (index < 0) {
        g_system->SetView(SystemViewEntry(SystemViewNotes));
        return;
    }
    // The old editor hands its text back before a new one is made. Closing does not move any
    // records, so the index found above still holds.
    CloseEditor();
    g_target = index;
    // The catalog will then select this note when it is next opened.
    std::memcpy(g_lastOpened, g_system->notes[index].name, sizeof g_lastOpened);
    // The whole block is passed, header included, because the saved view values are in the record
    // along with the name.
    if (CNoteEditor *editor = CreateEditor(index))
        editor->SetNoteView(static_cast<const std::uint8_t *>(data), length);
}

} // namespace

CNoteEditor::CNoteEditor(Cwindow *parent, int x, int y, int w, int h, const TEqwEditState &state, TNoteData *note,
                         const char16_t *titleText, bool readOnly)
    : CEqw5(parent, x, y, w, h, state, note, titleText, 0, readOnly)
{
    // The tree was built from the note's texts; the editor keeps them.
    if (note)
        data = *note;
    // Points at the member and not at the caller's struct, which in CreateEditor is a local that
    // ends with the call.
    noteData = &data;
}

CNoteEditor::~CNoteEditor()
{
    if (g_editor == this)
        g_editor = nullptr;
    // A noteData that is still set means the editor owns the text, as when the window is destroyed
    // without CloseEditor.
    if (noteData)
        std::free(data.texts);
    // The base destructor runs next and must not find a pointer to the freed text.
    noteData = nullptr;
}

// Judges the length before the insertion: 9999 units still pass, 10000 are refused with a message.
bool CNoteEditor::RefuseInsertion()
{
    if (TextLength(tree) < NoteTextLimit)
        return false;
    ShowMessage(kStringFull, nullptr, nullptr, false);
    return true;
}

bool CNoteEditor::OnKey(TEvent *event)
{
    // Only Enter is held back among the keys, so moving and deleting still work in a full note.
    // Returning true keeps the key from the base class.
    if (event && event->KeyCode() == kKeyEnter && tree && tree->settings.editable && RefuseInsertion())
        return true;
    return CEqw5::OnKey(event);
}

bool CNoteEditor::OnText(TEvent *event)
{
    if (event && event->text && tree && tree->settings.editable && RefuseInsertion())
        return true;
    return CEqw5::OnText(event);
}

bool CNoteEditor::InsertChoice(const void *choice)
{
    // A null choice goes straight to the base class without a limit check.
    if (choice && tree && tree->settings.editable && RefuseInsertion())
        return true;
    return CEqw5::InsertChoice(choice);
}

void SetNoteEditorTarget(int index)
{
    // Stored even when out of range, as -1 is; the name of the last opened note then stays as it
    // was.
    g_target = index;
    if (g_system && index >= 0 && index < g_system->noteCount)
        std::memcpy(g_lastOpened, g_system->notes[index].name, sizeof g_lastOpened);
}

int LastOpenedNote() { return g_system && g_lastOpened[0] ? g_system->FindNoteIndex(g_lastOpened) : -1; }

CNoteEditor *NoteEditor() { return g_editor; }

const char16_t *BulletLabel(int level)
{
    // The remainder keeps its sign in C++, so 4 is added before the second one: -1 becomes 3, and
    // 5 becomes 1.
    return EqwBulletGlyph(((level % kBulletLevels) + kBulletLevels) % kBulletLevels);
}

void CycleBullet()
{
    CNoteEditor *editor = FormatTarget();
    // Without an editable tree the key only flashes, which also covers a read-only note.
    if (!editor || !editor->tree || !editor->tree->settings.editable) {
        FlashForbidden();
        return;
    }
    TEqwEditState state = editor->tree->GetEditState();
    // The levels go 0, 1, 2, 3 and back to 0.
    state.listLevel = state.listLevel == 0 ? 1 : (state.listLevel + 1) % kBulletLevels;
    // The mask limits the change to the list level, so the rest of the state read above is not
    // applied again.
    editor->tree->ApplyEditState(state, EqwStateListLevel);
    editor->flags |= kFlagNeedsRepaint;
    // The bullet key shows the next level, so its label changes with every press.
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

const TMenuDef &NoteFormatMenu() { return kNoteMenu; }

TAppViewEntry NoteEditorViewEntry()
{
    return catalog::ScreenViewEntry(EnterEditor, LeaveEditor, GetEditorState, SetEditorState, NoteEditorHelpTopic);
}

} // namespace notes
