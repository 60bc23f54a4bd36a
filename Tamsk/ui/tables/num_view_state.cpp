// The numeric view's saved states: the state stream of view switches (the
// cursor, the open popup list and the entry line), the short row state of
// the plotting views, and the numeric part of a view-input block.
#include "Tamsk/ui/tables/num_view.h"

#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/state_serializer.h"
#include "Tamsk/ui/windows/view_input_state.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Rows a state may put the cursor on; anything further is a damaged block.
constexpr std::int32_t kRowLimit = 1 << 20;

// Passes one real through the stream field by field, in both directions, so the order of these
// calls is the stored format. The chain stops at the first transfer that fails.
bool TransferReal(TStateSerializer &s, TBcdReal &value)
{
    // The signed kind travels as an unsigned byte: -1 goes out as 255, and the cast back to int8_t
    // gives -1 again.
    std::uint8_t kind = std::uint8_t(value.kind);
    const bool ok = s.TransferU16(value.spare) && s.TransferU8(value.type) && s.TransferU8(kind) &&
                    s.TransferI32(value.exponent) && s.TransferU64(value.mantissa);
    value.kind = std::int8_t(kind);
    return ok;
}

bool PlausibleReal(const TBcdReal &value) { return IsValidReal(&value); }

// The popup list of this view that is open: from the focus back along the
// previous-focus words to the view; the window met just before it.
CChoose2 *OpenListOf(ABCNumView *view)
{
    // With the focus on a popup whose previous focus is the view, the first step remembers the
    // popup and the second meets the view. If the view itself has the focus, nothing was
    // remembered and the result is null. The guard ends the walk after 64 windows, even if the
    // links form a ring.
    Cwindow *w = g_desktop ? g_desktop->Focus() : nullptr;
    Cwindow *before = nullptr;
    for (int guard = 0; w && guard < 64; ++guard) {
        if (w == view)
            return dynamic_cast<CChoose2 *>(before);
        before = w;
        w = w->previousFocus;
    }
    return nullptr;
}

} // namespace

// Saves and restores with the same calls, so their order is the stream format. Values go through
// locals and reach the view only after all of them have passed the checks; a refused state returns
// before any member changes.
void ABCNumView::SaveLoadState(TStateSerializer &s, Cwindow *const *table, std::uint32_t count)
{
    std::int32_t row = selectedRow, column = selectedColumn, first = firstRow;
    TBcdReal top = topValue;
    Cwindow *self = this;
    bool ok = s.TransferI32(row) && s.TransferI32(column) && s.TransferI32(first) && TransferReal(s, top) &&
              s.TransferWindowRef(self, table, count);
    CChoose2 *list = s.IsReading() ? nullptr : OpenListOf(this);
    std::uint8_t kind = std::uint8_t(NumMenuKindOfBox(list));
    ok = ok && s.TransferU8(kind);
    // The soft key byte is in the stream only when kind is not 0, so kind has to be transferred
    // first. 6 is used when there is no list or it reports a negative key.
    std::uint8_t softKey = list && list->SoftKey() >= 0 ? std::uint8_t(list->SoftKey()) : 6;
    if (ok && kind != 0)
        ok = s.TransferU8(softKey);
    if (s.IsReading()) {
        // Function columns count from 1 and x columns go downwards from 0, so the lowest column is
        // 1 - nX: 0 with one x column, -1 with two.
        const int nX = std::clamp(GetXColumnCount(), 1, 2);
        if (!ok || s.Failed() || row < 0 || row >= kRowLimit || std::abs(first) >= kRowLimit || column < 1 - nX ||
            column > std::max(0, GetFunctionColumnCount()) || !PlausibleReal(top) || kind > kNumMenuSort)
            return;
        selectedRow = row;
        selectedColumn = column;
        firstRow = first;
        topValue = top;
        // Only computed rows take their start from the restored top value; in list mode the start
        // is left alone.
        if (range && range->mode == kNumModeComputed)
            range->start = top;
        flags |= kFlagNeedsRepaint;
    }
    if (!ok)
        return;
    // Without a popup the entry line's state comes next. The stream holds either that or a popup's
    // state, not both.
    if (kind == 0) {
        if (CCommandLine *line = SystemCommandLine())
            line->TransferState(s, this);
        return;
    }
    if (s.IsReading()) {
        // When reading, the box must exist before it can load the rest of the stream, so it is
        // opened first with the soft key just read.
        CChoose2 *box = TNumMenuCommand::Open(GetMenuCommand(kind), this, softKey);
        if (box)
            box->SaveLoadState(s);
    } else if (list) {
        list->SaveLoadState(s);
    }
}

void ABCNumView::SaveLoadRowState(TStateSerializer &s, Cwindow *const *table, std::uint32_t count)
{
    std::int32_t row = selectedRow;
    Cwindow *self = this;
    const bool ok = s.TransferI32(row) && s.TransferWindowRef(self, table, count);
    if (s.IsReading() && ok && row >= 0 && row < kRowLimit) {
        selectedRow = row;
        // Derived rather than stored: row 5 gives first row -5, so the two add up to 0.
        firstRow = -row;
        flags |= kFlagNeedsRepaint;
    }
}

// The editing flag, cursor and text length are copied from the record itself, so the caller must
// have filled them in before this call. Without a range, the range fields of the record keep what
// they held.
void ABCNumView::CaptureState(TViewInputState &record, const std::uint32_t *flagList)
{
    TNumViewInputPart &part = record.num;
    part.selectedRow = selectedRow;
    part.selectedColumn = selectedColumn;
    part.firstRow = firstRow;
    if (range) {
        part.start = range->start;
        part.step = range->step;
        part.zoomFactor = range->zoomFactor;
        part.previousStart = range->previousStart;
        part.previousStep = range->previousStep;
        part.mode = range->mode;
        part.firstColumn = range->firstColumn;
        part.columnCount = range->columnCount;
        part.listCount = range->listCount;
    }
    part.flagBits = flagList ? GetFlagsAsBits(flagList) : 0;
    part.editing = record.editing;
    part.cursor = record.entryCursor;
    part.textUnits = record.entryLength;
    part.topValue = topValue;
}

// Every check comes before the first assignment, so a refused record changes neither the view nor
// the range.
void ABCNumView::ApplyState(const TViewInputState &record, const std::uint32_t *flagList)
{
    const TNumViewInputPart &part = record.num;
    const int nX = std::clamp(GetXColumnCount(), 1, 2);
    for (const TBcdReal *value : {&part.start, &part.step, &part.zoomFactor, &part.previousStart, &part.previousStep,
                                  &part.topValue})
        if (!PlausibleReal(*value))
            return;
    // The view may show fewer columns than the one the block was taken of.
    if (part.selectedRow < 0 || part.selectedRow >= kRowLimit || std::abs(part.firstRow) >= kRowLimit ||
        part.selectedColumn < 1 - nX || part.selectedColumn > std::max(0, GetFunctionColumnCount()) ||
        part.columnCount < 1 || part.columnCount > 4 || part.firstColumn < 0 ||
        (part.mode != kNumModeComputed && part.mode != kNumModeList))
        return;
    selectedRow = part.selectedRow;
    selectedColumn = part.selectedColumn;
    firstRow = part.firstRow;
    if (range) {
        range->start = part.start;
        range->step = part.step;
        range->zoomFactor = part.zoomFactor;
        range->previousStart = part.previousStart;
        range->previousStep = part.previousStep;
        range->mode = part.mode;
        range->firstColumn = part.firstColumn;
        range->columnCount = part.columnCount;
        // The list itself is not in the block: its count stays the list's own.
    }
    // The bits have meaning only for the flag list they were captured with, so capture and apply
    // need the same list.
    if (flagList)
        SetFlagsFromList(flagList, part.flagBits);
    topValue = part.topValue;
    // The saved text is delivered as a text event, and the cursor is set after it because its
    // position refers to that text.
    if (part.editing && record.entryLength > 0) {
        TEvent event;
        event.type = kEventText;
        event.text = record.Text();
        OnText(&event);
        if (CCommandLine *line = SystemCommandLine())
            line->SetCursor(part.cursor);
    }
    RecomputeAndRepaint();
}
