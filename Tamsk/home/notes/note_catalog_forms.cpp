// The Note Catalog's name forms: New Note, Save Note As and Rename Note As,
// one page with a Name field whose OK checks the name and acts.
#include "Tamsk/home/notes/note_catalog.h"

#include "Tamsk/home/catalog_common.h"
#include "Tamsk/home/notes/note_editor.h"
#include "Tamsk/home/settings/form_fields.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/dialog_page_builder.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace notes {

namespace {

constexpr std::uint32_t kStringNewNote = 584, kStringNewPrompt = 580, kStringSaveAs = 1345,
                        kStringSavePrompt = 1343, kStringRenameAs = 1430, kStringRenamePrompt = 1442,
                        kStringName = 581, kStringInvalidInput = 677, kStringSameName = 582, kStringNoMemory = 691;
constexpr int kFormExamNoteEdits = 10;
constexpr int kNameField = 0;

enum TFormMode : int { kFormNew, kFormSave, kFormRename };
// Set by OpenForm before the form is created; the title, prompt, prefill and OK handling all read
// it.
TFormMode g_mode = kFormNew;
// The note the Save and Rename forms act on, by name (the table may move).
char16_t g_source[NoteNameUnits] = {};

// Null becomes an empty name, and 40 characters are cut to the first 31.
std::u16string CutName(const char16_t *text)
{
    std::u16string name = text ? text : u"";
    if (name.size() > std::size_t(NoteNameMax))
        name.resize(std::size_t(NoteNameMax));
    return name;
}

// The size is in bytes, not characters: a text of 3 units is 6 bytes, takes 8 with its NUL, and
// the NUL goes to unit 3. An empty text still gets a buffer. It comes from malloc because note
// texts are released with free.
char16_t *CopyText(const char16_t *text, std::uint32_t bytes)
{
    auto *copy = static_cast<char16_t *>(std::malloc(bytes + 2));
    if (!copy)
        return nullptr;
    if (text && bytes)
        std::memcpy(copy, text, bytes);
    copy[bytes / 2] = 0;
    return copy;
}

const char16_t *FormTitle(Cdialog *, std::uint32_t, char16_t *, int)
{
    return UiString(g_mode == kFormNew ? kStringNewNote : g_mode == kFormSave ? kStringSaveAs : kStringRenameAs);
}

const char16_t *FieldPrompt()
{
    return UiString(g_mode == kFormNew ? kStringNewPrompt : g_mode == kFormSave ? kStringSavePrompt
                                                                                : kStringRenamePrompt);
}

int FormEvent(Cdialog *form, int code, void *, int)
{
    // Save and Rename start from the source note's name, also after a reset. Pressing OK without
    // changing it is refused as a duplicate, since the source is still in the table.
    if ((code == kDialogInit || code == kDialogReset) && g_mode != kFormNew)
        form->SetFieldText(kNameField, g_source);
    return 0;
}

// Turns the result of CheckNewNoteName into a decision: 0 passes, a positive value is shown as a
// message, and a negative one refuses silently.
bool Refused(int check)
{
    if (check == 0)
        return false;
    if (check > 0)
        ShowMessage(std::uint32_t(check), nullptr, nullptr, false);
    return true;
}

// The result tells CloseForm whether the form may close. It is false only after the memory
// message, which leaves the typed name in place for another try; a source note that is gone simply
// closes the form.
bool Accept(const std::u16string &name)
{
    CSystem *system = g_system;
    if (!system)
        return true;
    switch (g_mode) {
    case kFormNew: {
        if (InsertNoteAtFront(name.c_str(), nullptr, 0, false) < 0) {
            ShowMessage(kStringNoMemory, nullptr, nullptr, false);
            return false;
        }
        // Index 0 is the new note, which was just inserted at the front. The target has to be in
        // place before the pending view change runs.
        SetNoteEditorTarget(0);
        // The form closes before the view changes.
        system->AddPendingAction(SystemViewEntry(SystemViewNoteEditor), nullptr, nullptr);
        return true;
    }
    case kFormSave: {
        const int source = system->FindNoteIndex(g_source);
        TNote *note = system->GetNote(source);
        if (!note)
            return true;
        // The text is copied before the insertion because note points into the table, and moving
        // the new note to the front shifts the records under it. Nothing below may use that
        // pointer again.
        char16_t *copy = CopyText(note->text, note->size);
        if (!copy || InsertNoteAtFront(name.c_str(), copy, note->size, true) < 0) {
            ShowMessage(kStringNoMemory, nullptr, nullptr, false);
            return false;
        }
        RefreshNoteCatalog();
        return true;
    }
    default: {
        const int i = system->FindNoteIndex(g_source);
        TNote *note = system->GetNote(i);
        if (!note)
            return true;
        // The text lives in memory now: the file under the old name goes,
        // and the note is written under its new one.
        FileDelete(FileKindNote, note->name);
        // Clearing the whole field supplies the NUL that copy() does not write: "AB" over "LONG"
        // would otherwise read "ABNG". It must follow FileDelete, which still needs the old name.
        std::memset(note->name, 0, sizeof note->name);
        name.copy(note->name, name.size());
        system->noteNames.Forget();
        note->changed = 1;
        // A new name can change the note's row in alphabetical order.
        RefreshNoteCatalog();
        return true;
    }
    }
}

// Cancel closes at once. On OK the name is cut before it is checked, so the check sees exactly the
// name that will be stored; returning false keeps the form open.
bool CloseForm(Cdialog *form, bool accepted)
{
    if (!accepted)
        return true;
    const char16_t *typed = form->GetFieldText(kNameField);
    const std::u16string name = CutName(typed);
    if (Refused(CheckNewNoteName(name.c_str())))
        return false;
    return Accept(name);
}

// Built once, on the first call, and shared by all three modes. The edit field is static because
// the page keeps a pointer to it. Title and prefill follow the mode through callbacks, while
// OpenForm sets the prompt directly.
const TDialogPage &FormPage()
{
    static const TDialogPage page = [] {
        static TDialogEdit edit = form_fields::Edit(62, 46, 250, nullptr, nullptr, false);
        edit.label = TDialogText{nullptr, kStringName, nullptr};
        return TDialogPage(DialogPage(dialog_page::kModal, kDialogEdit)
                           .Edits(&edit, 1)
                           .Closes(CloseForm)
                           .Event(FormEvent)
                           .Title(FormTitle)
                           .Help(NoteCatalogHelpTopic));
    }();
    return page;
}

void OpenForm(TFormMode mode)
{
    // Must come first: FieldPrompt and the form's callbacks read the mode.
    g_mode = mode;
    // The prompt follows the mode.
    const_cast<TDialogEdit *>(FormPage().edits)->helpText = FieldPrompt();
    // If there is no memory for the form, nothing opens.
    if (auto *form = new (std::nothrow) Cdialog(&FormPage(), 0))
        form->InitAllPages(kDialogInit);
}

// Save and Rename: refused in exam mode and without room for a copy.
bool PrepareCopy()
{
    CChoose2 *box = NoteCatalogBox();
    const int i = box ? NoteOfRow(box->Selection()) : -1;
    // The index is tested before notes[i] is read for its size, which is the room MayCreate is
    // asked about.
    if (!g_system || i < 0 || !catalog::MayCreate(kFormExamNoteEdits, kStringNoMemory, g_system->notes[i].size))
        return false;
    // Takes the whole name field, terminator included; Accept finds the note again by this name.
    std::memcpy(g_source, g_system->notes[i].name, sizeof g_source);
    return true;
}

} // namespace

int CheckNewNoteName(const char16_t *name)
{
    // An empty name or a leading space is refused without a message. This test must stay ahead of
    // IsInvalidFileName, which would report both as invalid input; a leading tab does get that
    // message.
    if (!name || !name[0] || name[0] == u' ')
        return -1;
    // The note table keeps only names it can find again at the next start.
    if (IsInvalidFileName(name) || !IsValidName(name))
        return kStringInvalidInput;
    if (g_system && g_system->FindNoteIndex(name) >= 0)
        return kStringSameName;
    return 0;
}

void NewNote()
{
    if (g_system && catalog::MayCreate(kFormExamNoteEdits, kStringNoMemory))
        OpenForm(kFormNew);
}

void SaveSelectedNoteAs()
{
    if (PrepareCopy())
        OpenForm(kFormSave);
}

void RenameSelectedNote()
{
    if (PrepareCopy())
        OpenForm(kFormRename);
}

} // namespace notes
