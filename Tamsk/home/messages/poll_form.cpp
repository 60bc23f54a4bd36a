/*
 * Builds, checks, copies and reads poll records held in one byte vector, and keeps the answers
 * beside them. Received bytes pass CheckRecord before Clone copies them as a form. The accessors
 * cache nothing: ItemAt finds an entry by adding up the page counts, and StringAt then walks the
 * strings from that item's offset. The answer lists take their sizes from the item types, so a
 * record from Create must have its items filled in before Runtime is first called.
 */
#include "Tamsk/home/messages/poll_form.h"

#include <limits>

#include "Tamsk/home/messages/poll_answers.h"
#include "Tamsk/toolboxes/byte_io.h"

using tamsk::TByteReader;
using tamsk::TByteWriter;

namespace {

constexpr std::size_t NoNul = std::numeric_limits<std::size_t>::max();

// For each byte position i of the record, the first position j >= i of the
// same parity at which a NUL unit (two zero bytes) lies wholly inside the
// record; NoNul when there is none. One backward pass, so that checking any
// number of strings costs one look-up each.
std::vector<std::size_t> NulTable(std::span<const std::uint8_t> record)
{
    std::size_t size = record.size();
    std::vector<std::size_t> next(size, NoNul);
    // Going backwards means next[i + 2] is already final when position i needs it. For the bytes
    // 41 00 00 00 the table is 2, 1, 2, NoNul: a string starting at 0 ends at 2, while one
    // starting at 1 ends at once.
    for (std::size_t i = size; i-- > 0;) {
        if (i + 1 < size && record[i] == 0 && record[i + 1] == 0)
            next[i] = i;
        else if (i + 2 < size)
            next[i] = next[i + 2];
    }
    return next;
}

bool IsChoiceType(unsigned type) { return type >= PollChooseList && type <= PollCheck; }

TPollItem ReadItem(TByteReader &r)
{
    TPollItem item;
    // Taken before any field is read, because the string offset counts from the item's first byte.
    item.offset = r.Position();
    item.word = r.U16LE();
    // Four bits can hold values up to 15, beyond the named types; CheckRecord refuses those above
    // PollLastItemType.
    item.type = static_cast<TPollItemType>((item.word >> PollItemTypeShift) & 0xF);
    item.a = r.U16LE();
    item.b = r.U16LE();
    item.kind = r.U8();
    item.kindParameter = r.U8();
    item.stringOffset = r.U32LE();
    return item;
}

// Strings that lie at an item's string offset, labels first.
std::size_t ItemStringCount(const TPollItem &item)
{
    if (item.type == PollLabel)
        return 1;
    // A choice item with both label bits and a = 3 has 5 strings: label, second label, then the
    // three choices. The accessors skip strings in this same order.
    std::size_t count = (item.word & PollItemHasLabel ? 1 : 0) + (item.word & PollItemHasSecondLabel ? 1 : 0);
    if (IsChoiceType(item.type))
        count += item.a;
    return count;
}

} // namespace

std::optional<PollForm> PollForm::Create(int pages, int items, int chars)
{
    // The page count is stored in one byte, hence the limit of 255.
    if (pages < 0 || pages > 255 || items < 0 || chars < 0)
        return std::nullopt;
    // Summed in 64 bits so that large counts cannot wrap before the test below. For 2 pages, 3
    // items and 10 chars the total is 80 + 8 + 36 + 20 = 144. No room is added for NULs, so chars
    // has to include them.
    std::uint64_t total = PollHeaderSize + PollPageSize * std::uint64_t(pages) + PollItemSize * std::uint64_t(items) +
                          2 * std::uint64_t(chars);
    if (total > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(total), 0);
    TByteWriter w(bytes.data(), bytes.size());
    // The writer moves straight through the header: id and title as zeros, the page count at 68,
    // zeros for 69 to 71, then the total at 72 and the link at 76. The id stays 0, which
    // CheckRecord refuses until the caller sets one.
    w.Zeros(PollPageCountAt);
    w.U8(static_cast<std::uint8_t>(pages));
    w.Zeros(PollTotalSizeAt - PollFlagsAt);
    w.U32LE(static_cast<std::uint32_t>(total));
    w.WritePointerSlot();
    return PollForm(std::move(bytes));
}

bool PollForm::CheckRecord(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < PollHeaderSize)
        return false;
    TByteReader header(bytes.first(PollHeaderSize));
    std::uint32_t id = header.U32LE();
    // Clone takes a first word of 0 or with bit 0 set for something other than a form, so a form's
    // id must be even and not 0.
    if (id == 0 || (id & 1))
        return false;
    bool titleEnds = false;
    // All 32 units are read even after a NUL is found, which leaves the reader at the page count:
    // 4 + 64 = 68.
    for (int i = 0; i < PollTitleUnits; ++i)
        titleEnds |= header.U16LE() == 0;
    std::size_t pages = header.U8();
    header.Seek(PollTotalSizeAt);
    std::uint32_t total = header.U32LE();
    if (!titleEnds || total > bytes.size() || total < PollHeaderSize + PollPageSize * pages)
        return false;

    // From here on the limits come from the record's own total, so strings cannot reach into bytes
    // that follow the record.
    std::span<const std::uint8_t> record = bytes.first(total);
    TByteReader r(record);
    r.Seek(PollHeaderSize);
    std::vector<std::uint8_t> itemCounts(pages);
    std::size_t itemTotal = 0;
    // Each page entry is 4 bytes with the item count first. After the loop the reader stands at
    // the first item, and the items of all pages follow in one run.
    for (std::size_t p = 0; p < pages; ++p) {
        itemCounts[p] = r.U8();
        r.Skip(3);
        itemTotal += itemCounts[p];
    }
    std::size_t itemsEnd = PollHeaderSize + PollPageSize * pages + PollItemSize * itemTotal;
    if (!r.Ok() || itemsEnd > total)
        return false;

    // Strings of different items do not overlap, so a record holds at most
    // one string per two bytes of its string area: this bounds the work.
    std::size_t stringBudget = (total - itemsEnd) / 2;
    // The count is compared with the budget before an item's strings are walked, so a large a is
    // refused without looping over it.
    std::size_t stringCount = 0;
    std::vector<std::size_t> nextNul = NulTable(record);
    for (std::size_t p = 0; p < pages; ++p) {
        unsigned bits = 0;
        for (unsigned j = 0; j < itemCounts[p]; ++j) {
            TPollItem item = ReadItem(r);
            if (!r.Ok() || item.type > PollLastItemType)
                return false;
            // Radio and check choices share the 32 answer bits of their page: 20 and 12 choices
            // fit together, 20 and 13 do not. Choose lists take none of these bits.
            if (item.type == PollRadio || item.type == PollCheck) {
                if (item.a > PollMaxChoiceBits)
                    return false;
                bits += item.a;
                if (bits > PollAnswerBitsPerPage)
                    return false;
            }
            std::uint64_t start = std::uint64_t(item.offset) + item.stringOffset;
            // A start equal to the total passes here, since an item without strings needs no
            // bytes; if it does have strings, the loop below refuses it.
            if (start < itemsEnd || start > total)
                return false;
            std::size_t strings = ItemStringCount(item);
            stringCount += strings;
            if (stringCount > stringBudget)
                return false;
            std::size_t at = static_cast<std::size_t>(start);
            for (std::size_t k = 0; k < strings; ++k) {
                if (at >= total || nextNul[at] == NoNul)
                    return false;
                // The next string begins right after this NUL. With "Yes" at 200 the NUL is at 206
                // and the next string starts at 208. After the last string this may equal the
                // total, which is then not looked up.
                at = nextNul[at] + 2;
            }
        }
    }
    return true;
}

std::optional<PollForm> PollForm::Clone(std::span<const std::uint8_t> received)
{
    if (received.size() < 4)
        return std::nullopt;
    TByteReader r(received);
    std::uint32_t first = r.U32LE();
    // Only bit 0 decides here; the rest of the word and the answers behind it are dropped.
    if (first & 1)
        return PollForm(std::vector<std::uint8_t>{1, 0, 0, 0});
    if (first == 0)
        return PollForm(std::vector<std::uint8_t>{0, 0, 0, 0});
    if (!CheckRecord(received))
        return std::nullopt;
    r.Seek(PollTotalSizeAt);
    std::uint32_t total = r.U32LE();
    // CheckRecord has shown that the total is at least 80 and within the received bytes, so this
    // range and the header offsets written below are valid.
    std::vector<std::uint8_t> copy(received.begin(), received.begin() + total);
    copy[PollFlagsAt] &= static_cast<std::uint8_t>(~PollFlagSent);
    TByteWriter link(copy.data() + PollRuntimeLinkAt, 4);
    link.WritePointerSlot();
    return PollForm(std::move(copy));
}

std::uint32_t PollForm::Id() const
{
    TByteReader r(m_bytes.data(), m_bytes.size());
    return r.U32LE();
}

// Zero pages for a stub makes the page, item and string look-ups by index give 0 or none without a
// test of their own.
int PollForm::PageCount() const { return IsStub() ? 0 : m_bytes[PollPageCountAt]; }

std::uint8_t PollForm::Flags() const { return IsStub() ? 0 : m_bytes[PollFlagsAt]; }

std::u16string PollForm::Title() const
{
    std::u16string title;
    if (IsStub())
        return title;
    TByteReader r(m_bytes.data(), m_bytes.size());
    r.Seek(PollTitleAt);
    for (int i = 0; i < PollTitleUnits; ++i) {
        std::uint16_t unit = r.U16LE();
        if (unit == 0)
            break;
        title.push_back(static_cast<char16_t>(unit));
    }
    return title;
}

int PollForm::PageItemCount(int page) const
{
    if (page < 0 || page >= PageCount())
        return 0;
    std::size_t at = PollHeaderSize + PollPageSize * std::size_t(page);
    // MutableBytes lets a caller change the page count without the vector growing, so the position
    // is checked against the real size too.
    return at < m_bytes.size() ? m_bytes[at] : 0;
}

std::uint8_t PollForm::PageFlags(int page) const
{
    if (page < 0 || page >= PageCount())
        return 0;
    std::size_t at = PollHeaderSize + PollPageSize * std::size_t(page) + 1;
    return at < m_bytes.size() ? m_bytes[at] : 0;
}

std::size_t PollForm::ItemTableAt() const { return PollHeaderSize + PollPageSize * std::size_t(PageCount()); }

std::optional<TPollItem> PollForm::ItemAt(int page, int index) const
{
    if (index < 0 || index >= PageItemCount(page))
        return std::nullopt;
    // The item table has no index per page, so the items of earlier pages are added up. With 2
    // pages, 3 items on page 0, item 2 of page 1 is entry 5, at 80 + 8 + 60 = 148.
    std::size_t before = 0;
    for (int p = 0; p < page; ++p)
        before += PageItemCount(p);
    TByteReader r(m_bytes.data(), m_bytes.size());
    r.Seek(ItemTableAt() + PollItemSize * (before + std::size_t(index)));
    TPollItem item = ReadItem(r);
    if (!r.Ok())
        return std::nullopt;
    return item;
}

std::optional<std::u16string> PollForm::StringAt(const TPollItem &item, int skip) const
{
    std::uint64_t start = std::uint64_t(item.offset) + item.stringOffset;
    if (start >= m_bytes.size())
        return std::nullopt;
    TByteReader r(m_bytes.data(), m_bytes.size());
    r.Seek(static_cast<std::size_t>(start));
    // Each skipped string is read through its NUL. This loop and the one below need a read past
    // the end to yield 0, or they would not stop; the Ok test afterwards turns such a run into
    // none.
    for (int k = 0; k < skip; ++k) {
        while (r.U16LE() != 0) {}
    }
    std::u16string text;
    for (std::uint16_t unit = r.U16LE(); unit != 0; unit = r.U16LE())
        text.push_back(static_cast<char16_t>(unit));
    if (!r.Ok())
        return std::nullopt;
    return text;
}

std::optional<std::u16string> PollForm::ItemLabel(const TPollItem &item) const
{
    if (item.type == PollLabel || !(item.word & PollItemHasLabel))
        return std::nullopt;
    return StringAt(item, 0);
}

std::optional<std::u16string> PollForm::ItemSecondLabel(const TPollItem &item) const
{
    if (item.type == PollLabel || !(item.word & PollItemHasSecondLabel))
        return std::nullopt;
    // The second label comes first in the string area when the item has no first label.
    return StringAt(item, item.word & PollItemHasLabel ? 1 : 0);
}

std::optional<std::u16string> PollForm::ItemChoice(const TPollItem &item, int i) const
{
    if (!IsChoiceType(item.type) || i < 0 || i >= item.a)
        return std::nullopt;
    // Choices lie behind whichever labels exist: with both, choice 2 is reached by skipping 4
    // strings.
    int labels = (item.word & PollItemHasLabel ? 1 : 0) + (item.word & PollItemHasSecondLabel ? 1 : 0);
    return StringAt(item, labels + i);
}

std::optional<std::u16string> PollForm::ItemText(const TPollItem &item) const
{
    if (item.type != PollLabel)
        return std::nullopt;
    return StringAt(item, 0);
}

std::optional<std::u16string> PollForm::ItemLabel(int page, int index) const
{
    std::optional<TPollItem> item = ItemAt(page, index);
    return item ? ItemLabel(*item) : std::nullopt;
}

std::optional<std::u16string> PollForm::ItemSecondLabel(int page, int index) const
{
    std::optional<TPollItem> item = ItemAt(page, index);
    return item ? ItemSecondLabel(*item) : std::nullopt;
}

std::optional<std::u16string> PollForm::ItemChoice(int page, int index, int i) const
{
    std::optional<TPollItem> item = ItemAt(page, index);
    return item ? ItemChoice(*item, i) : std::nullopt;
}

std::optional<std::u16string> PollForm::ItemText(int page, int index) const
{
    std::optional<TPollItem> item = ItemAt(page, index);
    return item ? ItemText(*item) : std::nullopt;
}

int PollForm::NumberCount() const
{
    int count = 0;
    for (int p = 0; p < PageCount(); ++p)
        for (int j = 0; j < PageItemCount(p); ++j)
            if (std::optional<TPollItem> item = ItemAt(p, j); item && IsChoiceType(item->type))
                ++count;
    return count;
}

int PollForm::TextCount() const
{
    int count = 0;
    for (int p = 0; p < PageCount(); ++p)
        for (int j = 0; j < PageItemCount(p); ++j)
            if (std::optional<TPollItem> item = ItemAt(p, j))
                count += item->type == PollEdit ? 1 : item->type == PollEditPair ? 2 : 0;
    // An edit pair holds two texts, so a text's index is not an item's index.
    return count;
}

TPollRuntime &PollForm::Runtime()
{
    // The sizes are fixed at this first call; item types changed later do not resize the lists.
    if (!m_runtime) {
        m_runtime.emplace();
        m_runtime->numbers.assign(static_cast<std::size_t>(NumberCount()), 0);
        m_runtime->texts.assign(static_cast<std::size_t>(TextCount()), std::nullopt);
    }
    return *m_runtime;
}

bool PollForm::RestoreAnswers(std::span<const std::uint8_t> block)
{
    if (IsStub() || block.size() < 5)
        return false;
    // Dropped before the block is read, so a block that fails below leaves fresh empty answers and
    // a return page of 0, not the earlier ones.
    m_runtime.reset();
    TPollRuntime &runtime = Runtime();
    std::optional<TPollAnswers> answers = ReadPollAnswers(block);
    // Both counts must match because answers are told apart only by their position.
    if (!answers || answers->numbers.size() != runtime.numbers.size() ||
        answers->texts.size() != runtime.texts.size())
        return false;
    runtime.numbers = std::move(answers->numbers);
    // A text that was never entered comes back as an empty string, not as none, since the block
    // does not record the difference.
    for (std::size_t i = 0; i < runtime.texts.size(); ++i)
        runtime.texts[i] = std::move(answers->texts[i]);
    return true;
}

std::vector<std::uint8_t> PollForm::AnswersBlock(std::uint32_t firstWord) const
{
    TPollAnswers answers;
    answers.firstWord = firstWord;
    // The return page is not part of the block.
    if (m_runtime) {
        answers.numbers = m_runtime->numbers;
        for (const std::optional<std::u16string> &text : m_runtime->texts)
            answers.texts.push_back(text.value_or(std::u16string()));
    } else {
        // Gives the same block as a fresh runtime would, without creating one in this const
        // method.
        answers.numbers.assign(static_cast<std::size_t>(NumberCount()), 0);
        answers.texts.assign(static_cast<std::size_t>(TextCount()), std::u16string());
    }
    return WritePollAnswers(answers);
}
