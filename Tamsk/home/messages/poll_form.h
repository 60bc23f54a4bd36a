// PollForm: a poll or quiz as one position-independent block of bytes (an
// 80-byte header, a page table, an item table and the UTF-16 strings), the
// same bytes in a .vexapoll file, in the link's poll message and in the saved
// state. A PollForm object owns a record or a 4-byte stub and, beside the
// record, the runtime block with the answers; the record's runtime-link word
// at offset 76 is always 0. Records from outside come in only through Clone,
// which checks every table, offset and string against the received length;
// the accessors read through the bounded byte reader and answer none for
// anything that does not lie inside the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr std::size_t PollHeaderSize = 80;
inline constexpr std::size_t PollPageSize = 4;
inline constexpr std::size_t PollItemSize = 12;
inline constexpr int PollTitleUnits = 32;        // with its NUL: at most 31 characters
inline constexpr int PollAnswerBitsPerPage = 32; // radio and check choices of one page
inline constexpr int PollMaxChoiceBits = 31;     // A of one radio or check item

// Header fields (byte offsets).
inline constexpr std::size_t PollIdAt = 0;
inline constexpr std::size_t PollTitleAt = 4;
inline constexpr std::size_t PollPageCountAt = 68;
inline constexpr std::size_t PollFlagsAt = 69;
inline constexpr std::size_t PollTotalSizeAt = 72;
inline constexpr std::size_t PollRuntimeLinkAt = 76;

// Form flags (byte 69).
inline constexpr std::uint8_t PollFlagImmediatePopup = 0x01;
inline constexpr std::uint8_t PollFlagSendOnce = 0x02;
inline constexpr std::uint8_t PollFlagSent = 0x04;

// Page flags (byte 1 of a page entry).
inline constexpr std::uint8_t PollPageCanGoBack = 0x02;

// Item word (offset 0 of an item).
inline constexpr std::uint16_t PollItemLineHintMask = 0x000F;
inline constexpr int PollItemTypeShift = 4;
inline constexpr std::uint16_t PollItemHasLabel = 0x0100;
inline constexpr std::uint16_t PollItemHasSecondLabel = 0x0200;

enum TPollItemType : std::uint8_t {
    PollLabel = 0,
    PollChooseList = 1,
    PollRadio = 2,
    PollCheck = 3,
    PollEdit = 4,
    PollEditPair = 5,
    PollLastItemType = PollEditPair,
};

// One item entry as read from the record; offset is the item's first byte.
struct TPollItem {
    std::size_t offset = 0;
    std::uint16_t word = 0;
    TPollItemType type = PollLabel;
    std::uint16_t a = 0;
    std::uint16_t b = 0;
    std::uint8_t kind = 0;
    std::uint8_t kindParameter = 0;
    std::uint32_t stringOffset = 0;
};

// The record's working block: the page at which the form was last left and
// the answers (n numbers, m texts; a text never entered is none).
struct TPollRuntime {
    std::uint32_t returnPage = 0;
    std::vector<std::uint32_t> numbers;
    std::vector<std::optional<std::u16string>> texts;
};

class PollForm {
public:
    // A zero-filled record of 80 + 4 pages + 12 items + 2 chars bytes with
    // its page count and total size set; the caller fills the rest. None
    // when pages exceeds 255.
    static std::optional<PollForm> Create(int pages, int items, int chars);
    // A copy of received bytes: an answers block (bit 0 of the first byte)
    // gives a 4-byte stub holding 1, four zero bytes a stub holding 0, a form
    // that passes CheckRecord a copy of exactly its total size with the sent
    // mark and the runtime link cleared. Anything else gives none.
    static std::optional<PollForm> Clone(std::span<const std::uint8_t> received);
    // Whether bytes hold a whole record whose tables, offsets and strings all
    // lie inside its total size, which itself lies inside the bytes.
    static bool CheckRecord(std::span<const std::uint8_t> bytes);

    PollForm(PollForm &&) noexcept = default;
    PollForm &operator=(PollForm &&) noexcept = default;
    PollForm(const PollForm &) = delete;
    PollForm &operator=(const PollForm &) = delete;
    ~PollForm() = default;

    // The record's bytes (or the 4-byte stub) as written and sent.
    std::span<const std::uint8_t> Bytes() const { return m_bytes; }
    std::span<std::uint8_t> MutableBytes() { return m_bytes; }
    bool IsStub() const { return m_bytes.size() < PollHeaderSize; }
    std::uint32_t Id() const;
    int PageCount() const;
    std::uint8_t Flags() const;
    std::u16string Title() const;

    int PageItemCount(int page) const;
    std::uint8_t PageFlags(int page) const;
    std::optional<TPollItem> ItemAt(int page, int index) const;
    // Strings of an item: its label when bit 8 is set; its second label when
    // bit 9 is set; choice i (i < A, items of types 1-3 only); the text of a
    // label item (type 0), which lies at the string offset whatever bits 8
    // and 9 say, so that such an item has no label strings.
    std::optional<std::u16string> ItemLabel(int page, int index) const;
    std::optional<std::u16string> ItemSecondLabel(int page, int index) const;
    std::optional<std::u16string> ItemChoice(int page, int index, int i) const;
    std::optional<std::u16string> ItemText(int page, int index) const;
    std::optional<std::u16string> ItemLabel(const TPollItem &item) const;
    std::optional<std::u16string> ItemSecondLabel(const TPollItem &item) const;
    std::optional<std::u16string> ItemChoice(const TPollItem &item, int i) const;
    std::optional<std::u16string> ItemText(const TPollItem &item) const;

    // n: one per item of types 1-3; m: one per type 4 and two per type 5.
    int NumberCount() const;
    int TextCount() const;

    // The runtime block, made on first use with n zero numbers and m texts
    // never entered.
    TPollRuntime &Runtime();
    const TPollRuntime *RuntimeIfAny() const { return m_runtime ? &*m_runtime : nullptr; }
    // Takes over a saved answers block: the block must be 5 bytes or more,
    // read whole, and its n and m must equal the record's; otherwise every
    // answer is left empty. The record stays in every case. Returns whether
    // the answers were taken over; the block's first word is not used.
    bool RestoreAnswers(std::span<const std::uint8_t> block);
    // The answers block of the runtime's answers (empty answers when there is
    // no runtime yet) with firstWord at its head.
    std::vector<std::uint8_t> AnswersBlock(std::uint32_t firstWord) const;

private:
    explicit PollForm(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    std::size_t ItemTableAt() const;
    std::optional<std::u16string> StringAt(const TPollItem &item, int skip) const;

    std::vector<std::uint8_t> m_bytes;
    std::optional<TPollRuntime> m_runtime;
};
