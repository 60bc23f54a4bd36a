// Saving and restoring a form's state through a state serializer: every
// page's values, the current page, an open drop-down and the entry line. A
// read block is checked before anything changes; one that does not check
// out leaves the form as it was.
#include "Tamsk/ui/forms/input_form.h"

#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/windows/state_serializer.h"

#include <cstdlib>
#include <memory>
#include <new>

namespace {

// The fields travel in the order spare, type, kind, exponent, mantissa. The signed kind goes
// through an unsigned byte, so -1 is stored as 255 and comes back as -1; when writing, the
// assignment at the end just puts the same kind back.
bool TransferReal(TStateSerializer &s, TBcdReal &value)
{
    std::uint8_t kind = std::uint8_t(value.kind);
    bool ok = s.TransferU16(value.spare) && s.TransferU8(value.type) && s.TransferU8(kind) &&
              s.TransferI32(value.exponent) && s.TransferU64(value.mantissa);
    value.kind = std::int8_t(kind);
    return ok;
}

// One page's values; texts read into `target` are owned by it.
bool TransferPage(TStateSerializer &s, const TDialogPage *page, TDialogPageState &target)
{
    // Reading and writing share this one sequence, which keeps the two layouts equal. No counts
    // are stored: the page's own edit, choose and label counts decide how much is transferred, so
    // a block fits only a form of the same shape. Each list runs from its last entry to its first.
    bool ok = s.TransferU32(target.checkBits);
    for (int i = int(page->editCount) - 1; i >= 0 && ok; --i) {
        ok = s.TransferText(target.texts[i]);
        // Only numeric edits carry a real after their text, so this flag changes the layout of the
        // block too.
        if (ok && (page->edits[i].flags & dialog_edit::kNumeric))
            ok = TransferReal(s, target.values[i]);
    }
    for (int i = int(page->chooseCount) - 1; i >= 0 && ok; --i)
        ok = s.TransferU32(target.choices[i]);
    for (int i = int(page->labelCount) - 1; i >= 0 && ok; --i)
        ok = s.TransferU16(target.labelScroll[i][0]) && s.TransferU16(target.labelScroll[i][1]);
    return ok && s.TransferU32(target.currentKind) && s.TransferU32(target.currentIndex);
}

bool PageStateValid(const TDialogPage *page, const TDialogPageState &read)
{
    if (read.currentKind > kDialogEdit)
        return false;
    const std::uint32_t count = page->CountOf(read.currentKind);
    const bool anyField = page->checkCount || page->chooseCount || page->editCount;
    // A page with checks, choosers or edits needs an index below the count of its current kind. A
    // page with none of them also accepts index 0, although the count may be 0.
    if (anyField ? read.currentIndex >= count : read.currentIndex != 0 && read.currentIndex >= count)
        return false;
    for (std::uint32_t i = 0; i < page->chooseCount; ++i) {
        const TChooseItem *list = page->chooses[i].list;
        const int n = list ? list->GetListCount() : 0;
        // A null or empty list gives no range to check against, so its choice passes as read.
        if (n > 0 && read.choices[i] >= std::uint32_t(n))
            return false;
    }
    return true;
}

void FreeTexts(TDialogPageState &state)
{
    for (char16_t *&text : state.texts) {
        std::free(text);
        text = nullptr;
    }
}

} // namespace

bool Cdialog::SaveLoadState(TStateSerializer &serializer)
{
    const int pages = PageCount();
    if (!serializer.IsReading()) {
        TDialogPageState *s = &firstState;
        for (const TDialogPage *p = firstPage; p && s; p = p->next, s = s->next)
            TransferPage(serializer, p, *s);
        std::uint8_t before = std::uint8_t(PageIndex());
        serializer.TransferU8(before);
        std::uint8_t open = DropDownOpen() ? 1 : 0;
        serializer.TransferU8(open);
        if (open)
            dropDown->SaveLoadState(serializer);
        if (CCommandLine *line = SystemCommandLine())
            line->TransferState(serializer, this);
        // The results of the single writes above are not looked at; the serializer's failure state
        // answers for them together.
        return !serializer.Failed();
    }

    std::unique_ptr<TDialogPageState[]> read(new (std::nothrow) TDialogPageState[std::size_t(pages)]);
    if (!read)
        return false;
    bool ok = true;
    int n = 0;
    for (const TDialogPage *p = firstPage; p && ok; p = p->next, ++n) {
        ok = TransferPage(serializer, p, read[std::size_t(n)]) && PageStateValid(p, read[std::size_t(n)]);
    }
    std::uint8_t before = 0, open = 0;
    // The page index is checked before it is used below to walk the page list and to index the
    // read array.
    ok = ok && serializer.TransferU8(before) && before < pages && serializer.TransferU8(open) && open <= 1;
    if (ok && open) {
        const TDialogPage *target = firstPage;
        for (int i = 0; i < before; ++i)
            target = target->next;
        const TDialogPageState &targetState = read[before];
        // An open drop-down needs a chooser as the current field of the restored page. The test
        // uses the values just read, because the form still holds its old ones.
        ok = targetState.currentKind == kDialogChoose && targetState.currentIndex < target->chooseCount;
    }
    if (!ok) {
        // This covers pages read halfway and pages never reached, so it relies on the texts of a
        // new TDialogPageState starting as null.
        for (int i = 0; i < pages; ++i)
            FreeTexts(read[std::size_t(i)]);
        return false;
    }

    TDialogPageState *s = &firstState;
    for (int i = 0; i < pages && s; ++i, s = s->next) {
        TDialogPageState &from = read[std::size_t(i)];
        s->checkBits = from.checkBits;
        for (int k = 0; k < kDialogSlots; ++k) {
            // The old text is freed and the new one changes owner; clearing the source pointer
            // leaves the form's state as the only owner.
            std::free(s->texts[k]);
            s->texts[k] = from.texts[k];
            from.texts[k] = nullptr;
            s->values[k] = from.values[k];
            s->choices[k] = from.choices[k];
            s->labelScroll[k][0] = from.labelScroll[k][0];
            s->labelScroll[k][1] = from.labelScroll[k][1];
        }
        s->currentKind = from.currentKind;
        s->currentIndex = from.currentIndex;
    }
    GoToPage(before);
    SetCurrentField(state->currentKind, state->currentIndex);
    // The drop-down's data come before the entry line's in the stream, as they were written, so
    // the list has to be opened and read first.
    if (open) {
        OpenDropDown();
        if (DropDownOpen())
            dropDown->SaveLoadState(serializer);
    }
    if (CCommandLine *line = SystemCommandLine())
        line->TransferState(serializer, this);
    flags |= kFlagNeedsRepaint;
    return true;
}
