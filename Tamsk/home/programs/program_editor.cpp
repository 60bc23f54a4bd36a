#include "Tamsk/home/programs/program_editor.h"

#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/home/catalog_common.h"
#include "Tamsk/home/help/help_viewer.h"
#include "Tamsk/home/menus/get_from_menu.h"
#include "Tamsk/home/menus/math_categories.h"
#include "Tamsk/home/menus/toolbox.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/home/menus/vars_menu.h"
#include "Tamsk/home/programs/program_catalog.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/language/transforms/substitute.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/exam/exam_mode.h"
#include "Tamsk/system/core/help_topic.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/popups/message_icons.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <span>
#include <string>

namespace programs {

namespace {

constexpr std::uint32_t kStringCmds = 1402, kStringTmplt = 1327, kStringCheck = 403, kStringTemplates = 1323,
                        kStringSyntaxError = 675, kEditorStringInvalidInput = 677, kStringNoErrors = 1360,
                        kStringSyntaxErrorLine = 1347, kStringPressAnyKey = 1030, kStringCreateUserKey = 2440,
                        kStringInsertPragma = 2441;
constexpr int kEditorExamProgramEdits = 10;
constexpr int kCmdsHelpTopic = 1235, kTemplatesHelpTopic = 1293;
constexpr int kTmpltKey = 1;

// ---- the structure templates ----

constexpr TProgramTemplate kTemplates[] = {
    {u"BEGIN END", u"BEGIN\n\nEND;\n", 780, 6},
    {u"RETURN", u"RETURN;", 1292, 1},
    {u"KILL", u"KILL;", 944, 1},
    {u"IF THEN", u"IF  THEN\n\nEND;\n", 914, 12},
    {u"IF THEN ELSE", u"IF  THEN\n\nELSE\n\nEND;\n", 914, 18},
    {u"CASE", u"CASE\nIF  THEN  END;\nIF  THEN  END;\nDEFAULT\nEND;\n", 795, 40},
    {u"IFERR", u"IFERR  THEN\n\nEND;\n", 915, 12},
    {u"IFERR ELSE", u"IFERR  THEN\n\nELSE\n\nEND;\n", 915, 18},
    {u"FOR", u"FOR  FROM  TO  DO\n\nEND;\n", 877, 20},
    {u"FOR STEP", u"FOR  FROM  TO  STEP  DO\n\nEND;\n", 877, 26},
    {u"FOR DOWN", u"FOR  FROM  DOWNTO  DO\n\nEND;\n", 877, 24},
    {u"FOR DOWN STEP", u"FOR  FROM  DOWNTO  STEP  DO\n\nEND;\n", 877, 30},
    {u"WHILE", u"WHILE  DO\n\nEND;\n", 1298, 10},
    {u"REPEAT", u"REPEAT \nUNTIL ;\n", 1299, 9},
    {u"BREAK", u"BREAK;", 790, 1},
    {u"CONTINUE", u"CONTINUE;", 815, 1},
    {u"LOCAL", u"LOCAL ;", 963, 1},
    {u"EXPORT", u"EXPORT ;", 860, 1},
    {u"EXPORT", u"EXPORT ()\nBEGIN\n\nEND;\n", 860, 15},
    {u"VIEW", u"VIEW \"\"", 1300, 1},
    {u"KEY", u"KEY K_()", 1301, 2},
};
// Group g runs from its start up to the next group's start, so group 1 is entries 3 to 7, IF THEN
// to IFERR ELSE. The last number is the size of kTemplates; a template added in one group shifts
// every later start.
constexpr int kGroupStarts[ProgramTemplateGroups + 1] = {0, 3, 8, 16, 18, 21};
constexpr std::uint32_t kGroupNames[ProgramTemplateGroups] = {1362, 426, 272, 1363, 255};

// ---- the program commands menu ----

constexpr TMenuCategory kCommandCategories[] = {
    {429, 1236, 59, 0, 0, 0, 0, 0, 1},  {427, 1242, 60, 0, 0, 0, 0, 0, 2},  {199, 1262, 63, 0, 0, 0, 0, 0, 2},
    {430, 1270, 64, 0, 0, 0, 0, 0, 2},  {271, 1275, 65, 0, 0, 0, 0, 0, 2},  {428, 1279, 66, 0, 0, 0, 0, 0, 2},
    {12, 1283, 67, 0, 0, 0, 0, 0, 2},   {1980, 1245, 61, 60, 0, 0, 0, 0, 2}, {1981, 1253, 62, 60, 0, 0, 0, 0, 2},
};

// ---- the editor ----

struct TEditorState {
    // Owned here: set by CreateEditor, cleared and deleted by DeleteEditor, null while no editor
    // is open.
    CEqw5 *editor = nullptr;
    TProgramTarget target;      // what the view opens next
    bool hasTarget = false;
    TProgramTarget editing;     // what the open editor shows
};
TEditorState g_state;

bool EditorEditsDisabled() { return IsExamDisabled(kEditorExamProgramEdits); }

// The height left for the editor above the soft keys. Before the menu has a position, one menu row
// is taken off the desktop's height.
int SoftMenuTop()
{
    if (g_system && g_system->menu.y > 0)
        return g_system->menu.y;
    return g_desktop ? g_desktop->height - Cmenu::kRowHeight : 0;
}

TEqwEditState ProgramState()
{
    TEqwEditState state;
    state.settings = EqwEditingWindowSettings();
    state.settings.mode = 1;
    state.settings.entryMode = 1;
    state.settings.fontSize = 2;
    return state;
}

// GetText hands over an array the caller must release with delete[], unlike the printer's texts,
// which go to std::free. Without an editor the result is empty.
std::u16string EditorText()
{
    CEqw5 *editor = ProgramEditor();
    char16_t *text = editor && editor->tree ? editor->tree->GetText() : nullptr;
    std::u16string out = text ? text : u"";
    delete[] text;
    return out;
}

// Text goes in as an event, the way typed text does. The event borrows the characters, so the
// string has to live until OnText returns. A negative cursor counts back from the end of the
// inserted text.
void TypeIntoEditor(const std::u16string &text, int cursor)
{
    CEqw5 *editor = ProgramEditor();
    if (!editor || text.empty())
        return;
    TEvent typed;
    typed.type = kEventText;
    typed.text = text.c_str();
    typed.cursor = std::int16_t(cursor);
    editor->OnText(&typed);
}

// Offsets outside the text go to its nearest end: offset 50 in a text of 20 characters puts the
// cursor at 20.
void MoveCursorTo(int offset)
{
    CEqw5 *editor = ProgramEditor();
    if (!editor || !editor->tree)
        return;
    const int length = int(EditorText().size());
    editor->tree->SetCursorOffset(std::clamp(offset, 0, length));
    editor->tree->ScrollToCursor();
    editor->flags |= kFlagNeedsRepaint;
}

// A CAS function's text read by the CAS: its value, or null with the
// UTF-16 offset of the error.
// The CAS reads a text of several lines wrongly when it reports an error in
// it, so it is given one line: comments become spaces and line ends spaces,
// every character keeping its offset.
std::u16string OneLineCasText(const std::u16string &text)
{
    // Characters are replaced one for one and none is removed, so an error offset also fits the
    // editor's text. For example a//b, a line end and c become a, four spaces and c, with c still
    // at offset 5.
    std::u16string out = text;
    const std::size_t n = out.size();
    std::size_t i = 0;
    while (i < n) {
        const char16_t c = out[i];
        if (c == u'"') {
            // A string: a backslash takes the next character with it.
            ++i;
            // Inside a string two slashes do not start a comment. A string without its closing
            // quote runs to the end of the text, which also ends the outer loop.
            while (i < n && out[i] != u'"') {
                // Steps onto the escaped character, so an escaped quote does not end the string.
                // An escaped line end still becomes a space below.
                if (out[i] == u'\\' && i + 1 < n)
                    ++i;
                if (out[i] == u'\n' || out[i] == u'\r')
                    out[i] = u' ';
                ++i;
            }
            ++i;
        } else if (c == u'/' && i + 1 < n && out[i + 1] == u'/') {
            while (i < n && out[i] != u'\n' && out[i] != u'\r')
                out[i++] = u' ';
        } else {
            if (c == u'\n' || c == u'\r')
                out[i] = u' ';
            ++i;
        }
    }
    return out;
}

// Replaceable through SetCasProgramParser, with CasParseEntry as the default.
TCasProgramParser g_casParser = CasParseEntry;

// A value that is not null must be given to ReleaseCasValue by the caller. On null the offset
// tells where the parse stopped.
void *ParseCasFunction(const std::u16string &text, int *errorOffset)
{
    *errorOffset = 0;
    return g_casParser(OneLineCasText(text).c_str(), errorOffset);
}

void ReleaseCasValue(void *value)
{
    if (value && CasHooks().release)
        CasHooks().release(value);
}

// The report of a CAS function that did not parse when the editor was
// left: the offset of the error, shown whatever its size.
void ShowDeferredSyntaxError(void *argument)
{
    // The offset travels inside the pointer itself, so there is no memory to free once the report
    // has been shown.
    const auto offset = reinterpret_cast<std::intptr_t>(argument);
    const std::u16string number = [offset] {
        std::u16string digits;
        for (char c : std::to_string(offset))
            digits += char16_t(c);
        return digits;
    }();
    CMessageBoxNew2(UiString(kStringSyntaxErrorLine), number.c_str(), nullptr, nullptr, false);
}

// Stores the text back by kind; a CAS function only when it parses.
void StoreText(const TProgramTarget &target, const std::u16string &text)
{
    CSystem *system = g_system;
    if (!system)
        return;
    // The copy is not freed here, so each case makes it only once it has found a program to hand
    // it to.
    auto copy = [&text] { return WStrNewCopy(text); };
    switch (target.kind) {
    case kProgramApp:
        if (system->currentApp)
            if (char16_t *owned = copy())
                system->currentApp->Program().SetText(owned, false, false);
        break;
    case kProgramUser:
        if (CProgram *program = system->ProgramByName(target.name.c_str()))
            if (char16_t *owned = copy())
                program->SetText(owned, false, false);
        break;
    default: {
        int offset = 0;
        void *value = ParseCasFunction(text, &offset);
        // The variable keeps its old text when the new one does not parse. The report is left to
        // the system's deferred action, since this also runs while the view is being left.
        if (!value) {
            system->deferredAction = ShowDeferredSyntaxError;
            system->deferredArgument = reinterpret_cast<void *>(std::intptr_t(offset));
            break;
        }
        // The parse was just a test: its value is dropped, and what gets stored is text.
        ReleaseCasValue(value);
        // The one-line text is the one known to parse.
        const varsMenu::TCasVariableHooks &cas = varsMenu::CasVariableHooks();
        varsMenu::PurgeCasVariable(target.name);
        if (cas.store)
            cas.store(target.name, OneLineCasText(text));
        break;
    }
    }
}

// ---- the soft keys ----

void CmdsKey(const TMenuKey *, int)
{
    toolbox::OpenCategoryMenu(kStringCmds, kCmdsHelpTopic, std::span<const TMenuCategory>(kCommandCategories), 0, 0);
}
void TmpltKey(const TMenuKey *, int) { OpenTemplateBox(); }
void CheckKey(const TMenuKey *, int) { CheckProgramSyntax(); }

const TMenuKey kCmdsKey = {nullptr, kStringCmds, {}, CmdsKey, nullptr};
const TMenuKey kTmpltMenuKey = {nullptr, kStringTmplt, {}, TmpltKey, nullptr};
const TMenuKey kCheckKey = {nullptr, kStringCheck, {}, CheckKey, nullptr};
// The template key stands at index 1, the same as kTmpltKey, which OpenTemplateBox gives to the
// menu tree. Moving the key means changing both.
const TMenuDef kEditorMenu = {{&kCmdsKey, &kTmpltMenuKey, &BlankMenuKey(), &BlankMenuKey(), &kCheckKey, &BlankMenuKey()},
                              0,
                              nullptr};

// Takes the Help key before the editor handles it and opens the topic of the word at the cursor.
// When there is no such topic it returns false, leaving the key to the usual handling.
bool EditorKeyHook(Cwindow *window, TEvent *event, bool before)
{
    auto *editor = dynamic_cast<CEqw5 *>(window);
    if (!before || !editor || !editor->tree || !event || event->KeyCode() != kKeyHelp)
        return false;
    const std::u16string text = EditorText();
    const int topic = FindHelpTopicForWord(text.c_str(), editor->tree->GetCursorOffset());
    if (topic <= 0)
        return false;
    help::OpenHelp(topic);
    return true;
}

// Only changes the view; storing the text and deleting the editor are the work of LeaveEditor.
bool EscapeToCatalog(Cwindow *)
{
    if (g_system)
        g_system->SetView(SystemViewEntry(SystemViewPrograms));
    return true;
}

// ---- the Get-from entries ----

std::vector<std::u16string> EditorEntries(Cwindow *)
{
    return {UiString(kStringCreateUserKey), UiString(kStringInsertPragma)};
}

void EditorEntryChosen(Cwindow *, int row)
{
    // The editor's entries follow the menu's fixed rows.
    const std::vector<int> rows = getFrom::GetFromRows();
    // Counts the rows before the window's own. If these begin at row 3, row 4 is editor entry 1.
    int first = 0;
    while (first < int(rows.size()) && rows[std::size_t(first)] != getFrom::kRowWindow)
        ++first;
    ChooseEditorEntry(row - first);
}

bool EditorCursorPosition(Cwindow *window, int &x, int &y)
{
    auto *editor = dynamic_cast<CEqw5 *>(window);
    if (!editor || !editor->tree)
        return false;
    x = editor->tree->GetCursorX();
    // The point lies just below the cursor. The tree's coordinates leave out the title band, so
    // its height is added when the editor has a title.
    y = editor->tree->GetCursorY() + editor->tree->GetCursorHeight() + (editor->title ? CEqw5::kTitleHeight : 0);
    return true;
}

// "Create user key": the key that closes the message names the function.
int g_userKey = -1;

// Remembers the latest event's key, or -1 for an event that is no key, and returns false so that
// the message box still handles it and closes. UserKeyClosed then reads the code.
bool UserKeyHook(Cwindow *, TEvent *event, bool)
{
    g_userKey = event && event->IsKey() ? event->KeyCode() : -1;
    return false;
}

int UserKeyClosed(Cwindow *, int, int)
{
    const int code = g_userKey;
    g_userKey = -1;
    const std::u16string text = code >= 0 ? UserKeyText(code) : std::u16string();
    if (text.empty()) {
        FlashForbidden();
        return 0;
    }
    // Five characters back from the end is just before the line end, E, N, D and semicolon, so the
    // cursor stands on the empty line between BEGIN and END.
    TypeIntoEditor(text, -5);
    return 0;
}

// ---- the view ----

void DeleteEditor()
{
    // The shared pointer is cleared before the deletion, so ProgramEditor() cannot return an
    // editor that is being destroyed. Its Get-from entries go first too, as they are registered
    // under its address.
    CEqw5 *editor = g_state.editor;
    g_state.editor = nullptr;
    if (!editor)
        return;
    getFrom::ForgetWindowEntries(editor);
    delete editor;
}

// Overwrites the pointer in g_state, so an earlier editor must be gone by then. Returns null
// without a desktop or when memory runs out, and g_state is then unchanged.
CEqw5 *CreateEditor(const TProgramTarget &target)
{
    if (!g_desktop)
        return nullptr;
    auto *editor = new (std::nothrow) CEqw5(g_desktop, 0, 0, g_desktop->width, SoftMenuTop(), ProgramState(),
                                            target.text.c_str(), target.name.c_str(), std::uint32_t(target.kind));
    if (!editor)
        return nullptr;
    g_state.editor = editor;
    // Kept apart from the target, because SetProgramEditorTarget may name another program while
    // this editor is open, and the text must go back to where it came from.
    g_state.editing = target;
    editor->keyHook = EditorKeyHook;
    editor->escapeHook = EscapeToCatalog;
    editor->helpTopic = ProgramEditorHelpTopic;
    getFrom::TWindowEntries entries;
    entries.position = EditorCursorPosition;
    entries.entries = EditorEntries;
    entries.chosen = EditorEntryChosen;
    getFrom::SetWindowEntries(editor, entries);
    if (editor->tree) {
        editor->tree->SetCursorOffset(0);
        // An empty source starts with the program template instead of a blank page.
        if (editor->tree->IsEmpty())
            editor->WriteProgramTemplate();
    }
    g_desktop->SetFocus(editor);
    return editor;
}

void EnterEditor(const TAppViewEntry *)
{
    if (!g_system)
        return;
    // With nothing chosen to edit, the catalog is shown instead.
    if (!g_state.hasTarget) {
        g_system->SetView(SystemViewEntry(SystemViewPrograms));
        return;
    }
    if (EditorEditsDisabled()) {
        g_system->SetView(nullptr);
        FlashForbidden();
        return;
    }
    // The menu comes first, because CreateEditor takes its height from the menu's position.
    SetSystemMenu(&kEditorMenu);
    CreateEditor(g_state.target);
}

void LeaveEditor(const TAppViewEntry *)
{
    if (!g_state.editor)
        return;
    // What lies over the editor goes first.
    for (int guard = 0; guard < 16 && g_desktop && g_desktop->Focus() != g_state.editor; ++guard) {
        // Each turn closes the box or message that has the focus, until the editor has it back.
        // Any other window ends the loop, and the count of 16 ends it should a box stay open.
        Cwindow *focus = g_desktop->Focus();
        if (auto *box = dynamic_cast<CChoose2 *>(focus))
            box->CloseWithParents();
        else if (auto *message = dynamic_cast<CMessageBox *>(focus))
            message->Close(0);
        else
            break;
    }
    toolmenu::CloseMenu();
    // The text is read from the living editor, so it has to be stored before the deletion.
    StoreText(g_state.editing, EditorText());
    DeleteEditor();
}

// State: a note record (-1 and 10, the view values) whose text is the
// program's kind digit and name.
void GetEditorState(const TAppViewEntry *entry, std::uint32_t *length, void **data)
{
    CEqw5 *editor = ProgramEditor();
    std::size_t size = 0;
    std::uint8_t *record = nullptr;
    if (editor) {
        // Kind 1 with the name AREA gives "1AREA". The source itself is not part of the record.
        const std::u16string text = std::u16string(1, char16_t(u'0' + g_state.editing.kind)) + g_state.editing.name;
        record = EqwMakeNoteRecord(text.c_str(), editor->viewValues[0], editor->viewValues[1], &size);
    }
    catalog::GiveEditorState(entry, length, data, record, size, SystemViewProgramEditor);
}

// Reads kind and name from the record, fetches the current source, and replaces the open editor
// with one for it. A malformed record or a name that no longer exists leads to the catalog
// instead.
void SetEditorState(const TAppViewEntry *, std::uint32_t length, const void *data)
{
    CSystem *system = g_system;
    if (!system)
        return;
    // Kind and name, read only within the block and only as long as a name
    // may be.
    constexpr std::size_t kHeader = 16;
    constexpr std::size_t kNameLimit = 160;
    // The record's text runs to its NUL or to the block's end.
    std::u16string text;
    bool ended = false;
    if (data && length >= kHeader) {
        tamsk::TByteReader in(static_cast<const std::uint8_t *>(data), length);
        in.Skip(kHeader);
        // A text of 160 characters, kind digit included, still passes. A 161st stops the loop with
        // ended false, and the record is refused.
        while (in.Remaining() >= 2 && text.size() <= kNameLimit) {
            const char16_t c = in.U16LE();
            if (c == 0) {
                ended = true;
                break;
            }
            text.push_back(c);
        }
        // A text without its NUL counts only when the block is used up exactly; a single odd byte
        // left over refuses it.
        ended = ended || (in.Remaining() == 0 && text.size() <= kNameLimit);
    }
    TProgramTarget target;
    // At least the kind digit and one character of a name.
    bool found = ended && text.size() >= 2 && text[0] >= u'0' && text[0] <= u'2';
    if (found) {
        target.kind = text[0] - u'0';
        target.name = text.substr(1);
        if (target.kind == kProgramUser) {
            CProgram *program = system->ProgramByName(target.name.c_str());
            const char16_t *source = program ? program->GetText() : nullptr;
            // For programs and apps it is the object that must exist, and a missing source opens
            // as empty text. A CAS function is recognised by having a text at all.
            found = program != nullptr;
            target.text = source ? source : u"";
        } else if (target.kind == kProgramApp) {
            CApp *app = system->FindApp(target.name.c_str());
            const char16_t *source = app ? app->Program().GetText() : nullptr;
            found = app != nullptr;
            target.text = source ? source : u"";
        } else {
            const varsMenu::TCasVariableHooks &cas = varsMenu::CasVariableHooks();
            target.text = cas.valueText ? cas.valueText(target.name) : u"";
            found = !target.text.empty();
        }
    }
    if (!found) {
        system->SetView(SystemViewEntry(SystemViewPrograms));
        return;
    }
    // The old text has to be stored and its editor deleted before CreateEditor overwrites the
    // pointer.
    if (g_state.editor) {
        StoreText(g_state.editing, EditorText());
        DeleteEditor();
    }
    SetProgramEditorTarget(target);
    if (CEqw5 *editor = CreateEditor(target))
        editor->SetNoteView(static_cast<const std::uint8_t *>(data), length);
}

} // namespace

void SetCasProgramParser(TCasProgramParser parser) { g_casParser = parser ? parser : CasParseEntry; }

// Takes effect the next time the view opens; an editor already open keeps its own target.
void SetProgramEditorTarget(const TProgramTarget &target)
{
    g_state.target = target;
    g_state.hasTarget = true;
}

const TProgramTarget &ProgramEditorTarget() { return g_state.target; }

CEqw5 *ProgramEditor() { return g_state.editor; }

// Group 1 gives a pointer to entry 3 and the count 8 - 3 = 5. A group out of range gives null and
// the count 0.
const TProgramTemplate *ProgramTemplates(int group, int *count)
{
    if (group < 0 || group >= ProgramTemplateGroups) {
        *count = 0;
        return nullptr;
    }
    *count = kGroupStarts[group + 1] - kGroupStarts[group];
    return &kTemplates[kGroupStarts[group]];
}

std::uint32_t ProgramTemplateGroupName(int group)
{
    return group >= 0 && group < ProgramTemplateGroups ? kGroupNames[group] : 0;
}

// IF THEN is 15 characters long and goes back 12, so the cursor lands at offset 3, between the two
// spaces after IF, ready for the condition.
void InsertProgramTemplate(const TProgramTemplate &entry)
{
    TypeIntoEditor(entry.text, -int(entry.cursorBack));
}

CChoose2 *OpenTemplateBox()
{
    if (!ProgramEditor())
        return nullptr;
    CMenuTree &tree = toolmenu::NewMenuTree();
    const int root = tree.AddList(-1, UiString(kStringTemplates), kTemplatesHelpTopic);
    tree.SetTitle(root, kStringTemplates);
    for (int group = 0; group < ProgramTemplateGroups; ++group) {
        const int list = tree.AddList(root, UiString(kGroupNames[group]));
        int count = 0;
        const TProgramTemplate *entries = ProgramTemplates(group, &count);
        for (int k = 0; k < count; ++k) {
            const int node = tree.AddEntry(list, entries[k].name, entries[k].text, -int(entries[k].cursorBack));
            TChooseItem &item = tree.Node(node).item;
            // Replaces just the help bits of the item's word and keeps the rest. The second mask
            // stops a large topic number from spilling into other bits.
            item.word = (item.word & ~choose_word::kHelpMask) |
                        ((std::uint32_t(entries[k].helpTopic) << choose_word::kHelpShift) & choose_word::kHelpMask);
        }
    }
    tree.Finish();
    return toolmenu::OpenMenuTree(root, kTmpltKey, 0, nullptr);
}

// Reports on the editor's text without storing it. A CAS function goes through the CAS parser;
// other kinds are parsed as a program and then searched for invalid stores.
void CheckProgramSyntax()
{
    CEqw5 *editor = ProgramEditor();
    if (!editor)
        return;
    const std::u16string text = EditorText();
    if (g_state.editing.kind == kProgramCas) {
        int offset = 0;
        void *value = ParseCasFunction(text, &offset);
        if (value) {
            ReleaseCasValue(value);
            ShowMessage(kStringNoErrors, nullptr, nullptr, false);
            return;
        }
        MoveCursorTo(offset);
        ShowMessage(kStringSyntaxError, nullptr, nullptr, false);
        return;
    }
    // A program file read as the program would be, without touching it.
    CProgram scratch;
    // Will point into the buffer of text, so text must stay unchanged until the offset has been
    // worked out. If it is still null after a failed parse, the cursor goes to the end.
    const char16_t *errorAt = nullptr;
    TVexaObj *parsed = ParseText(text.c_str(), &errorAt, &scratch);
    // Text that parses to something other than a program also counts as a syntax error.
    if (!IsObjectOfType(parsed, ObjProgram)) {
        ReleaseObject(parsed);
        MoveCursorTo(errorAt ? int(errorAt - text.c_str()) : int(text.size()));
        ShowMessage(kStringSyntaxError, nullptr, nullptr, false);
        return;
    }
    // The object is held until the end, because the invalid store found in it is printed further
    // down.
    HoldObject(parsed);
    const TVexaObj *invalid = FindInvalidStore(parsed);
    if (invalid) {
        char16_t *shown = ObjectToNewText(invalid, nullptr, 0);
        CMessageBoxNew2(UiString(kEditorStringInvalidInput), shown ? shown : u"", ErrorIcon(), nullptr, false);
        std::free(shown);
    } else {
        ShowMessage(kStringNoErrors, nullptr, nullptr, false);
    }
    DropObjectRef(parsed);
}

std::u16string PragmaText()
{
    const TLanguageSettings settings = CurrentLanguageSettings();
    static constexpr char16_t kBases[] = {u'b', u'o', u'd', u'h'};
    // The mask keeps the index within the four letters, and a negative width is written without
    // its sign.
    const char16_t base = kBases[settings.integerBase & 3];
    const int width = settings.integerWidth < 0 ? -int(settings.integerWidth) : int(settings.integerWidth);
    std::u16string text = u"#pragma mode( separator(";
    // A decimal comma turns ".," into ",;" (the ";" after them stays).
    text += DecimalMarkOfSetting(settings.decimalMarkSetting) == u',' ? u",;" : u".,";
    text += u";) integer(";
    text += base;
    for (char c : std::to_string(width))
        text += char16_t(c);
    text += u") )\n";
    return text;
}

std::u16string UserKeyText(int code)
{
    const TKeyRecord *record = KeyRecord(code);
    if (!record || !record->name)
        return u"";
    std::u16string text = u"KEY ";
    // Goes through unsigned char, so that a byte above 127 does not become a negative number when
    // widened.
    for (const char *c = record->name; *c; ++c)
        text += char16_t(static_cast<unsigned char>(*c));
    return text + u"()\nBEGIN\n\nEND;";
}

void ChooseEditorEntry(int entry)
{
    if (!ProgramEditor())
        return;
    if (entry == 1) {
        TypeIntoEditor(PragmaText(), 0);
        return;
    }
    // Any other number is ignored, also a negative one, which EditorEntryChosen passes for a row
    // above the editor's own.
    if (entry != 0)
        return;
    // Cleared first, so that a message closed without a key does not reuse an old code. The
    // function is typed in by UserKeyClosed once the box closes.
    g_userKey = -1;
    if (CMessageBox *box = ShowMessage(kStringPressAnyKey, nullptr, UserKeyClosed, false))
        box->keyHook = UserKeyHook;
}

TAppViewEntry ProgramEditorViewEntry()
{
    return catalog::ScreenViewEntry(EnterEditor, LeaveEditor, GetEditorState, SetEditorState, ProgramEditorHelpTopic);
}

} // namespace programs
