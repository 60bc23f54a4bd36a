// The expression list's keys, taps and soft-key actions, the entry-line
// edit of an expression cell with its commit, and the view-state hooks.
#include "Tamsk/ui/lists/expression_list.h"

#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/transforms/tree_transform.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint32_t kStringInvalidInput = 497;
constexpr std::uint32_t kStringClearAll = 722;

bool RpnEntry()
{
    return UiServices().rpnEntry && UiServices().rpnEntry();
}

bool TemporaryMenuShown()
{
    Cmenu *menu = SystemMenu();
    return menu && (menu->current.mask & menu_mask::kTemporary);
}

// Runs on the entry line while it edits a cell; the list is found through the line's
// previousFocus, so a line opened over another window is left alone. Only the pass before the
// line's own handling counts. Keys the list does not claim go on to RefuseViewSwitchKeys, whose
// answer is returned.
bool ListEntryKeyHook(Cwindow *window, TEvent *event, bool before)
{
    if (!before || !event || !event->IsKey())
        return false;
    auto *line = dynamic_cast<CCommandLine *>(window);
    auto *list = line ? dynamic_cast<CEQList *>(line->previousFocus) : nullptr;
    if (!list)
        return false;
    const int code = event->KeyCode();
    // This must come before the commit and cancel tests: with a temporary menu up, Enter and On
    // close just that menu and the edit stays open.
    if (TemporaryMenuShown() && (code == kKeyEnter || code == kKeyOn)) {
        if (Cmenu *menu = SystemMenu())
            menu->PopMenu(true);
        line->ResetInputState();
        return true;
    }
    if (code == kKeyEnter) {
        list->CommitEdit();
        return true;
    }
    // Esc ends the edit only when the line is empty; with text in it the key passes on.
    if (code == kKeyOn || (code == kKeyEsc && line->IsEmpty())) {
        list->EndEdit();
        return true;
    }
    return RefuseViewSwitchKeys(window, event, before);
}

// The entry line asks for height a: the list keeps the rest of the area
// between its top and the line's bottom, the line at most two thirds of it.
void ListResize(CCommandLine *line, int, int a)
{
    auto *list = dynamic_cast<CEQList *>(line->previousFocus);
    if (!list)
        return;
    int lx = 0, ly = 0, ex = 0, ey = 0;
    list->ScreenOrigin(lx, ly);
    line->ScreenOrigin(ex, ey);
    // b is the height both windows share, from the list's top to the line's bottom. With b = 180
    // and a request of 150, a becomes 120, the list gets 60 and the line starts 60 below the
    // list's top. The max calls keep both windows at least 1 high.
    const int b = ey + line->height - ly;
    a = std::min(a, 2 * b / 3);
    const int screenWidth = g_desktop ? g_desktop->width : kScreenWidth;
    list->MoveTo(screenWidth, std::max(b - a, 1), list->x, list->y);
    list->flags |= kFlagNeedsRepaint;
    line->MoveTo(screenWidth, std::max(a, 1), 0, list->y + b - a);
    line->flags |= kFlagNeedsRepaint;
}

// Key-repeat callback for the movement keys that OnKey hands over. The code is in the low byte of
// key. A result of 1 means the key was handled, whether or not the move changed the cell; 0 means
// it was not.
int RepeatListKey(Cwindow *focus, int, int key)
{
    auto *list = dynamic_cast<CEQList *>(focus);
    if (!list)
        return 0;
    switch (key & 0xFF) {
    case 2:
        list->Move(list->row, list->cell, 0);
        return 1;
    case 12:
        list->Move(list->row, list->cell, 1);
        return 1;
    case 8:
        list->Move(list->row, list->cell, 2);
        return 1;
    case 7:
        list->Move(list->row, list->cell, 3);
        return 1;
    case 104:
    case 114: {
        const int rows = list->description->rows;
        // Steps one row and wraps while the cell index stays. With 10 rows, key 104 on row 0 gives
        // (0 + 9) % 10 = 9, and key 114 on row 9 gives 10 % 10 = 0.
        list->row = (list->row + ((key & 0xFF) == 104 ? rows - 1 : 1)) % rows;
        list->ScrollToCurrent();
        list->UpdateSoftKeys();
        return 1;
    }
    default:
        return 0;
    }
}

// The choice step of Plus (+1) and Minus (-1); 0 stops a held Minus once it wrapped.
int StepChoiceOf(CEQList *list, int step)
{
    const TEQListCell *c = list->CellOf(list->cell);
    if (!c || c->kind != kCellChoice)
        return 0;
    // A choicesFn takes precedence over the fixed choices, since the items may depend on the row.
    const TChooseItem *items = c->choicesFn ? c->choicesFn(list->row, list->cell) : c->choices;
    const int count = items ? items->GetListCount() : 0;
    if (count <= 0 || !c->setChoice)
        return 0;
    const int current = c->getChoice ? c->getChoice(list->row, list->cell) : 0;
    // Wraps at both ends but reports only the wrap below 0. With 4 items, 3 + 1 becomes 0 and
    // returns 1, while 0 - 1 becomes 3 and returns 0.
    int next = current + step;
    bool wrapped = false;
    if (next >= count) {
        next = 0;
    } else if (next < 0) {
        next = count - 1;
        wrapped = true;
    }
    c->setChoice(list->row, list->cell, std::uint32_t(next));
    list->Relayout();
    return wrapped ? 0 : 1;
}

// The "| 1" makes the result nonzero for every list, so unlike Minus a held Plus goes on cycling
// past the last item.
int RepeatPlus(Cwindow *focus, int, int)
{
    auto *list = dynamic_cast<CEQList *>(focus);
    return list ? StepChoiceOf(list, 1) | 1 : 0;
}

int RepeatMinus(Cwindow *focus, int, int)
{
    auto *list = dynamic_cast<CEQList *>(focus);
    return list ? StepChoiceOf(list, -1) : 0;
}

// Answer callback of the question asked by key 55; only result 1 clears the list, other answers
// leave it as it was.
int ClearAllAnswer(Cwindow *owner, int result, int)
{
    if (result == 1)
        if (auto *list = dynamic_cast<CEQList *>(owner))
            list->ClearAll();
    return 0;
}

// Events other than a choice go back unchanged. The list is reached through the root chooser
// because the box that reports the choice may be a nested one; for the same reason the whole chain
// is closed at the end.
int DropDownChoice(CChoose2 *box, int code, std::intptr_t)
{
    if (code != kChooseEventChoose)
        return code;
    auto *list = dynamic_cast<CEQList *>(box->GetRootChooser()->GetOwnerWindow());
    // The selection is read before CloseWithParents, after which the box must not be used.
    const int chosen = box->Selection();
    if (list) {
        const TEQListCell *c = list->CellOf(list->cell);
        if (c && c->setChoice)
            c->setChoice(list->row, list->cell, std::uint32_t(chosen));
        list->Relayout();
    }
    box->CloseWithParents();
    return 0;
}

bool ViewerKeyHook(Cwindow *, TEvent *event, bool before)
{
    return RefuseViewSwitchKeys(nullptr, event, before);
}

// Closes the viewer that ShowCurrent opened. The window is found from the focus, not from the
// argument; if the entry line has the focus, the window beneath it is taken instead. Deleting null
// does nothing.
bool ViewerEscape(Cwindow *)
{
    Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
    if (auto *line = dynamic_cast<CCommandLine *>(focus))
        focus = line->previousFocus;
    delete focus;
    return true;
}

// The name of the row's own function, passed by EvaluateCurrent to NotTheRowsOwnCall as the extra
// argument. It must be zero-terminated.
struct TSelfCall {
    char16_t name[32];
};

// Calls of the row's own function stay as they are.
bool NotTheRowsOwnCall(const TVexaObj *object, int *, void *extra)
{
    // Objects other than calls, and calls not led by an identifier, cannot be the row's own
    // function and are let through.
    if (!IsObjectOfType(object, ObjCall))
        return true;
    const TVexaObj *leading = As<TCallObj>(object)->leading;
    if (!leading || !IsObjectOfType(leading, ObjIdentifier))
        return true;
    const char16_t *name = IdentifierName(leading);
    const char16_t *want = static_cast<TSelfCall *>(extra)->name;
    int i = 0;
    // Both strings must end at the same index to match. For the name F1, a call of F10 stops at
    // index 2, where only the wanted name has ended, so it counts as another function.
    while (want[i] && name[i] == want[i])
        ++i;
    return !(want[i] == 0 && name[i] == 0);
}

} // namespace

void CEQList::StepChoice(int step, const TEvent *event)
{
    if (event)
        FocusWithKeyRepeat(*event, this, step > 0 ? RepeatPlus : RepeatMinus, 0);
    else
        StepChoiceOf(this, step);
}

// Returns whether the description has a finish callback, not whether the list closed. If the
// callback agrees, the list deletes itself, so callers must return without touching any member.
bool CEQList::Finish(bool accept)
{
    if (!description->finish)
        return false;
    if (description->finish(this, accept))
        delete this;
    return true;
}

void CEQList::ClearAll()
{
    for (int r = 0; r < description->rows; ++r)
        for (int c = 0; c < CellCount(); ++c) {
            const TEQListCell *cellRecord = CellOf(c);
            if (!cellRecord)
                continue;
            // Check boxes and labels are left as they are; a cell lacking the matching callback is
            // skipped.
            if (cellRecord->kind == kCellExpression && cellRecord->clear)
                cellRecord->clear(r, c);
            else if (cellRecord->kind == kCellChoice && cellRecord->reset)
                cellRecord->reset(r, c);
        }
    row = cell = scroll = 0;
    // Zero means that no height is remembered, so the next StartEditing records the height anew.
    savedHeight = 0;
    lastVisible = kNoLine;
    Relayout();
    UpdateSoftKeys();
}

bool CEQList::OnKey(TEvent *event)
{
    const int code = event->KeyCode();
    const TEQListCell *c = CellOf(cell);
    switch (code) {
    case 2:
    case 12:
    case 8:
    case 7:
    case 104:
    case 114:
        FocusWithKeyRepeat(*event, this, RepeatListKey, 0);
        return true;
    case 53:
        row = cell = scroll = 0;
        flags |= kFlagNeedsRepaint;
        UpdateSoftKeys();
        return true;
    case 63:
        row = description->rows - 1;
        ScrollToCurrent();
        UpdateSoftKeys();
        return true;
    case 19:
    case 70:
        // An expression's clear comes first; any other cell, or an expression without clear, falls
        // back to reset if it has one.
        if (c && c->kind == kCellExpression && c->clear)
            c->clear(row, cell);
        else if (c && c->reset)
            c->reset(row, cell);
        Relayout();
        return true;
    case 30:
        // Finish may delete the list, so nothing after it in this branch may read a member.
        // Without a finish callback the key moves on, in the same direction as key 8.
        if (description->finish)
            Finish(true);
        else
            Move(row, cell, 2);
        return true;
    case 46:
        if (description->finish)
            Finish(false);
        return true;
    case 45:
    case 50:
        // On cells that are not choices, both keys leave the switch and get the default handling
        // below.
        if (c && c->kind == kCellChoice) {
            StepChoice(code == 50 ? 1 : -1, event);
            return true;
        }
        break;
    case 55:
        // Nothing is cleared here; ClearAllAnswer does it once the question is answered.
        if (CMessageBox *box = ShowMessageBox(0, kStringClearAll, nullptr, ClearAllAnswer, true))
            (void)box;
        return true;
    case 60: {
        const char16_t *text = nullptr;
        // One unit more than the room passed on, and zeroed. text may point into this local
        // buffer, so it is handed over before the case returns.
        char16_t buffer[129] = {};
        if (c && c->kind == kCellExpression && c->getText)
            text = c->getText(row, cell, 1);
        else if (c && c->kind == kCellChoice && c->getTextInto)
            text = c->getTextInto(row, cell, buffer, 128);
        if (!text || !text[0] || !UiServices().setClipboardText)
            FlashForbidden();
        else
            UiServices().setClipboardText(text);
        return true;
    }
    default:
        break;
    }
    // A list with a finish callback is left through Finish, so keys that would switch the view are
    // refused.
    if (description->finish && IsViewSwitchKey(code)) {
        FlashForbidden();
        return true;
    }
    return Cwindow::OnKey(event);
}

bool CEQList::OnText(TEvent *event)
{
    return StartEditing(event ? event->text : nullptr);
}

// With a finish callback the list may be gone once Finish returns, so the base class is not called
// then.
bool CEQList::OnEscape(Cwindow *window)
{
    if (description->finish) {
        Finish(true);
        return true;
    }
    return Cwindow::OnEscape(window);
}

bool CEQList::OnPointer(TEvent *event, bool)
{
    if (!IsFocusWindow(this))
        return false;
    const int fh3 = GetFontHeight(3);
    // The largest scroll: the content plus the title font's height and 20, less the window height.
    // With a font height of 14, content of 300 and a window of 200 it is 134. It is negative when
    // everything fits, hence the max with 0 in the clamp.
    const int most = fh3 + contentHeight - height + 20;
    switch (event->type) {
    case kEventDrag: {
        const int dy = event->y;
        // A drag with nowhere left to go is reported as unhandled.
        if (dy == 0 || (dy > 0 && scroll == 0) || (dy < 0 && scroll >= most))
            return false;
        scroll = std::clamp(scroll - dy, 0, std::max(most, 0));
        flags |= kFlagNeedsRepaint;
        return true;
    }
    case kEventTap: {
        if (HitTitleBarButton(event, x, y, 0, 0, width))
            return true;
        const int hit = CellAt(event->x, event->y);
        if (hit < 0)
            return false;
        // Unpacks CellAt's row x 256 + cell: 515 is row 2, cell 3.
        int r = hit / 256, c = hit % 256;
        // A tap selects a cell first; only a tap on the cell already current opens it.
        if (r == row && c == cell) {
            EditCurrent();
            return true;
        }
        const int line = r * description->linesPerRow + c / description->cellsPerLine;
        int top = 0;
        for (int i = 0; i < line; ++i)
            top += lineHeights[i];
        // Scrolls just far enough to show the whole line. With a height of 200 and a font height
        // of 14, 166 remain for lines; a line from 180 to 200 at scroll 0 gives scroll 34, which
        // puts its end exactly at 166.
        if (top < scroll)
            scroll = top;
        else if (top + lineHeights[line] - scroll > height - 20 - fh3)
            scroll = std::max(top + lineHeights[line] + fh3 - height + 20, 0);
        const TEQListCell *cellRecord = CellOf(c);
        // A check box toggles on the first tap. It must become the current cell beforehand, as
        // ToggleCheck acts on row and cell.
        if (cellRecord && cellRecord->kind == kCellCheck && Eligible(r, c)) {
            row = r;
            cell = c;
            ToggleCheck();
            UpdateSoftKeys();
            return true;
        }
        if (!Eligible(r, c)) {
            // A tap on a cell that cannot be selected, such as a label, takes the first eligible
            // cell of the same line. With 4 cells per line, cell 5 searches cells 4 to 7.
            const int base = (c / description->cellsPerLine) * description->cellsPerLine;
            int found = -1;
            for (int k = 0; k < description->cellsPerLine; ++k)
                if (Eligible(r, base + k)) {
                    found = base + k;
                    break;
                }
            if (found < 0)
                return false;
            c = found;
        }
        row = r;
        cell = c;
        flags |= kFlagNeedsRepaint;
        UpdateSoftKeys();
        return true;
    }
    case kEventPinch:
        if (event->tracker)
            event->tracker->state = 1;
        ShowCurrent();
        return true;
    default:
        return false;
    }
}

void CEQList::EditCurrent()
{
    if (CCommandLine *line = SystemCommandLine())
        line->ResetInputState();
    const TEQListCell *c = CellOf(cell);
    if (!c)
        return;
    if (c->kind == kCellChoice) {
        const TChooseItem *list = c->choicesFn ? c->choicesFn(row, cell) : c->choices;
        if (!list)
            return;
        const int choice = c->getChoice ? c->getChoice(row, cell) : 0;
        // A negative boxX means the cell's box has no position yet; the list is painted first
        // because the drop-down is placed by these coordinates.
        if (boxX < 0)
            Paint();
        if (list->Kind() == kChooseGrid)
            NewChooseBox<CChoose2GridDropdown>(this, list, DropDownChoice, boxX, boxY + 20, boxW, choice, nullptr, 0u);
        else
            NewChooseBox<CChoose2DropDown>(this, list, DropDownChoice, boxX, boxY + 20, boxW, choice, nullptr, 0u);
        return;
    }
    if (c->kind != kCellExpression)
        return;
    const char16_t *text = c->getText ? c->getText(row, cell, 1) : nullptr;
    // The stored text is sent as if it had been typed, so editing an existing expression and
    // typing a new one both go through OnText to StartEditing.
    TEvent event;
    event.type = kEventText;
    event.text = text ? text : u"";
    OnText(&event);
}

// A missing mayCheck permits the change; only an explicit refusal flashes.
void CEQList::ToggleCheck()
{
    if (!description->mayCheck || description->mayCheck(row, cell)) {
        if (description->toggleCheck)
            description->toggleCheck(row, cell);
        flags |= kFlagNeedsRepaint;
        return;
    }
    FlashForbidden();
}

void CEQList::ShowCurrent()
{
    const TEQListCell *c = CellOf(cell);
    if (!c || c->kind == kCellChoice) {
        FlashForbidden();
        return;
    }
    // The description's own show replaces the equation viewer altogether.
    if (description->show) {
        description->show(row, cell);
        return;
    }
    const char16_t *text = c->getText ? c->getText(row, cell, 0) : nullptr;
    if (!text || !text[0] || !UiServices().showEquation) {
        FlashForbidden();
        return;
    }
    if (Cwindow *viewer = UiServices().showEquation(this, x, y, width, height, text)) {
        // The hooks make Escape close the viewer and run its keys through the view-switch refusal.
        viewer->escapeHook = ViewerEscape;
        viewer->keyHook = ViewerKeyHook;
    }
}

void CEQList::EvaluateCurrent()
{
    const TEQListCell *c = CellOf(cell);
    if (!c || c->kind != kCellExpression) {
        FlashForbidden();
        return;
    }
    if (description->evaluate) {
        description->evaluate(row, cell);
        return;
    }
    const char16_t *text = c->getText ? c->getText(row, cell, 0) : nullptr;
    TVexaObj *parsed = ParseText(text ? text : u"", nullptr);
    if (!parsed || IsErrorObject(parsed)) {
        FlashForbidden();
        return;
    }
    TSelfCall self{};
    // The nearest label at or before the current cell names the row's function.
    for (int k = cell; k >= 0; --k) {
        const TEQListCell *labelCell = CellOf(k);
        if (labelCell && labelCell->kind == kCellLabel) {
            LabelText(row, k, self.name, 31);
            break;
        }
    }
    // Cuts the label at its parenthesis, so F1(X) becomes F1 and can be compared with the
    // identifier leading a call.
    for (char16_t &ch : self.name)
        if (ch == u'(') {
            ch = 0;
            break;
        }
    // Holds the parsed tree through the transform; the matching release is at the end.
    RetainObject(parsed);
    // The predicate spares calls of the row's own function, so a row F1 that refers to F1 keeps
    // that call instead of having it expanded.
    TVexaObj *result = TransformObject(parsed, 40, NotTheRowsOwnCall, nullptr, 0, &self);
    if (result && !IsErrorObject(result) && c->setObject) {
        // The cell takes its own reference when it stores the result.
        RetainObject(result);
        c->setObject(row, cell, result);
        ReleaseObjectRef(result);
    }
    ReleaseObjectRef(parsed);
    Relayout();
}

bool CEQList::StartEditing(const char16_t *typed)
{
    const TEQListCell *c = CellOf(cell);
    if (!c || c->kind != kCellExpression)
        return false;
    CCommandLine *line = SystemCommandLine();
    if (!line)
        return false;
    // ListResize shrinks the list during an edit. Only the first height is kept, because starting
    // again with the edit open would otherwise save the shrunken one.
    if (savedHeight == 0)
        savedHeight = height;
    UpdateSoftKeys();
    TEvent event;
    event.type = kEventText;
    // For RPN entry the line opens with a pair of quotes and the typed text follows as a second
    // event. Text that already begins with a quote is passed as it is, so it is not quoted twice.
    const bool quote = RpnEntry() && typed && typed[0] != u'\'';
    event.text = quote ? u"''" : (typed ? typed : u"");
    EditInCommandLine(this, &m_editMenu, ListEntryKeyHook, &event, false, 0, ListResize, false, false);
    if (quote) {
        TEvent more;
        more.type = kEventText;
        more.text = typed;
        if (Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr)
            focus->OnText(&more);
    }
    return true;
}

// Also works when no height was saved: the line is closed and the soft keys updated, but the list
// is not resized.
void CEQList::EndEdit()
{
    CloseCommandLineEdit(this);
    if (savedHeight) {
        MoveTo(width, savedHeight, x, y);
        savedHeight = 0;
        Relayout();
    }
    UpdateSoftKeys();
}

// An empty line clears the cell. Otherwise the line is evaluated, and the edit stays open if that
// fails or the cell refuses the object, so the user can correct the text.
void CEQList::CommitEdit()
{
    CCommandLine *line = SystemCommandLine();
    const TEQListCell *c = CellOf(cell);
    if (!line || !c || c->kind != kCellExpression)
        return;
    if (line->IsEmpty()) {
        if (c->clear)
            c->clear(row, cell);
        Relayout();
        EndEdit();
        return;
    }
    TUiServices &services = UiServices();
    TVexaObj *result = nullptr;
    if (RpnEntry())
        result = services.parseRpnEntry ? services.parseRpnEntry(this) : nullptr;
    else
        result = services.evaluateCommandLineSequence ? services.evaluateCommandLineSequence(false) : nullptr;
    if (!result || IsErrorObject(result))
        return;
    const int type = ObjectType(result);
    // Keeps the object alive while the cell decides whether to take it; each path below gives this
    // reference back once.
    RetainObject(result);
    if (type == ObjReal || type == ObjInteger || type == ObjComplex || type == ObjMatrix || type == ObjCall) {
        if (c->setObject && c->setObject(row, cell, result)) {
            ReleaseObjectRef(result);
            // The history entry is made before EndEdit closes the line.
            if (services.pushCommandLineHistory)
                services.pushCommandLineHistory();
            EndEdit();
            Relayout();
            Move(row, cell, 1);
            return;
        }
        ReleaseObjectRef(result);
        ShowMessage(kStringInvalidInput, nullptr, nullptr, false);
        return;
    }
    // Objects of other types are never offered to the cell, and here the edit is closed before the
    // message appears.
    ReleaseObjectRef(result);
    EndEdit();
    ShowMessage(kStringInvalidInput, nullptr, nullptr, false);
}

void CEQList::SaveViewState(TEQListViewState &record)
{
    if (UiServices().closeHelp)
        UiServices().closeHelp();
    record.row = row;
    record.cell = cell;
    record.scroll = scroll;
    record.editing = false;
    // The record may be reused, so its old text is freed first. Its text must therefore be null or
    // come from std::malloc.
    std::free(record.text);
    record.text = nullptr;
    record.textUnits = 0;
    record.cursor = 0;
    // Look through open popups to the window under them.
    Cwindow *under = g_desktop ? g_desktop->Focus() : nullptr;
    // Follows previousFocus down through choosers and message boxes; the guard ends the search
    // after 16 windows.
    for (int guard = 0; under && guard < 16; ++guard) {
        const bool popup = dynamic_cast<CChoose2 *>(under) || dynamic_cast<CMessageBox *>(under);
        if (!popup || !under->previousFocus)
            break;
        under = under->previousFocus;
    }
    auto *line = dynamic_cast<CCommandLine *>(under);
    // An entry line opened by another window does not count as an edit of this list.
    if (line && line->previousFocus == this) {
        record.editing = true;
        record.cursor = line->GetCursor();
        record.text = line->GetText(false);
        int n = 0;
        while (record.text && record.text[n])
            ++n;
        // Counts the terminator: a two-character text gives 3.
        record.textUnits = n + 1;
    }
}

void CEQList::RestoreViewState(const TEQListViewState &record)
{
    // A saved row or cell outside the present counts is ignored and the current one kept.
    if (record.row >= 0 && record.row < description->rows)
        row = record.row;
    if (record.cell >= 0 && record.cell < CellCount())
        cell = record.cell;
    scroll = std::clamp(record.scroll, 0, MaxScroll());
    Relayout();
    UpdateSoftKeys();
    // Row and cell must be set by now, since OnText edits the current cell. The cursor is placed
    // only if the edit really opened, and after the text is in.
    if (record.editing && record.text) {
        TEvent event;
        event.type = kEventText;
        event.text = record.text;
        if (OnText(&event))
            if (CCommandLine *line = SystemCommandLine())
                line->SetCursor(record.cursor);
    }
}
