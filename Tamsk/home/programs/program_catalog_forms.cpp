// The Program Catalog's name form: New Program (with the CAS box), Rename
// Program As and Save Program As.
#include "Tamsk/home/programs/program_catalog.h"

#include "Tamsk/home/catalog_common.h"
#include "Tamsk/home/menus/vars_menu.h"
#include "Tamsk/home/programs/program_editor.h"
#include "Tamsk/home/settings/form_fields.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/language/programs/rename_identifier.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/dialog_page_builder.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace programs {

namespace {

constexpr std::uint32_t kStringNewProgram = 585, kStringRenameAs = 1443, kStringSaveAs = 1344, kStringName = 581,
                        kStringPrompt = 1442, kStringCas = 218, kStringCasPrompt = 2600, kStringInvalidInput = 677,
                        kStringSameName = 1339, kStringNoMemory = 691;
constexpr int kFormExamProgramEdits = 10;
constexpr int kNameField = 0;
constexpr std::u16string_view kNewCasFunction = u"()->BEGIN\n  \nEND;";

enum TFormMode : int { kFormNew, kFormRename, kFormSave };
// OpenForm sets the mode, and the title, field and close callbacks of the form read it.
TFormMode g_mode = kFormNew;
// The entry that Rename or Save works from, set by PrepareCopy. It is a copy, so refilling the
// catalog's list does not touch it; New does not use it.
TProgramListEntry g_source;

// Compares exactly, so names that differ only in case count as different here.
bool CasNameTaken(const std::u16string &name)
{
    const std::vector<std::u16string> names = varsMenu::CasVariableNames(false);
    return std::find(names.begin(), names.end(), name) != names.end();
}

const char16_t *FormTitle(Cdialog *, std::uint32_t, char16_t *, int)
{
    return UiString(g_mode == kFormNew ? kStringNewProgram : g_mode == kFormRename ? kStringRenameAs : kStringSaveAs);
}

int FormEvent(Cdialog *form, int code, void *, int)
{
    // Puts the source's name in the field, also after a reset. Accepting it unchanged is refused
    // as a taken name while the source still exists.
    if ((code == kDialogInit || code == kDialogReset) && g_mode != kFormNew)
        form->SetFieldText(kNameField, g_source.name.c_str());
    return 0;
}

// The renamed text of a user program; false when it cannot be made.
bool RenamedText(CProgram &program, const std::u16string &from, const std::u16string &to, std::u16string *out)
{
    const char16_t *text = program.GetText();
    return RenameIdentifierInText(text ? text : u"", from, to, out);
}

// The source's CAS function stored under name as well, its text in value;
// false (after the message) when the CAS refused it.
bool CopyCasFunction(const std::u16string &name, std::u16string *value)
{
    // The source stays as it is. AcceptRename purges it only after this has succeeded, so a
    // refused name loses nothing.
    const varsMenu::TCasVariableHooks &cas = varsMenu::CasVariableHooks();
    *value = cas.valueText ? cas.valueText(g_source.name) : u"";
    if (!cas.store || !cas.store(name, *value)) {
        ShowMessage(kStringInvalidInput, nullptr, nullptr, false);
        return false;
    }
    return true;
}

// A new program of that name whose text is the source program's with its
// name renamed (also in text); null (after the message) when it cannot be
// made.
CProgram *RenamedProgram(CProgram &source, const std::u16string &name, std::u16string *text)
{
    auto *program = new (std::nothrow) CProgram;
    // The text is copied only when both the program and the renaming succeeded, so one null test
    // covers three failures, and they share one message. Deleting a null program does nothing.
    char16_t *owned = program && RenamedText(source, g_source.name, name, text) ? WStrNewCopy(*text) : nullptr;
    if (!owned) {
        delete program;
        ShowMessage(kStringNoMemory, nullptr, nullptr, false);
        return nullptr;
    }
    program->Init(name.c_str(), true, nullptr, 0);
    program->SetText(owned, false, false);
    return program;
}

void OpenEditor(const TProgramTarget &target)
{
    SetProgramEditorTarget(target);
    // The form closes before the view changes.
    if (g_system)
        g_system->AddPendingAction(SystemViewEntry(SystemViewProgramEditor), nullptr, nullptr);
}

bool AcceptNew(const std::u16string &name, bool cas)
{
    CSystem *system = g_system;
    TProgramTarget target;
    target.name = name;
    // Nothing is stored in the CAS at this point: the editor just gets the starting text under the
    // new name. A user program, in contrast, is added to the system before the editor opens.
    if (cas) {
        target.text = kNewCasFunction;
        target.kind = kProgramCas;
        OpenEditor(target);
        return true;
    }
    auto *program = new (std::nothrow) CProgram;
    if (!program) {
        ShowMessage(kStringNoMemory, nullptr, nullptr, false);
        return false;
    }
    program->Init(name.c_str(), true, nullptr, 0);
    if (!system->AddProgram(program)) {
        ShowMessage(kStringNoMemory, nullptr, nullptr, false);
        return false;
    }
    // Puts the new program first among the user's programs, as opening one from the catalog does.
    MoveProgramToFront(program);
    target.kind = kProgramUser;
    OpenEditor(target);
    return true;
}

// Answers true when the form may close, and false after a message, as the other two accept
// functions do.
bool AcceptRename(const std::u16string &name)
{
    CSystem *system = g_system;
    if (g_source.kind == kProgramCas) {
        std::u16string value;
        if (!CopyCasFunction(name, &value))
            return false;
        // Comes after the store under the new name, so there is no moment when the function exists
        // under neither.
        varsMenu::PurgeCasVariable(g_source.name);
        RefreshProgramCatalog();
        SelectEntry(name, kProgramCas);
        return true;
    }
    const int index = system->FindProgramIndexByName(g_source.name.c_str());
    // The program has gone since the form was opened, so there is nothing to rename and the form
    // just closes.
    if (index < 0)
        return true;
    CProgram *old = system->programs[index];
    std::u16string text;
    // Made in full before the old program is touched, so a failure leaves the old one in its slot.
    CProgram *renamed = RenamedProgram(*old, name, &text);
    if (!renamed)
        return false;
    // The file under the old name goes; the program, its text renamed,
    // takes the old one's place under the new name.
    renamed->SaveIfChanged();
    // Using the same slot keeps the program's place in the chronological order.
    system->programs[index] = renamed;
    system->programNames.Forget();
    // The old program is deleted and closed only once the array no longer points to it, so no slot
    // leads to a freed object.
    old->Delete();
    old->Close();
    delete old;
    RefreshProgramCatalog();
    // The refresh looks for the old name, which is no longer listed, so the renamed entry has to
    // be selected here.
    SelectEntry(name, kProgramUser);
    return true;
}

bool AcceptSave(const std::u16string &name)
{
    CSystem *system = g_system;
    TProgramTarget target;
    target.name = name;
    if (g_source.kind == kProgramCas) {
        std::u16string value;
        if (!CopyCasFunction(name, &value))
            return false;
        target.text = value;
        target.kind = kProgramCas;
        OpenEditor(target);
        return true;
    }
    // The source is looked up by name again, since g_source holds only its list entry. If it has
    // gone, the form closes without a copy.
    CProgram *source = system->ProgramByName(g_source.name.c_str());
    if (!source)
        return true;
    std::u16string text;
    CProgram *copy = RenamedProgram(*source, name, &text);
    if (!copy)
        return false;
    if (!system->AddProgram(copy)) {
        ShowMessage(kStringNoMemory, nullptr, nullptr, false);
        return false;
    }
    // The editor gets the text with the name already replaced, the same text the copy was given.
    target.text = text;
    target.kind = kProgramUser;
    OpenEditor(target);
    return true;
}

// Cancelling closes at once. An accepted name must pass CheckNewProgramName before any of the
// three modes runs, so those do not test it again.
bool CloseForm(Cdialog *form, bool accepted)
{
    if (!accepted || !g_system)
        return true;
    const char16_t *typed = form->GetFieldText(kNameField);
    const std::u16string name = typed ? typed : u"";
    if (const int refusal = CheckNewProgramName(name.c_str())) {
        ShowMessage(std::uint32_t(refusal), nullptr, nullptr, false);
        return false;
    }
    switch (g_mode) {
    // Bit 0 belongs to the CAS box, the only check on the page.
    case kFormNew: return AcceptNew(name, (form->state->checkBits & 1) != 0);
    case kFormRename: return AcceptRename(name);
    default: return AcceptSave(name);
    }
}

const TDialogPage &FormPage()
{
    static const TDialogPage page = [] {
        // The page is given the addresses of edit and check, so both are static and live as long
        // as the page does.
        static TDialogEdit edit = form_fields::Edit(62, 46, 250, nullptr, nullptr, false);
        edit.label = TDialogText{nullptr, kStringName, nullptr};
        edit.helpText = UiString(kStringPrompt);
        static TDialogCheck check = form_fields::Check(62, 76, 100, nullptr, nullptr);
        check.label = TDialogText{nullptr, kStringCas, nullptr};
        check.helpText = UiString(kStringCasPrompt);
        return TDialogPage(DialogPage(dialog_page::kModal, kDialogEdit)
                               .Edits(&edit, 1)
                               .Checks(&check, 1)
                               .Closes(CloseForm)
                               .Event(FormEvent)
                               .Title(FormTitle)
                               .Help(ProgramCatalogHelpTopic));
    }();
    return page;
}

Cdialog *OpenForm(TFormMode mode)
{
    // Set before InitAllPages, because FormEvent reads it when it handles kDialogInit.
    g_mode = mode;
    auto *form = new (std::nothrow) Cdialog(&FormPage(), 0);
    if (!form)
        return nullptr;
    form->InitAllPages(kDialogInit);
    // Only New offers the CAS box.
    if (mode != kFormNew)
        form->state->visible[kVisibleChecks] = 0;
    return form;
}

bool PrepareCopy(bool save)
{
    const TProgramListEntry *entry = SelectedEntry();
    if (!g_system || !entry || entry->kind == kProgramApp) {
        FlashForbidden();
        return false;
    }
    // Rename makes no copy: it needs no room.
    if (save ? !catalog::MayCreate(kFormExamProgramEdits, kStringNoMemory, entry->size)
             : !catalog::MayEdit(kFormExamProgramEdits))
        return false;
    // Reached only after the tests above, so a refused request leaves the earlier source in place.
    g_source = *entry;
    return true;
}

} // namespace

int CheckNewProgramName(const char16_t *name)
{
    // Null is turned away first, as CasNameTaken builds a string from the pointer. A valid name
    // that is in use then gives 1339, and a free one gives 0.
    if (!name || !IsValidName(name))
        return kStringInvalidInput;
    if (CasNameTaken(name) || (g_system && g_system->ProgramByName(name)))
        return kStringSameName;
    return 0;
}

void NewProgram()
{
    // Needs no selected entry and passes no size, unlike Save, which passes the size of the
    // program it copies.
    if (g_system && catalog::MayCreate(kFormExamProgramEdits, kStringNoMemory))
        OpenForm(kFormNew);
}

void RenameSelectedProgram()
{
    if (PrepareCopy(false))
        OpenForm(kFormRename);
}

void SaveSelectedProgramAs()
{
    if (PrepareCopy(true))
        OpenForm(kFormSave);
}

} // namespace programs
