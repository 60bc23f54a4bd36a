// Editing a form field in the system's entry line: starting the edit, the
// line's key hook, accepting the entry by field kind, and the ready-made
// binding of edit fields to reals of the current app's state.
#include "Tamsk/ui/forms/input_form.h"

#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form_menu.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Edits a form field in the shared command line. StartEditing opens the line with the edit menu
// and FormEntryKeyHook; Enter in the hook, like the menu's OK key, leads to AcceptEntry, which
// reads the entry by field kind, stores it through SetChoice, CommitEdit or SetCurrentText, and
// closes the line. The reason for a refused value travels in pendingMessage. BindAppData stands
// apart as an event handler that ties edit field i to the real at bindings[i].wordOffset in the
// app's state block.
constexpr std::uint32_t kStringInvalidInput = 677;
constexpr std::uint32_t kEntryRpnOwnEntry = 0x800;

bool RpnEntry()
{
    return UiServices().rpnEntry && UiServices().rpnEntry();
}

bool TemporaryMenuShown()
{
    Cmenu *menu = SystemMenu();
    return menu && (menu->current.mask & menu_mask::kTemporary);
}

// Acts on the pass before the line sees the key. True swallows the key, false leaves it to the
// line. The form is reached through line->previousFocus, so the hook does nothing when the line
// was opened from another kind of window.
bool FormEntryKeyHook(Cwindow *window, TEvent *event, bool before)
{
    if (!before || !event || !event->IsKey())
        return false;
    auto *line = dynamic_cast<CCommandLine *>(window);
    auto *form = line ? dynamic_cast<Cdialog *>(line->previousFocus) : nullptr;
    if (!form)
        return false;
    const int code = event->KeyCode();
    // Esc leaves the edit just when the line is empty; with text in it, Esc gets past both closing
    // branches.
    const bool emptyEsc = code == kKeyEsc && line->IsEmpty();
    // Tested before the plain Enter and On cases, so that with a temporary menu up these keys
    // close that menu and the edit goes on.
    if (TemporaryMenuShown() && (code == kKeyEnter || code == kKeyOn || emptyEsc)) {
        if (Cmenu *menu = SystemMenu())
            menu->PopMenu(true);
        line->ResetInputState();
        return true;
    }
    if (code == kKeyEnter) {
        // AcceptEntry can close the form, so neither form nor line is touched after it.
        form->AcceptEntry();
        return true;
    }
    if (code == kKeyOn || emptyEsc) {
        CloseCommandLineEdit(form);
        return true;
    }
    // View keys are swallowed here, which keeps the user in the edit until it is accepted or
    // cancelled.
    if (IsViewSwitchKey(code)) {
        FlashForbidden();
        return true;
    }
    return false;
}

// Up to n allowed types packed in groups of `bits` from bit 8; 0 = any.
bool TypeAllowed(std::uint32_t flags, int type, int n, int bits)
{
    // Slots hold type + 1, so that 0 can mean an empty slot. With 4 bits, flags 0x3100 give packed
    // 0x31: slot 0 holds 1 and allows type 0, slot 1 holds 3 and allows type 2.
    const std::uint32_t packed = flags >> 8;
    if (packed == 0)
        return true;
    const std::uint32_t mask = (1u << bits) - 1;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t entry = (packed >> (i * bits)) & mask;
        if (entry && int(entry) - 1 == type)
            return true;
    }
    return false;
}

void ShowInvalidInput()
{
    ShowMessage(kStringInvalidInput, nullptr, nullptr, false);
}

} // namespace

// Puts the entry line under the top line of the lowest visible field. If size 3 has baseline 11
// and height 14, a lowest field at y 100 gives 111 + 14 = 125.
int Cdialog::GetEntryLineTop()
{
    const int fh3 = GetFontHeight(3);
    int top = 0;
    for (std::uint32_t kind = kDialogCheck; kind <= kDialogEdit; ++kind)
        for (std::uint32_t i = 0; i < page->CountOf(kind); ++i)
            if (IsVisible(kind, i)) {
                int fx, fy, fw, fh;
                FieldBox(kind, i, fx, fy, fw, fh);
                top = std::max(top, fy);
            }
    // The floor of 20 keeps the line below the title, as Paint fills the form's body from y 20.
    const int wanted = std::max(20, top + GetFontBaseline(3)) + fh3;
    // Near the bottom the line moves up, so that one row of the system text size still fits in the
    // form.
    return std::min(wanted, height - GetFontHeight(SystemTextSize()));
}

// False means that no edit was opened; OnText then falls back to type-ahead in a choose field.
bool Cdialog::StartEditing(const char16_t *typed)
{
    if (!CurrentIsEditable())
        return false;
    CCommandLine *line = SystemCommandLine();
    if (!line)
        return false;
    line->flags &= ~kEntryRpnOwnEntry;
    const bool choose = state->currentKind == kDialogChoose;
    // currentIndex counts within the current kind, so choose must be tested first: for a choose
    // field, page->edits[currentIndex] would be some other field or lie past the end.
    const bool oneLine = choose || (page->edits[state->currentIndex].flags & dialog_edit::kOneLine);
    const bool objectField = !choose && (page->edits[state->currentIndex].flags & dialog_edit::kObject);
    TEvent event;
    event.type = kEventText;
    // In RPN mode an object field opens with a pair of quotes, and the typed text follows as a
    // second text event. Text that brings its own opening quote goes in as it is.
    const bool quote = objectField && RpnEntry() && typed && typed[0] != u'\'';
    event.text = quote ? u"''" : (typed ? typed : u"");
    EditInCommandLine(this, &FormEditMenu(), FormEntryKeyHook, &event, oneLine, GetEntryLineTop(), nullptr, false,
                      false);
    if (quote && typed) {
        TEvent more;
        more.type = kEventText;
        more.text = typed;
        line->OnText(&more);
    }
    return true;
}

// Most refusals return with the line still open, so that the entry can be corrected. Once a value
// is stored, the focus moves first, then the line closes, and Close comes last because it may
// delete the form.
void Cdialog::AcceptEntry()
{
    CCommandLine *line = SystemCommandLine();
    if (!line || !CurrentIsEditable())
        return;
    TUiServices &services = UiServices();
    const std::uint32_t index = state->currentIndex;
    // Copied before anything is evaluated: the text is put back after a result of the wrong type,
    // and object, CAS and plain fields store it as typed.
    std::u16string entry = line->Text() ? line->Text() : u"";
    const bool rpn = RpnEntry();

    if (state->currentKind == kDialogChoose) {
        const TChooseItem *list = page->chooses[index].list;
        char16_t prefix[8] = {};
        // The first seven characters decide, and the eighth element stays zero as the terminator.
        // Items that differ later than that resolve to the earlier one.
        for (int i = 0; i < 7 && i < int(entry.size()); ++i)
            prefix[i] = entry[std::size_t(i)];
        // An entry that matches no item selects item 0.
        int found = 0;
        const int count = list ? list->GetListCount() : 0;
        for (int i = 0; i < count; ++i) {
            const char16_t *text = list->GetEntryText(i);
            if (text && MatchPrefixNoCase(text, prefix)) {
                found = i;
                break;
            }
        }
        if (services.pushCommandLineHistory)
            services.pushCommandLineHistory();
        SetChoice(std::uint32_t(found));
        CloseCommandLineEdit(this);
        if (page->flags & dialog_page::kCommitAccepts)
            Close(true);
        return;
    }

    const TDialogEdit &edit = page->edits[index];
    if (edit.flags & dialog_edit::kNumeric) {
        // Ownership is tracked apart from the result: owned is what this method must release on
        // each way out. An RPN parse hands over its object, while an evaluated result is borrowed
        // unless its count is 0.
        TVexaObj *owned = nullptr;
        TVexaObj *result = nullptr;
        if (rpn)
            result = owned = services.parseRpnEntry ? services.parseRpnEntry(this) : nullptr;
        else
            result = services.evaluateCommandLine ? services.evaluateCommandLine(true) : nullptr;
        // A result nothing holds goes with this edit.
        if (!owned && IsCountedObject(result) && result->refCount == 0)
            owned = result;
        if (!result)
            return;
        if (!IsObjectOfType(result, ObjReal)) {
            // Asked before the release, which may free the result. Error results end here without
            // the invalid-input message.
            const bool error = IsErrorObject(result);
            if (owned)
                ReleaseObject(owned);
            if (error)
                return;
            line->SetText(entry.c_str());
            line->SetCursor(line->Length());
            ShowInvalidInput();
            return;
        }
        TBcdReal value{};
        // The number is copied out first, since the object may be gone after the release.
        RealObjectValue(result, &value);
        if (owned)
            ReleaseObject(owned);
        if (!CommitEdit(value)) {
            // Taken and cleared before the box opens, so that the same message is not shown again
            // by a later entry.
            const std::uint32_t message = pendingMessage;
            pendingMessage = 0;
            ShowMessage(message, nullptr, nullptr, false);
            return;
        }
    } else if (edit.flags & dialog_edit::kObject) {
        TVexaObj *owned = nullptr;
        TVexaObj *result = nullptr;
        if (rpn)
            result = owned = services.parseRpnEntry ? services.parseRpnEntry(this) : nullptr;
        else
            result = services.evaluateCommandLineSequence ? services.evaluateCommandLineSequence(true) : nullptr;
        if (!result || IsErrorObject(result)) {
            if (owned)
                ReleaseObject(owned);
            return;
        }
        // Six slots of 4 bits fill bits 8 to 31 exactly.
        if (!TypeAllowed(edit.flags, ObjectType(result), 6, 4)) {
            if (owned)
                ReleaseObject(owned);
            ShowInvalidInput();
            return;
        }
        // An RPN entry is stored as the printed form of the parsed object, an algebraic one as the
        // user typed it. A null print leaves an empty text.
        if (rpn) {
            char16_t *printed = ObjectToNewTextStd(result);
            SetCurrentText(printed ? printed : u"");
            std::free(printed);
        } else {
            SetCurrentText(entry.c_str());
        }
        if (owned)
            ReleaseObject(owned);
    } else if (edit.flags & dialog_edit::kCas) {
        int casType = 0;
        if (!services.checkCasCommandLine || !services.checkCasCommandLine(casType))
            return;
        // A negative type skips the filter. Here the packing is four slots of 5 bits, bits 8 to
        // 27.
        if (casType >= 0 && !TypeAllowed(edit.flags, casType, 4, 5)) {
            ShowInvalidInput();
            return;
        }
        SetCurrentText(entry.c_str());
    } else {
        if (services.pushCommandLineHistory)
            services.pushCommandLineHistory();
        SetCurrentText(entry.c_str());
    }

    // For the non-numeric kinds the message comes after the text was set: the line closes, but
    // focus stays on this field and the form stays open.
    if (!(edit.flags & dialog_edit::kNumeric) && pendingMessage) {
        CloseCommandLineEdit(this);
        const std::uint32_t message = pendingMessage;
        pendingMessage = 0;
        ShowMessage(message, nullptr, nullptr, false);
        return;
    }
    // Tries the other edit fields in order and wraps round: with 4 fields and index 2 it looks at
    // 3, 0, 1. If none is visible, the focus stays.
    for (std::uint32_t step = 1; step < page->editCount; ++step) {
        const std::uint32_t next = (index + step) % page->editCount;
        if (IsVisible(kDialogEdit, next)) {
            SetCurrentField(kDialogEdit, next);
            break;
        }
    }
    CloseCommandLineEdit(this);
    if (page->flags & dialog_page::kCommitAccepts)
        Close(true);
}

// The meaning of value depends on the code: a form for init and reset, a real for a change or a
// check. Edit fields arrive as 0x200 + index.
int Cdialog::BindAppData(int code, void *value, int field, int count, const TDialogBinding *bindings, bool keep)
{
    TUiServices &services = UiServices();
    Cdialog *form = FocusedForm();
    // The block is asked for anew on each call, and a null block is passed on as null. Offsets
    // count 32-bit words, so wordOffset 6 is byte 24.
    auto slot = [&](int i) -> TBcdReal * {
        void *block = services.appStateForWrite ? services.appStateForWrite() : nullptr;
        return block ? reinterpret_cast<TBcdReal *>(static_cast<std::uint32_t *>(block) + bindings[i].wordOffset)
                     : nullptr;
    };
    auto loadAll = [&](Cdialog *target) {
        if (!target)
            return;
        for (int i = count - 1; i >= 0; --i)
            if (TBcdReal *real = slot(i))
                target->SetFieldValue(i, *real);
    };
    switch (code) {
    case kDialogInit:
        loadAll(static_cast<Cdialog *>(value) ? static_cast<Cdialog *>(value) : form);
        return 0;
    case kDialogChanged: {
        const int index = field - 0x200;
        // Out-of-range fields leave before markAppChanged, so they don't mark the app as changed.
        if (index < 0 || index >= count || !value)
            return 0;
        if (services.markAppChanged)
            services.markAppChanged(keep);
        if (TBcdReal *real = slot(index))
            *real = *static_cast<const TBcdReal *>(value);
        return 1;
    }
    case kDialogReset: {
        if (services.markAppChanged)
            services.markAppChanged(keep);
        const void *defaults = services.appDefaults ? services.appDefaults() : nullptr;
        // Copies the bound reals alone; the rest of the state block keeps its values. Without
        // defaults nothing is copied, yet the fields are still reloaded.
        for (int i = 0; i < count && defaults; ++i)
            if (TBcdReal *real = slot(i))
                std::memcpy(real, static_cast<const std::uint32_t *>(defaults) + bindings[i].wordOffset,
                            sizeof(TBcdReal));
        loadAll(static_cast<Cdialog *>(value) ? static_cast<Cdialog *>(value) : form);
        return 0;
    }
    case kDialogResetField: {
        const int kind = field >> 8, index = field & 0xFF;
        if (kind != kDialogEdit || index >= count || !form)
            return 0;
        const void *defaults = services.appDefaults ? services.appDefaults() : nullptr;
        if (!defaults)
            return 0;
        TBcdReal real;
        std::memcpy(&real, static_cast<const std::uint32_t *>(defaults) + bindings[index].wordOffset, sizeof real);
        // Goes through the form's own commit instead of writing the slot here, so the field and
        // its text take part in the reset.
        form->CommitEdit(real);
        return 1;
    }
    case kDialogCheckValue: {
        const int index = field - 0x200;
        // Unbound fields and null values count as valid. Only a validator that says no gives 0,
        // and its messageId is left for AcceptEntry to show.
        if (index < 0 || index >= count || !value)
            return 1;
        if (bindings[index].validator && !bindings[index].validator(static_cast<const TBcdReal *>(value))) {
            if (form)
                form->pendingMessage = bindings[index].messageId;
            return 0;
        }
        return 1;
    }
    default:
        return 0;
    }
}
