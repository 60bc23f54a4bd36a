// The input form's life: construction over the desktop, page states, the
// field operations owners call, and the soft-key actions.
#include "Tamsk/ui/forms/input_form.h"

#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form_menu.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Values show in the current app's number format, else Home's.
void SetCurrentNumberFormat(CVexaPrintData &print)
{
    int format = 0, digits = 0;
    CurrentNumberFormat(&format, &digits);
    print.SetFormat(format);
    print.SetDigits(digits);
}

// The copy comes from malloc, so it must be released with std::free, as SetFieldText and
// FreeStates do. Null in gives null out, and a failed allocation also gives null, which the form
// treats as a field without text.
char16_t *DuplicateText(const char16_t *text)
{
    if (!text)
        return nullptr;
    std::size_t n = 0;
    while (text[n])
        ++n;
    auto *copy = static_cast<char16_t *>(std::malloc((n + 1) * sizeof(char16_t)));
    if (copy)
        std::memcpy(copy, text, (n + 1) * sizeof(char16_t));
    return copy;
}

// Sets the low count bits, one per field: 5 fields give 0x1F. Shifting a 32-bit value by 32 is
// undefined, hence the separate answer for 32 and up.
std::uint32_t AllVisible(std::uint32_t count)
{
    return count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1;
}

// Each field needs a bit in a 32-bit mask and a slot in the page state's fixed arrays, so a larger
// table would write past them.
bool PageFits(const TDialogPage *page)
{
    return page->labelCount <= kDialogMaxFields && page->chooseCount <= kDialogMaxFields &&
           page->checkCount <= kDialogMaxFields && page->editCount <= kDialogMaxFields;
}

const char16_t *InitialText(const TDialogEdit &edit, int index)
{
    if (edit.initialFn)
        return edit.initialFn(index);
    if (edit.initialId)
        return UiString(edit.initialId);
    return edit.initialText;
}

} // namespace

// The first source that is set wins. A callback's null result is returned as it is, with no fall
// back to the string id or the text.
const char16_t *DialogTextOf(const TDialogText &text, Cdialog *form, int index)
{
    if (text.callback)
        return text.callback(&text, form, index);
    if (text.stringId)
        return UiString(text.stringId);
    return text.text;
}

// The whole chain is checked before construction, because the constructor already fills the state
// of the linked pages by field index.
Cdialog *OpenDialog(const TDialogPage *page, std::intptr_t userData)
{
    if (!page)
        return nullptr;
    for (const TDialogPage *p = page; p; p = p->next)
        if (!PageFits(p))
            return nullptr;
    return new (std::nothrow) Cdialog(page, userData);
}

// The order matters: page and state must be set before anything asks about the current field, and
// the page states must be linked before InitAllPages walks them.
Cdialog::Cdialog(const TDialogPage *chain, std::intptr_t userData)
    : Cwindow(g_desktop, 0, 0, kScreenWidth, 219), page(chain), firstPage(chain)
{
    background = ThemeColour(kThemePopupBackground);
    classWords[0] = userData;
    state = &firstState;
    if (IsModal()) {
        if (Cmenu *menu = SystemMenu())
            menu->PushMenu();
        // Read before SetFocus(this) below replaces it; the destructor hands the focus back to
        // this window.
        previousFocus = g_desktop ? g_desktop->Focus() : nullptr;
        if (CCommandLine *line = SystemCommandLine())
            line->PushContext(this, kHelpInherit, nullptr, nullptr, nullptr);
        if (g_desktop)
            g_desktop->MoveChild(this, 0);
    }
    if (g_desktop) {
        g_desktop->HideCursor();
        g_desktop->SetFocus(this);
    }
    SaveBackground();

    // The first page uses the member firstState, so only the pages after it are counted: a chain
    // of three pages needs two extra states.
    for (const TDialogPage *p = chain->next; p; p = p->next)
        ++extraCount;
    if (extraCount > 0) {
        extraStates = new (std::nothrow) TDialogPageState[extraCount];
        // Without memory the form still opens with its first page; NextPage then refuses to move
        // because firstState.next stays null.
        if (!extraStates)
            extraCount = 0;
    }
    TDialogPageState *before = &firstState;
    for (int i = 0; i < extraCount; ++i) {
        before->next = &extraStates[i];
        extraStates[i].previous = before;
        before = &extraStates[i];
    }
    if (CCommandLine *line = SystemCommandLine())
        line->flags |= kFlagHidden;
    ShowFormMenu();
    // Sent before the fields get their defaults, so field contents a callback sets now are
    // overwritten by InitAllPages; kDialogInit is the event for changing them.
    SendEvent(kDialogOpened, nullptr, 0);
    InitAllPages(kDialogInit);
    // InitPage writes the current field directly instead of through SetCurrentField, so the flag
    // has to be brought in line here.
    SyncTextFlag();
}

Cdialog::~Cdialog()
{
    // The box may have closed on its own, so it is deleted only while DropDownOpen confirms that
    // it still exists.
    if (DropDownOpen())
        delete dropDown;
    dropDown = nullptr;
    // An edit still borrowing the entry line ends with the form.
    if (CCommandLine *line = SystemCommandLine())
        if (line->previousFocus == this) {
            if (!line->IsHidden())
                CloseCommandLineEdit(this);
            // Cleared so that the entry line keeps no pointer to a form that is going away.
            line->previousFocus = nullptr;
        }
    // Undoes the constructor's PushMenu and PushContext. IsModal looks at the current page, while
    // the constructor looked at the first one, so the pages of a chain must agree on kModal or
    // pushes and pops would not balance.
    const bool modal = IsModal();
    if (modal) {
        if (Cmenu *menu = SystemMenu())
            menu->PopMenu(true);
        if (CCommandLine *line = SystemCommandLine())
            line->PopContext();
    }
    if (g_desktop) {
        g_desktop->HideCursor();
        // The focus goes back only if the form still holds it; a window that took it in the
        // meantime keeps it.
        if (modal && g_desktop->Focus() == this)
            g_desktop->SetFocus(previousFocus);
    }
    FreeStates();
}

// The texts must go first: the walk follows links stored in the extraStates array itself, which is
// deleted after it.
void Cdialog::FreeStates()
{
    for (TDialogPageState *s = &firstState; s; s = s->next)
        for (char16_t *&text : s->texts) {
            std::free(text);
            text = nullptr;
        }
    delete[] extraStates;
    extraStates = nullptr;
}

// A page without a callback answers 0, which callers such as ResetCurrentField and EditAction take
// as "not handled" and go on with the default action.
int Cdialog::SendEvent(int code, void *value, int field)
{
    return page && page->event ? page->event(this, code, value, field) : 0;
}

int Cdialog::PageIndex() const
{
    int n = 0;
    for (const TDialogPage *p = firstPage; p && p != page; p = p->next)
        ++n;
    return n;
}

int Cdialog::PageCount() const
{
    int n = 0;
    for (const TDialogPage *p = firstPage; p; p = p->next)
        ++n;
    return n;
}

// Labels do not count, since they cannot be the current field.
bool Cdialog::HasFields() const
{
    return page && (page->checkCount || page->chooseCount || page->editCount);
}

// Kinds and visibility sets are numbered differently, so the kind is mapped: checks are kind 0 but
// set 2, chooses are 1 in both, edits are kind 2 but set 3.
bool Cdialog::IsVisible(std::uint32_t kind, std::uint32_t index) const
{
    if (index >= page->CountOf(kind) || index >= 32)
        return false;
    const int set = kind == kDialogCheck ? kVisibleChecks : kind == kDialogChoose ? kVisibleChooses : kVisibleEdits;
    return state->visible[set] & (1u << index);
}

bool Cdialog::CurrentIsEditable() const
{
    if (!HasFields() || state->currentIndex >= page->CountOf(state->currentKind))
        return false;
    if (state->currentKind == kDialogEdit)
        return true;
    return state->currentKind == kDialogChoose && page->chooses[state->currentIndex].editable;
}

// The pointer alone proves nothing, as the box can end without telling the form; the serial noted
// by OpenDropDown is checked with it.
bool Cdialog::DropDownOpen() const
{
    return dropDown && CChoose2::IsLive(dropDown, dropDownSerial);
}

// Keeps kFlagNoText the opposite of CurrentIsEditable. It must run again after each change of page
// or current field.
void Cdialog::SyncTextFlag()
{
    if (CurrentIsEditable())
        flags &= ~kFlagNoText;
    else
        flags |= kFlagNoText;
}

// The index is not checked here, so the caller passes one below the page's count for that kind.
void Cdialog::SetCurrentField(std::uint32_t kind, std::uint32_t index)
{
    state->currentKind = kind;
    state->currentIndex = index;
    SyncTextFlag();
    flags |= kFlagNeedsRepaint;
    ShowFormMenu();
}

// Mode 1 sets the box, 0 clears it and any other value toggles it; ChooseOrToggle passes -1.
void Cdialog::SetCheck(int mode)
{
    if (!page->checkCount || state->currentKind != kDialogCheck || state->currentIndex >= page->checkCount)
        return;
    const std::uint32_t i = state->currentIndex;
    const std::uint32_t bit = 1u << i;
    if (mode == 1)
        state->checkBits |= bit;
    else if (mode == 0)
        state->checkBits &= ~bit;
    else
        state->checkBits ^= bit;
    const bool set = state->checkBits & bit;
    const TDialogCheck &check = page->checks[i];
    // Setting a radio member clears its neighbours. For a group at indexes 2 to 4 the middle box
    // has radio 6 (member, one before) and after 1, so setting box 3 clears bits 2 and 4. Clearing
    // a member leaves the others alone, so a group can end up with none set.
    if (set && (check.radio & 2)) {
        const std::uint32_t before = (check.radio >> 2) & 0xF;
        const std::uint32_t after = check.after & 0xF;
        for (std::uint32_t k = 1; k <= before && k <= i; ++k)
            state->checkBits &= ~(1u << (i - k));
        for (std::uint32_t k = 1; k <= after && i + k < 32; ++k)
            state->checkBits &= ~(1u << (i + k));
    }
    flags |= kFlagNeedsRepaint;
    // The pointer argument carries the number 1 or 0, not an address. Only the box itself is
    // reported; cleared radio neighbours send no event of their own.
    SendEvent(kDialogChanged, reinterpret_cast<void *>(std::intptr_t(set ? 1 : 0)), int(i));
}

void Cdialog::SetChoice(std::uint32_t value)
{
    if (state->currentKind != kDialogChoose || state->currentIndex >= page->chooseCount)
        return;
    state->choices[state->currentIndex] = value;
    flags |= kFlagNeedsRepaint;
    // Event field numbers are kind * 256 + index, so choose field 2 is reported as 0x102; checks
    // start at 0 and edits at 0x200.
    SendEvent(kDialogChanged, reinterpret_cast<void *>(std::intptr_t(value)), int(state->currentIndex) + 0x100);
}

void Cdialog::SetFieldText(int index, const char16_t *text)
{
    if (index < 0 || index >= kDialogSlots)
        return;
    // Copying before freeing lets a caller pass the field's own current text. Null clears the
    // field. No event is sent, so callers that need one send kDialogChanged themselves.
    char16_t *copy = DuplicateText(text);
    std::free(state->texts[index]);
    state->texts[index] = copy;
    flags |= kFlagNeedsRepaint;
}

// The pointer stays owned by the form and is good only until the slot's text is next replaced. It
// reads the current page, and null means no text.
const char16_t *Cdialog::GetFieldText(int index) const
{
    return index >= 0 && index < kDialogSlots ? state->texts[index] : nullptr;
}

// Evaluates the shown text rather than reading the stored value. With no text or no evaluator the
// caller gets the initial real, marked KindPositive.
TBcdReal Cdialog::GetFieldReal(int index) const
{
    TBcdReal out{};
    out.kind = KindPositive;
    const char16_t *text = GetFieldText(index);
    if (text && UiServices().evaluateToReal)
        UiServices().evaluateToReal(text, out);
    return out;
}

void Cdialog::SetFieldValue(int index, const TBcdReal &value)
{
    if (index < 0 || index >= kDialogSlots)
        return;
    state->values[index] = value;
    char16_t buffer[64] = {};
    // To supply its own text the callback must both return nonzero and set format.text. It may
    // point it at the local buffer, because SetFieldText copies the text before this method
    // returns.
    TDialogFormat format{nullptr, buffer, &state->values[index], index};
    if (SendEvent(kDialogFormatValue, &format, index) && format.text) {
        SetFieldText(index, format.text);
        return;
    }
    // An undefined value shows as an empty field, unless the callback formatted it above.
    if (value.kind == KindUndefined) {
        SetFieldText(index, nullptr);
        return;
    }
    CVexaPrintData print;
    SetCurrentNumberFormat(print);
    // The slot may lie beyond the page's edit fields, and then there is no field width to limit
    // the number to.
    if (std::uint32_t(index) < page->editCount)
        print.maxWidth = page->edits[index].width;
    char16_t text[FormatRealBufferSize] = {};
    FormatReal(&value, text, &print);
    SetFieldText(index, text);
}

// A value is refused only when the callback returns 0 and pendingMessage is set, so a page without
// a callback normally accepts it. The callback checks a copy; what gets stored is the value passed
// in.
bool Cdialog::CommitEdit(const TBcdReal &value)
{
    TBcdReal candidate = value;
    const int index = int(state->currentIndex);
    if (!SendEvent(kDialogCheckValue, &candidate, index + 0x200) && pendingMessage) {
        CCommandLine *line = SystemCommandLine();
        if (line && !line->IsHidden())
            CloseCommandLineEdit(this);
        return false;
    }
    // Stored before kDialogChanged goes out, so the callback finds the new value and text already
    // in the state.
    SetFieldValue(index, value);
    SendEvent(kDialogChanged, &state->values[index], index + 0x200);
    return true;
}

// The current field must be an edit, since the event is numbered as one. The callback receives the
// form's own copy, which is null if the text was null.
void Cdialog::SetCurrentText(const char16_t *text)
{
    SetFieldText(int(state->currentIndex), text);
    SendEvent(kDialogChanged, state->texts[state->currentIndex], int(state->currentIndex) + 0x200);
}

void Cdialog::ResetCurrentField()
{
    if (!HasFields())
        return;
    const std::uint32_t kind = state->currentKind, index = state->currentIndex;
    if (index >= page->CountOf(kind))
        return;
    // A nonzero answer means the callback did the reset itself. Edit field 3 is announced as 2 *
    // 256 + 3 = 515.
    if (SendEvent(kDialogResetField, nullptr, int(kind * 256 + index)))
        return;
    // Stays set while the default is put back, so code run by the change events can tell a reset
    // from user input.
    busy = true;
    if (kind == kDialogChoose) {
        SetChoice(page->chooses[index].defaultChoice);
    } else if (kind == kDialogEdit) {
        const TDialogEdit &edit = page->edits[index];
        // A numeric default passes through CommitEdit and so through the callback's check, like a
        // typed value.
        if (edit.flags & dialog_edit::kNumeric)
            CommitEdit(edit.defaultValue);
        else
            SetCurrentText(InitialText(edit, int(index)));
    } else {
        const std::uint32_t bit = 1u << index;
        const bool set = page->checks[index].defaultState != 0;
        state->checkBits = set ? state->checkBits | bit : state->checkBits & ~bit;
        flags |= kFlagNeedsRepaint;
        SendEvent(kDialogChanged, reinterpret_cast<void *>(std::intptr_t(set ? 1 : 0)), int(index));
    }
    busy = false;
}

// Works on whatever page and state point to, which lets InitAllPages use it for pages not on
// screen. The code tells the callback why the page is being filled.
void Cdialog::InitPage(int code)
{
    state->visible[kVisibleLabels] = AllVisible(page->labelCount);
    state->visible[kVisibleChooses] = AllVisible(page->chooseCount);
    state->visible[kVisibleChecks] = AllVisible(page->checkCount);
    state->visible[kVisibleEdits] = AllVisible(page->editCount);
    state->checkBits = 0;
    for (std::uint32_t i = 0; i < page->checkCount; ++i)
        if (page->checks[i].defaultState)
            state->checkBits |= 1u << i;
    for (std::uint32_t i = 0; i < page->chooseCount; ++i)
        state->choices[i] = page->chooses[i].defaultChoice;
    for (std::uint32_t i = 0; i < page->editCount; ++i) {
        const TDialogEdit &edit = page->edits[i];
        // SetFieldValue asks the callback to format the number, so kDialogFormatValue can arrive
        // before the event at the end of this method.
        if (edit.flags & dialog_edit::kNumeric)
            SetFieldValue(int(i), edit.defaultValue);
        else
            SetFieldText(int(i), InitialText(edit, int(i)));
    }
    for (auto &scroll : state->labelScroll)
        scroll[0] = scroll[1] = 0;
    state->currentKind = page->initialKind;
    state->currentIndex = page->initialIndex;
    flags |= kFlagNeedsRepaint;
    // Sent last, with field -1 for the whole page, so the callback can hide fields or replace
    // defaults without being overwritten.
    SendEvent(code, nullptr, -1);
}

// page and state are switched together for each step, so InitPage and its events reach each page's
// own tables and callback. The saved pair is put back afterwards, and the walk stops where either
// chain ends.
void Cdialog::InitAllPages(int code)
{
    const TDialogPage *savedPage = page;
    TDialogPageState *savedState = state;
    TDialogPageState *s = &firstState;
    for (const TDialogPage *p = firstPage; p && s; p = p->next, s = s->next) {
        page = p;
        state = s;
        InitPage(code);
    }
    page = savedPage;
    state = savedState;
}

// Moves by sending page keys through OnKey, one per page, so each step meets the same checks as a
// key press. Going from page 0 to page 2 sends key 114 twice; the current page sends nothing.
void Cdialog::GoToPage(int n)
{
    const int here = PageIndex();
    TEvent event;
    event.type = kEventKey;
    event.key = n > here ? 114 : 104;
    for (int step = std::abs(n - here); step > 0; --step)
        OnKey(&event);
}

void Cdialog::PreviousPage()
{
    // The state link is checked along with the page link because page and state must always move
    // as a pair.
    if (!page->previous || (page->flags & dialog_page::kNoPrevious) || !state->previous) {
        FlashForbidden();
        return;
    }
    // Goes to the page being left, before the switch. Its result is ignored, so the callback
    // cannot stop the move.
    SendEvent(kDialogLeavePrevious, nullptr, 0);
    page = page->previous;
    state = state->previous;
    SyncTextFlag();
    ShowFormMenu();
    flags |= kFlagNeedsRepaint;
}

void Cdialog::NextPage()
{
    // A next page may exist without a state when the constructor could not allocate the extra
    // ones.
    if (!page->next || !state->next) {
        FlashForbidden();
        return;
    }
    SendEvent(kDialogLeaveNext, nullptr, 0);
    page = page->next;
    state = state->next;
    SyncTextFlag();
    ShowFormMenu();
    flags |= kFlagNeedsRepaint;
}

void Cdialog::Close(bool accepted)
{
    if (!IsModal()) {
        FlashForbidden();
        return;
    }
    // The hook can keep the form open by returning false.
    if (page->closeHook && !page->closeHook(this, accepted))
        return;
    // The form is gone after this, so it must have been created with new, and callers must not
    // touch it after Close unless they know it stayed open.
    delete this;
}

void Cdialog::ChooseOrToggle()
{
    if (!HasFields()) {
        FlashForbidden();
        return;
    }
    if (state->currentKind == kDialogChoose && state->currentIndex < page->chooseCount)
        OpenDropDown();
    else if (state->currentKind == kDialogCheck && state->currentIndex < page->checkCount)
        SetCheck(-1);
    else
        FlashForbidden();
}

namespace {

int DropDownCallback(CChoose2 *box, int code, std::intptr_t argument)
{
    if (code != kChooseEventChoose)
        return code;
    // The choice may come from a nested box, so the owner is looked up from the root. It is read
    // before CloseWithParents, as is the row, because the box must not be used after closing.
    auto *form = dynamic_cast<Cdialog *>(box->GetRootChooser()->GetOwnerWindow());
    const int row = box->Selection();
    box->CloseWithParents();
    if (form) {
        // Forgotten before SetChoice, whose change event runs the page's callback and should not
        // find a closed box here.
        form->dropDown = nullptr;
        form->SetChoice(std::uint32_t(row));
    }
    (void)argument;
    return 0;
}

} // namespace

void Cdialog::OpenDropDown()
{
    if (state->currentKind != kDialogChoose || state->currentIndex >= page->chooseCount)
        return;
    const TDialogChoose &field = page->chooses[state->currentIndex];
    if (!field.list)
        return;
    const int selection = int(state->choices[state->currentIndex]);
    CChoose2 *box;
    // The box is placed slightly outside the field to cover its frame: a plain list for a field at
    // x 100 with width 80 opens at 98 with width 82, a grid at 99 with width 80.
    if (field.list->Kind() == kChooseGrid)
        box = NewChooseBox<CChoose2GridDropdown>(this, field.list, DropDownCallback, field.x - 1, field.y - 1,
                                                 field.width, selection, nullptr, 0u);
    else
        box = NewChooseBox<CChoose2DropDown>(this, field.list, DropDownCallback, field.x - 2, field.y - 2,
                                             field.width + 2, selection, nullptr, 0u);
    dropDown = box;
    dropDownSerial = box ? box->Serial() : 0;
}

void Cdialog::EditAction()
{
    if (!CurrentIsEditable()) {
        FlashForbidden();
        return;
    }
    const std::uint32_t index = state->currentIndex;
    // Declared outside the branches because text may point into it until OnText has run.
    char16_t formatted[FormatRealBufferSize] = {};
    const char16_t *text = u"";
    if (state->currentKind == kDialogChoose) {
        const char16_t *entry = page->chooses[index].list
                                    ? page->chooses[index].list->GetEntryText(int(state->choices[index]))
                                    : nullptr;
        text = entry ? entry : u"";
    } else if ((page->edits[index].flags & dialog_edit::kNumeric) && state->values[index].kind != KindUndefined) {
        // No maxWidth is set here, unlike in SetFieldValue, so editing does not start from a
        // number cut to the field's width.
        CVexaPrintData print;
        SetCurrentNumberFormat(print);
        FormatReal(&state->values[index], formatted, &print);
        text = formatted;
    } else if (state->texts[index]) {
        text = state->texts[index];
    }
    TEvent event;
    event.type = kEventText;
    event.text = text;
    // The callback can change event.text before editing starts, or return nonzero to handle the
    // edit itself.
    if (SendEvent(kDialogStartEdit, &event, int(state->currentKind * 256 + index)))
        return;
    OnText(&event);
}

bool Cdialog::OnEscape(Cwindow *window)
{
    if (IsModal()) {
        // Close may have deleted the form, so nothing of it is used after this call.
        Close(false);
        return true;
    }
    return Cwindow::OnEscape(window);
}

int Cdialog::GetHelpTopic()
{
    if (HasFields() && state->currentKind == kDialogChoose && state->currentIndex < page->chooseCount) {
        const TChooseItem *list = page->chooses[state->currentIndex].list;
        // A list with its own topic overrides the page's topic while its field is current.
        if (list && list->HelpTopic() != kHelpInherit)
            return list->HelpTopic();
    }
    return int(page->helpTopic);
}

bool Cdialog::Copy(TTextBuffer &buffer)
{
    if (!HasFields())
        return false;
    const std::uint32_t kind = state->currentKind, index = state->currentIndex;
    if (index >= page->CountOf(kind))
        return false;
    if (kind == kDialogChoose) {
        const TChooseItem *list = page->chooses[index].list;
        const char16_t *text = list ? list->GetEntryText(int(state->choices[index])) : nullptr;
        return text && AppendToTextBuffer(text, buffer);
    }
    if (kind == kDialogCheck)
        return AppendToTextBuffer((state->checkBits >> index) & 1 ? u"TRUE" : u"FALSE", buffer);
    // Each set bit of highlight selects an edit field. Empty ones are skipped and each text is
    // followed by a comma, including the last: bits 0 and 2 over "1", "2", "3" give "1,3,".
    if (highlight) {
        for (std::uint32_t i = 0; i < page->editCount; ++i)
            if ((highlight >> i) & 1 && state->texts[i] && state->texts[i][0]) {
                AppendToTextBuffer(state->texts[i], buffer);
                AppendToTextBuffer(u",", buffer);
            }
        return true;
    }
    return AppendToTextBuffer(state->texts[index] ? state->texts[index] : u"", buffer);
}

void Cdialog::Refresh()
{
    DrawTitleStatus(this);
}

bool RefuseViewSwitchKeys(Cwindow *, TEvent *event, bool before)
{
    // Acts only on the call made before the key is handled; returning true reports the key as used
    // up.
    if (before && event && event->IsKey() && IsViewSwitchKey(event->KeyCode())) {
        FlashForbidden();
        return true;
    }
    return false;
}
