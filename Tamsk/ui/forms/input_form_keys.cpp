// The input form's keys, focus movement and pointer events.
#include "Tamsk/ui/forms/input_form.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/character_keys.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Turns keys, typed text and pointer events into focus moves and value changes on the current
// page. OnKey offers a key to the page, then to KeyAction, then to the base window; held keys come
// back through FormRepeatKey to RepeatKey, which calls MoveFocus or StepChoice. MoveFocus ranks
// the visible fields with Score, and FieldBox supplies the rectangles for that as well as for tap
// tests. OnPointer also relies on label positions and scroll ranges that painting has left in the
// state.
constexpr int kScoreRow = 1024;
constexpr int kMoveUp = 0, kMoveDown = 1, kMoveRight = 2, kMoveLeft = 3;

int CheckMarkWidth(int sizeIndex)
{
    int width = 0;
    MeasureText(UiString(16), &width, nullptr, sizeIndex, 0x7FFF, 127, false, false, false);
    return width;
}

struct TBox {
    int x, y, w, h;
};

// Lower is nearer, and MoveFocus ignores scores of 0 or less. A pixel of height weighs 1024, more
// than the screen's 320 columns, so the row decides first and the column breaks ties.
int Score(int direction, const TBox &cur, const TBox &cand)
{
    int s = 0;
    switch (direction) {
    case kMoveRight:
        // From a field at x 10, width 50, a neighbour at x 80 scores 20, while a field 16 pixels
        // lower at x 30 scores 16 * 1024 + 30 = 16414.
        if (cand.y == cur.y) {
            s = cand.x - (cur.x + cur.w);
            // A field behind the current one in the same row gets 244736 + 320 added, which ranks
            // it after the other rows: the move wraps to it last.
            if (s <= 0)
                s += 320 + 239 * kScoreRow;
        } else {
            int dy = cand.y - cur.y;
            // Rows above count as if they followed the bottom of the screen: from y 100, a row at
            // y 40 has distance -60 + 240 = 180.
            if (dy < 0)
                dy += 240;
            s = dy * kScoreRow + cand.x;
        }
        break;
    case kMoveLeft:
        if (cand.y == cur.y) {
            s = cur.x - (cand.x + cand.w);
            if (s <= 0)
                s += 320 + 239 * kScoreRow;
        } else {
            int dy = cur.y - cand.y;
            if (dy < 0)
                dy += 240;
            // Measures from the right edge of the screen, so that the rightmost field of the next
            // row up wins.
            s = dy * kScoreRow + 320 - cand.w - cand.x;
        }
        break;
    case kMoveUp: {
        // The gap between the candidate's bottom and the current top. From y 100, a field at y 60
        // with height 16 has gap 24; one at y 140 gives -56 + 240 = 184, so moving up from the top
        // field wraps to the bottom.
        int dy = cur.y - cand.h - cand.y;
        if (dy <= 0)
            dy += 240;
        s = std::abs(cur.x - cand.x) + dy * kScoreRow;
        break;
    }
    // Moving down: the mirror of the case above, measured from the current field's bottom.
    default: {
        int dy = cand.y - cur.h - cur.y;
        if (dy <= 0)
            dy += 240;
        s = std::abs(cur.x - cand.x) + dy * kScoreRow;
        break;
    }
    }
    return s;
}

// Adapts the repeat callback to the member function. If the focused window is no longer a form, it
// returns 0 and does nothing.
int FormRepeatKey(Cwindow *focus, int, int key)
{
    auto *form = dynamic_cast<Cdialog *>(focus);
    return form ? form->RepeatKey(key & 0xFF) : 0;
}

} // namespace

// The field itself in form coordinates, without its label. The index is not checked, so callers
// must keep it below CountOf(kind).
void Cdialog::FieldBox(std::uint32_t kind, std::uint32_t index, int &x, int &y, int &w, int &h) const
{
    if (kind == kDialogCheck) {
        const TDialogCheck &check = page->checks[index];
        x = check.x;
        y = check.y;
        w = CheckMarkWidth(3);
        h = GetFontHeight(3);
    } else if (kind == kDialogChoose) {
        const TDialogChoose &choose = page->chooses[index];
        x = choose.x;
        y = choose.y;
        w = choose.width;
        h = GetFontHeight(4);
    } else {
        const TDialogEdit &edit = page->edits[index];
        x = edit.x;
        y = edit.y;
        w = edit.width;
        h = GetFontHeight(4);
    }
}

// Picks the lowest positive score. On a tie the earlier field in kind and index order stays, and
// with no candidate the focus is left alone.
void Cdialog::MoveFocus(int direction)
{
    if (!HasFields() || state->currentIndex >= page->CountOf(state->currentKind))
        return;
    TBox cur{};
    FieldBox(state->currentKind, state->currentIndex, cur.x, cur.y, cur.w, cur.h);
    int best = 0;
    std::uint32_t bestKind = 0, bestIndex = 0;
    for (std::uint32_t kind = kDialogCheck; kind <= kDialogEdit; ++kind)
        for (std::uint32_t i = 0; i < page->CountOf(kind); ++i) {
            // The current field must be left out: its score against itself wraps to a positive
            // number, so it could be chosen as its own neighbour.
            if (!IsVisible(kind, i) || (kind == state->currentKind && i == state->currentIndex))
                continue;
            TBox cand{};
            FieldBox(kind, i, cand.x, cand.y, cand.w, cand.h);
            const int s = Score(direction, cur, cand);
            if (s > 0 && (best == 0 || s < best)) {
                best = s;
                bestKind = kind;
                bestIndex = i;
            }
        }
    if (best > 0)
        SetCurrentField(bestKind, bestIndex);
}

// Compares y alone. Among fields in the same row the first in kind and index order wins, because
// the comparison is strict.
void Cdialog::JumpToExtreme(bool largest)
{
    bool found = false;
    int bestY = 0;
    std::uint32_t bestKind = 0, bestIndex = 0;
    for (std::uint32_t kind = kDialogCheck; kind <= kDialogEdit; ++kind)
        for (std::uint32_t i = 0; i < page->CountOf(kind); ++i) {
            if (!IsVisible(kind, i))
                continue;
            int x, y, w, h;
            FieldBox(kind, i, x, y, w, h);
            if (!found || (largest ? y > bestY : y < bestY)) {
                found = true;
                bestY = y;
                bestKind = kind;
                bestIndex = i;
            }
        }
    if (found)
        SetCurrentField(bestKind, bestIndex);
}

// For 50 and 45 the result is 1 while the choice steps inside the list and 0 once it wraps. In a
// list of 3 with choice 2, code 50 sets choice 0 and returns 0. Focus moves give 1 even when no
// field was found.
int Cdialog::RepeatKey(int code)
{
    if (code == 50 || code == 45)
        return state->currentKind == kDialogChoose && state->currentIndex < page->chooseCount &&
                       !StepChoice(code == 50 ? 1 : -1)
                   ? 1
                   : 0;
    if (code == 2 || code == 7 || code == 8 || code == 12) {
        MoveFocus(code == 2 ? kMoveUp : code == 12 ? kMoveDown : code == 8 ? kMoveRight : kMoveLeft);
        return 1;
    }
    return 0;
}

// Returns whether the step wrapped round; an empty list also gives true and changes nothing. The
// current field must be a choose field with a valid index.
bool Cdialog::StepChoice(int step)
{
    const std::uint32_t index = state->currentIndex;
    const TChooseItem *list = page->chooses[index].list;
    const int count = list ? list->GetListCount() : 0;
    if (count <= 0)
        return true;
    // Stepping in int lets choice 0 minus 1 show up as -1, which becomes the last item.
    int value = int(state->choices[index]) + step;
    bool wrapped = false;
    if (value >= count) {
        value = 0;
        wrapped = true;
    } else if (value < 0) {
        value = count - 1;
        wrapped = true;
    }
    SetChoice(std::uint32_t(value));
    return wrapped;
}

// True means the key is used up, even where it had nothing to change. Without an event there is no
// key to repeat, so a move or step is made once.
bool Cdialog::KeyAction(int code, const TEvent *event)
{
    const bool hasFields = HasFields();
    const std::uint32_t kind = state->currentKind;
    const bool onCheck = hasFields && kind == kDialogCheck && state->currentIndex < page->checkCount;
    const bool onChoose = hasFields && kind == kDialogChoose && state->currentIndex < page->chooseCount;
    switch (code) {
    case 2:
    case 7:
    case 8:
    case 12: {
        // The repeat makes the first move too.
        if (event)
            FocusWithKeyRepeat(*event, this, ::FormRepeatKey, 0);
        else
            RepeatKey(code);
        return true;
    }
    case 114:
        // The page keys turn to a neighbouring page if there is one, and otherwise go to the
        // bottom or top field of this page.
        if (page->next)
            NextPage();
        else
            JumpToExtreme(true);
        return true;
    case 104:
        if (page->previous)
            PreviousPage();
        else
            JumpToExtreme(false);
        return true;
    case 63:
        JumpToExtreme(true);
        return true;
    case 53:
        JumpToExtreme(false);
        return true;
    case 50:
        if (onCheck)
            SetCheck(1);
        else if (onChoose && event)
            FocusWithKeyRepeat(*event, this, ::FormRepeatKey, 0);
        else if (onChoose)
            StepChoice(1);
        return true;
    case 45:
        if (onCheck)
            SetCheck(0);
        else if (onChoose && event)
            FocusWithKeyRepeat(*event, this, ::FormRepeatKey, 0);
        else if (onChoose)
            StepChoice(-1);
        return true;
    case 27:
        if (onCheck)
            SetCheck(-1);
        return true;
    case 19:
    case 70:
        ResetCurrentField();
        return true;
    case 55:
        InitPage(kDialogReset);
        SyncTextFlag();
        ShowFormMenu();
        return true;
    case 30:
        // Check and choose fields take the key before the form does, so it accepts a modal form
        // just from an edit field or a page without such a field. On other forms false sends the
        // key on to the base window.
        if (onCheck || onChoose)
            ChooseOrToggle();
        else if (IsModal())
            Close(true);
        else
            return false;
        return true;
    case 46:
        // The key is used up on a form that is not modal too, without closing it.
        if (IsModal())
            Close(false);
        return true;
    case 60: {
        TTextBuffer buffer;
        if (Copy(buffer) && buffer.text && UiServices().setClipboardText)
            UiServices().setClipboardText(buffer.text);
        return true;
    }
    default:
        return false;
    }
}

// The page sees the key first and can keep it from all the handling below.
bool Cdialog::OnKey(TEvent *event)
{
    if (SendEvent(kDialogKey, event, 0))
        return true;
    highlight = 0;
    const int code = event->KeyCode();
    // Actions may delete the form (Cancel, OK): nothing is touched after them.
    if (code == 46 || code == 30 || code == 2 || code == 7 || code == 8 || code == 12 || code == 114 ||
        code == 104 || code == 63 || code == 53 || code == 50 || code == 45 || code == 27 || code == 19 ||
        code == 70 || code == 55 || code == 60) {
        // The codes tested above are the cases of KeyAction. A case added there must be added here
        // too, or it won't run from a key press.
        if (KeyAction(code, event))
            return true;
    }
    // Read before the base class handles the key, so that the form's own members are not needed
    // afterwards.
    const bool modal = IsModal();
    if (Cwindow::OnKey(event))
        return true;
    // A modal form blocks the remaining keys with a flash, but character keys, global menu keys,
    // Esc and code 64 are still passed on.
    if (IsCharacterKey(code) || IsGlobalMenuKey(code) || !modal || code == kKeyEsc || code == 64)
        return false;
    FlashForbidden();
    return true;
}

// True just when the entry line opened. Otherwise a choose field searches its list by prefix, and
// false is returned even if the choice moved.
bool Cdialog::OnText(TEvent *event)
{
    if (!HasFields())
        return false;
    if (StartEditing(event ? event->text : nullptr))
        return true;
    if (state->currentKind == kDialogChoose && state->currentIndex < page->chooseCount && event && event->text) {
        const TChooseItem *list = page->chooses[state->currentIndex].list;
        if (list) {
            // typeAhead belongs to the form, so it carries over from one text event to the next.
            const int found =
                FindItemByPrefix(list, int(state->choices[state->currentIndex]), typeAhead, event->text);
            if (found != int(state->choices[state->currentIndex]))
                SetChoice(std::uint32_t(found));
        }
    }
    return false;
}

// A drag scrolls the text label it began in, or else turns the page. A tap goes to the title bar
// first and then to the fields.
bool Cdialog::OnPointer(TEvent *event, bool)
{
    if (!IsFocusWindow(this))
        return false;
    const int fh4 = GetFontHeight(4);
    if (event->type == kEventDrag) {
        TTouchTracker *tracker = event->tracker;
        if (!tracker)
            return false;
        for (std::uint32_t i = 0; i < page->labelCount; ++i) {
            const TDialogLabel &label = page->labels[i];
            // labelScroll[i][0] is the range DrawFreeLabel stored at the last paint; 0 means that
            // the whole text fits.
            if (label.lines == 0 || state->labelScroll[i][0] == 0)
                continue;
            const int boxHeight = int(label.lines) * GetFontHeight(3);
            if (tracker->startX >= label.x && tracker->startX < label.x + label.width && tracker->startY >= label.y &&
                tracker->startY < label.y + boxHeight) {
                // Dragging up moves further into the text: offset 20 with y -6 gives 26, held
                // between 0 and the stored range.
                const int scroll = std::clamp(int(state->labelScroll[i][1]) - event->y, 0,
                                              int(state->labelScroll[i][0]));
                state->labelScroll[i][1] = std::uint16_t(scroll);
                flags |= kFlagNeedsRepaint;
                return true;
            }
        }
        const int moved = tracker->lastY - tracker->startY;
        const bool fling = (event->finger & 0x10) != 0;
        // Turning forward takes a drag of more than a third of the height, or any upward fling;
        // turning back needs the full distance. With height 240 the limit is 80 pixels.
        if ((moved < -height / 3 || (fling && moved < 0)) && page->next) {
            NextPage();
        } else if (moved > height / 3 && page->previous && !(page->flags & dialog_page::kNoPrevious)) {
            PreviousPage();
        } else {
            return false;
        }
        // Measures the rest of the drag from here. Otherwise the same distance would turn another
        // page on the next event.
        tracker->startX = tracker->lastX;
        tracker->startY = tracker->lastY;
        return true;
    }
    if (event->type != kEventTap)
        return false;
    if (HitTitleBarButton(event, x, y, 0, 0, width))
        return true;
    for (std::uint32_t kind = kDialogCheck; kind <= kDialogEdit; ++kind)
        for (std::uint32_t i = 0; i < page->CountOf(kind); ++i) {
            if (!IsVisible(kind, i))
                continue;
            int fx, fy, fw, fh;
            FieldBox(kind, i, fx, fy, fw, fh);
            int left, right;
            if (kind == kDialogCheck) {
                left = state->checkLabelX[i] - 1;
                right = fx + CheckMarkWidth(4) + 4 + 2;
            } else {
                // The target reaches from the label's painted left edge to just past the field, so
                // a tap on the label counts for its field. DrawLabel keeps these edges up to date.
                left = (kind == kDialogChoose ? state->chooseLabelX[i] : state->editLabelX[i]) - 1;
                right = fx + fw + 2;
            }
            if (event->x < left || event->x > right || event->y < fy - 2 || event->y > fy + fh4 + 4)
                continue;
            const bool current = kind == state->currentKind && i == state->currentIndex;
            // The first tap selects a field and the second acts on it, except that a tap on the
            // 15-pixel arrow of a choose field opens the list at once.
            if (!current) {
                SetCurrentField(kind, i);
                if (kind == kDialogChoose && event->x >= fx + fw - 15)
                    OpenDropDown();
                return true;
            }
            if (kind == kDialogCheck)
                SetCheck(-1);
            else if (kind == kDialogChoose)
                OpenDropDown();
            else
                EditAction();
            return true;
        }
    return false;
}
