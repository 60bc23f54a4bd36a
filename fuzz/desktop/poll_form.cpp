// Feeds arbitrary bytes to the poll record's Clone, to every item accessor
// of a record it keeps, and to the answers reader. A kept record must check
// again as a whole, clone to the same bytes, and take back its own answers
// block; an answers block that reads must write back as its prefix.
#include "Tamsk/home/messages/poll_answers.h"
#include "Tamsk/home/messages/poll_form.h"

#include <algorithm>

#include "fuzz/fuzz_checks.h"

namespace {

void WalkItems(const PollForm &form)
{
    for (int p = 0; p < form.PageCount(); ++p)
        for (int j = 0; j < form.PageItemCount(p); ++j) {
            std::optional<TPollItem> item = form.ItemAt(p, j);
            fuzz::Check(item.has_value(), "every counted item lies in a kept record");
            fuzz::Check(item->type <= PollLastItemType, "item type checked");
            if (item->type == PollLabel) {
                fuzz::Check(form.ItemText(*item).has_value(), "a label's text ends inside the record");
                continue;
            }
            if (item->word & PollItemHasLabel)
                fuzz::Check(form.ItemLabel(*item).has_value(), "a label string ends inside the record");
            if (item->word & PollItemHasSecondLabel)
                fuzz::Check(form.ItemSecondLabel(*item).has_value(), "a second label ends inside the record");
            int choices = std::min<int>(item->a, 64);
            if (item->type >= PollChooseList && item->type <= PollCheck)
                for (int i = 0; i < choices; ++i)
                    fuzz::Check(form.ItemChoice(*item, i).has_value(), "a choice ends inside the record");
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::span<const std::uint8_t> bytes(data, size);
    if (std::optional<TPollAnswers> answers = ReadPollAnswers(bytes)) {
        std::vector<std::uint8_t> again = WritePollAnswers(*answers);
        fuzz::Check(again.size() <= size && std::equal(again.begin(), again.end(), data),
                    "an answers block writes back as read");
    }
    std::optional<PollForm> form = PollForm::Clone(bytes);
    if (!form || form->IsStub())
        return 0;
    fuzz::Check(PollForm::CheckRecord(form->Bytes()), "a kept record checks again");
    fuzz::Check((form->Flags() & PollFlagSent) == 0, "the sent mark is cleared");
    WalkItems(*form);
    std::optional<PollForm> again = PollForm::Clone(form->Bytes());
    fuzz::Check(again && std::ranges::equal(again->Bytes(), form->Bytes()), "a kept record clones to itself");
    std::vector<std::uint8_t> block = form->AnswersBlock(form->Id() | 1);
    fuzz::Check(form->RestoreAnswers(block), "a record takes back its own answers block");
    fuzz::Check(form->AnswersBlock(form->Id() | 1) == block, "restored answers write back the same");
    return 0;
}
