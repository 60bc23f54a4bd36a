// Where INPUT's fields stand: one column for seven variables or fewer, two
// beyond, or the places the program gave; seven rows a page.
#include "Tamsk/builtins/programs/interaction_input.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>

namespace {

constexpr int kRowsPerPage = 7;
constexpr int kLayoutRowLimit = 70;
constexpr int kRowHeight = 26;
constexpr int kFirstRowY = 24;
constexpr int kLabelGap = 5;
constexpr int kLabelFont = 3;
constexpr int kOneColumnLimit = 7;
constexpr int kRadioLimit = 16;   // a check box records at most 15 members on each side

int LabelWidth(const std::u16string &text)
{
    int width = 0;
    MeasureText(text.c_str(), &width, nullptr, kLabelFont, 0x7FFF, 0x7FFF, false, false, false);
    return width;
}

// Shortens the label with '…' (keeping a final ':') until it takes at most
// a third of the field.
std::u16string FitLabel(std::u16string label, int fieldWidth)
{
    while (!label.empty() && LabelWidth(label) + kLabelGap > fieldWidth / 3) {
        const bool colon = label.size() >= 2 && label.back() == u':';
        label.pop_back();
        if (label.empty())
            break;
        label.back() = u'\u2026';
        if (colon)
            label.push_back(u':');
        if (label.size() <= 2)
            break;
    }
    return label;
}

// Ties the check boxes that follow a group's first one on its page.
void TieRadioGroups(TInputRun &run)
{
    for (std::size_t i = 0; i < run.fields.size(); ++i) {
        const TInputField &first = run.fields[i];
        if (first.kind != TInputKind::Check || first.radio < 2)
            continue;
        std::size_t members = 1;
        // Stops at the group size asked for, at 16, or at the last field: a size of 20 ties at
        // most 16 boxes.
        while (members < static_cast<std::size_t>(std::min(first.radio, kRadioLimit)) &&
               i + members < run.fields.size()) {
            const TInputField &next = run.fields[i + members];
            // Members must be neighbours among the page's check boxes, because the loop below
            // reaches them by index. Another kind of field or a page change ends the group early.
            if (next.kind != TInputKind::Check || next.page != first.page ||
                next.index != first.index + members)
                break;
            ++members;
        }
        // A box left without a partner keeps its plain state and is not marked as a radio button.
        if (members < 2)
            continue;
        auto &checks = run.checks[static_cast<std::size_t>(first.page)];
        for (std::size_t m = 0; m < members; ++m) {
            TDialogCheck &check = checks[first.index + m];
            // The member's number goes in from bit 2 up, beside the colon bit set earlier. Three
            // members get 3, 7 and 11 here, and 2, 1 and 0 in after; number 15 gives 63, which
            // still fits the byte.
            check.radio = static_cast<std::uint8_t>(check.radio | 2 | (m << 2));
            check.after = static_cast<std::uint8_t>(members - 1 - m);
        }
    }
}

} // namespace

bool LayOutInput(TInputRun &run)
{
    const int n = static_cast<int>(run.fields.size());
    // The first field speaks for all, since ReadInputArguments refuses a mix of placed and
    // unplaced fields.
    const bool positioned = n > 0 && run.fields[0].positioned;
    const bool twoColumns = !positioned && n > kOneColumnLimit;
    int lastRow = 0;
    for (int i = 0; i < n; ++i) {
        const TInputField &f = run.fields[static_cast<std::size_t>(i)];
        // This pass only finds the last row, because the pages must exist before fields are put on
        // them. Placed fields without a row use their index, so a late one can exceed the limit;
        // two columns reach row 70 at most.
        const int row = positioned ? (f.position.row >= 0 ? f.position.row : i) : twoColumns ? i / 2 : i;
        lastRow = std::max(lastRow, row);
    }
    if (lastRow > kLayoutRowLimit)
        return false;
    // Rows 0 to 6 need one page, row 7 a second, row 70 an eleventh. With no fields at all there
    // is still one empty page.
    const std::size_t pageCount = static_cast<std::size_t>(lastRow / kRowsPerPage + 1);
    // Sized once and not resized afterwards, as the pages point at each other through previous and
    // next.
    run.pages.assign(pageCount, TDialogPage{});
    run.edits.assign(pageCount, {});
    run.checks.assign(pageCount, {});
    run.chooses.assign(pageCount, {});
    // Room for every field, so that the records stay where the pages point.
    for (std::size_t p = 0; p < pageCount; ++p) {
        run.edits[p].reserve(kDialogMaxFields);
        run.checks[p].reserve(kDialogMaxFields);
        run.chooses[p].reserve(kDialogMaxFields);
    }

    for (int i = 0; i < n; ++i) {
        TInputField &f = run.fields[static_cast<std::size_t>(i)];
        int row, left, fieldWidth;
        if (positioned) {
            row = f.position.row >= 0 ? f.position.row : i;
            // Multiplying first matters in whole numbers: x / 100 alone would be 0 for every
            // percentage below 100.
            left = kScreenWidth * f.position.x / 100;
            fieldWidth = kScreenWidth * f.position.width / 100;
        } else {
            row = twoColumns ? i / 2 : i;
            // In two columns, even fields go left and odd ones right, in pairs on the same row.
            left = twoColumns && (i % 2) ? kScreenWidth / 2 : 0;
            fieldWidth = (twoColumns ? kScreenWidth / 2 : kScreenWidth) - 8;
        }
        f.label = FitLabel(f.label, fieldWidth);
        // Measured on the label as it will be shown; the field itself starts behind that room and
        // gets what is left of the width.
        const int labelRoom = LabelWidth(f.label) + kLabelGap;
        const int x = left + labelRoom;
        // Row 9 is the third row of page 1: 26 * 2 + 24 = 76.
        const int y = kRowHeight * (row % kRowsPerPage) + kFirstRowY;
        const int width = std::max(0, fieldWidth - labelRoom);
        f.page = row / kRowsPerPage;
        const std::size_t page = static_cast<std::size_t>(f.page);
        switch (f.kind) {
        case TInputKind::Check: {
            auto &checks = run.checks[page];
            // The limit equals the capacity reserved above, so adding a record never moves the
            // ones before it.
            if (checks.size() >= static_cast<std::size_t>(kDialogMaxFields))
                return false;
            TDialogCheck check;
            check.x = x;
            check.y = y;
            check.width = width;
            // The record borrows the characters of the field's label and help. Growing run.fields
            // or changing these strings afterwards would leave the pages with dangling pointers.
            check.label.text = f.label.c_str();
            check.radio = 1;   // the label brings its own colon
            check.helpText = f.help.c_str();
            check.defaultState = InputTicked(f.reset) ? 1 : 0;
            f.index = static_cast<std::uint32_t>(checks.size());
            checks.push_back(check);
            break;
        }
        case TInputKind::Choose: {
            auto &chooses = run.chooses[page];
            if (chooses.size() >= static_cast<std::size_t>(kDialogMaxFields))
                return false;
            TDialogChoose choose;
            choose.x = x;
            choose.y = y;
            choose.width = width;
            choose.list = &f.choices->list;
            // The form writes a choose field's colon itself.
            if (!f.label.empty() && f.label.back() == u':')
                f.label.pop_back();
            choose.label.text = f.label.c_str();
            choose.helpText = f.help.c_str();
            choose.defaultChoice = InputChoice(f.reset, static_cast<int>(f.choices->texts.size()));
            f.index = static_cast<std::uint32_t>(chooses.size());
            chooses.push_back(choose);
            break;
        }
        // Numeric, text and object fields all become edit fields; the flags word tells them apart,
        // and only a numeric one hands over its default as a number.
        default: {
            auto &edits = run.edits[page];
            if (edits.size() >= static_cast<std::size_t>(kDialogMaxFields))
                return false;
            TDialogEdit edit;
            edit.x = x;
            edit.y = y;
            edit.width = width;
            edit.flags = f.flags;
            edit.label.text = f.label.c_str();
            edit.helpText = f.help.c_str();
            if (f.kind == TInputKind::Numeric)
                edit.defaultValue = f.resetNumber;
            else
                edit.initialText = f.resetText.c_str();
            f.index = static_cast<std::uint32_t>(edits.size());
            edits.push_back(edit);
            break;
        }
        }
    }
    // Needs every field's page and index and all check records in place, so it runs after the
    // loop.
    TieRadioGroups(run);

    for (std::size_t p = 0; p < pageCount; ++p) {
        TDialogPage &page = run.pages[p];
        page.flags = dialog_page::kModal;
        page.editCount = static_cast<std::uint32_t>(run.edits[p].size());
        page.edits = run.edits[p].data();
        page.checkCount = static_cast<std::uint32_t>(run.checks[p].size());
        page.checks = run.checks[p].data();
        page.chooseCount = static_cast<std::uint32_t>(run.chooses[p].size());
        page.chooses = run.chooses[p].data();
        // Focus starts on the first field of the page's first row.
        page.initialKind = page.editCount ? kDialogEdit : page.chooseCount ? kDialogChoose : kDialogCheck;
        // The search goes in argument order, so with placed fields a later one on a higher row
        // does not get the focus.
        for (const TInputField &f : run.fields)
            if (static_cast<std::size_t>(f.page) == p) {
                page.initialKind = f.kind == TInputKind::Check    ? kDialogCheck
                                   : f.kind == TInputKind::Choose ? kDialogChoose
                                                                  : kDialogEdit;
                page.initialIndex = f.index;
                break;
            }
        page.previous = p > 0 ? &run.pages[p - 1] : nullptr;
        page.next = p + 1 < pageCount ? &run.pages[p + 1] : nullptr;
        page.userData = static_cast<std::uint32_t>(p);
    }
    return true;
}
