/*
 * Turns the content of a poll into the bytes of one record: header, page table, item table, then
 * the strings. The content is checked first, and the writing code leans on those checks instead of
 * repeating them. The size is then counted, a form of that size is created, and its bytes are
 * filled strictly front to back. Item offsets are worked out before the strings exist, so the
 * counting, offset and string passes must visit the texts in the same order.
 */
#include "Tamsk/home/messages/poll_form_writer.h"

#include <algorithm>

#include "Tamsk/toolboxes/byte_io.h"

using tamsk::TByteWriter;

namespace {

// How each question kind is answered on the calculator. Choice kinds take A
// from the number of choices; the kind parameter is the number of choices,
// the wording set or 0.
enum TKindParameter : std::uint8_t { ParamNone, ParamChoiceCount, ParamWordingSet };

// One row decides how a question kind is stored. The item type may still change with the number of
// choices (see AnswerItemType), and the a column is ignored for choice items.
struct TKindRow {
    TPollQuestionKind kind;
    const char16_t *name;
    TPollItemType item;
    std::uint16_t a;      // edit kinds; choice kinds use the number of choices
    std::uint16_t b;
    TKindParameter parameter;
};

// Rows are found by their kind value, not by position, so their order is free. The a and b columns
// of edit rows go unchanged into the item, where the poll view reads them as entry modes of the
// first and second field.
constexpr TKindRow KindTable[] = {
    {PollKindMultipleChoice, u"MultipleChoice", PollRadio,      0,     0, ParamNone},
    {PollKindNumber,         u"Number",         PollEdit,       1,     0, ParamNone},
    {PollKindPoint,          u"Point",          PollEditPair,   1,     1, ParamNone},
    {PollKindExpression,     u"Expression",     PollEdit,       16809, 0, ParamNone},
    {PollKindText,           u"Text",           PollEdit,       3,     0, ParamNone},
    {PollKindYesNo,          u"YesNo",          PollRadio,      0,     0, ParamNone},
    {PollKindTrueFalse,      u"TrueFalse",      PollRadio,      0,     0, ParamNone},
    {PollKindLikertScale3,   u"LikertScale3",   PollRadio,      0,     0, ParamWordingSet},
    {PollKindLikertScale5,   u"LikertScale5",   PollRadio,      0,     0, ParamWordingSet},
    {PollKindSelection,      u"Selection",      PollCheck,      0,     0, ParamChoiceCount},
    {PollKindChoose,         u"Choose",         PollRadio,      0,     0, ParamChoiceCount},
};

const TKindRow *FindKind(std::uint8_t kind)
{
    // The argument is a raw byte, so values outside the enum can arrive; they match no row and
    // give null.
    for (const TKindRow &row : KindTable)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

// "Choose" becomes a choose list from 7 choices on.
TPollItemType AnswerItemType(const TKindRow &row, std::size_t choices)
{
    // With 6 choices "Choose" stays a radio group, one answer bit and one screen row per choice;
    // with 7 it becomes a list that takes a single row. CheckContent and WritePollForm both ask
    // here, so the limit checked is that of the type written.
    if (row.kind == PollKindChoose && choices >= PollChooseListFrom)
        return PollChooseList;
    return row.item;
}

// A label's line hint: its number of paragraphs, at most what 4 bits hold.
std::uint16_t LineHint(const std::u16string &text)
{
    if (text.empty())
        return 0;
    // Paragraphs are newlines plus one: "a\nb" gives 2, and a trailing newline counts as one more
    // paragraph.
    std::size_t paragraphs = 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n'));
    // The cap keeps a long text from spilling into the other bits of the item word, where the type
    // is kept.
    return static_cast<std::uint16_t>(std::min<std::size_t>(paragraphs, PollItemLineHintMask));
}

// Strings are stored with a terminating zero unit, so a zero inside one would end it early for the
// reader.
bool HasNul(const std::u16string &text) { return text.find(u'\0') != std::u16string::npos; }

// Returns the first failure met, so content with several faults reports just one. WritePollForm
// relies on a pass here for its title padding, its table lookup and its narrowing of counts to
// bytes.
TPollWriteResult CheckContent(const TPollContent &content)
{
    // The low bit is kept free because the poll view sends answers under id | 1, and a record with
    // id 0 tells a receiver to drop its held poll.
    if (content.id == 0 || (content.id & 1))
        return PollBadId;
    // One unit must stay for the terminator. A title of exactly PollTitleUnits would also make the
    // unsigned padding length in WritePollForm wrap around.
    if (content.title.size() >= PollTitleUnits)
        return PollTitleTooLong;
    if (content.questions.empty() || content.questions.size() > PollMaxQuestions)
        return PollBadQuestionCount;
    if (HasNul(content.title) || HasNul(content.instructions))
        return PollTextHasNul;
    for (const TPollQuestion &question : content.questions) {
        const TKindRow *row = FindKind(question.kind);
        if (!row)
            return PollUnknownKind;
        std::size_t choices = question.choices.size();
        // The limits go by the final item type: "Choose" with 40 choices is a list and is held to
        // PollMaxListChoices, not to the bit limit.
        TPollItemType type = AnswerItemType(*row, choices);
        if ((type == PollEdit || type == PollEditPair) && choices != 0)
            return PollBadChoices;
        // Each choice of these types takes one bit of a single answer number.
        if ((type == PollRadio || type == PollCheck) && choices > PollMaxChoiceBits)
            return PollBadChoices;
        if (type == PollChooseList && choices > PollMaxListChoices)
            return PollBadChoices;
        if (HasNul(question.text))
            return PollTextHasNul;
        for (const std::u16string &choice : question.choices)
            if (HasNul(choice))
                return PollTextHasNul;
    }
    return PollWritten;
}

// An empty text still takes one unit, its terminator. This is why every size and offset sum here
// adds 1 per string.
void WriteText(TByteWriter &w, const std::u16string &text)
{
    for (char16_t unit : text)
        w.U16LE(unit);
    w.U16LE(0);
}

// The fields add up to 12 bytes, which has to agree with PollItemSize, because WritePollForm uses
// that to find where the strings start.
void WriteItem(TByteWriter &w, std::uint16_t word, std::uint16_t a, std::uint16_t b, std::uint8_t kind,
               std::uint8_t parameter, std::size_t stringAt)
{
    // Taken before anything is written, since the stored offset counts from the item's own first
    // byte: an item at 100 with its strings at 160 stores 60.
    std::size_t itemAt = w.Position();
    w.U16LE(word);
    w.U16LE(a);
    w.U16LE(b);
    w.U8(kind);
    w.U8(parameter);
    w.U32LE(static_cast<std::uint32_t>(stringAt - itemAt));
}

} // namespace

const char16_t *PollQuestionKindName(std::uint8_t kind)
{
    const TKindRow *row = FindKind(kind);
    return row ? row->name : u"Unknown";
}

// On success result is PollWritten; on failure it holds the reason and no form is returned. The
// result pointer may be null.
std::optional<PollForm> WritePollForm(const TPollContent &content, TPollWriteResult *result)
{
    TPollWriteResult checked = CheckContent(content);
    if (result)
        *result = checked;
    if (checked != PollWritten)
        return std::nullopt;

    int questions = static_cast<int>(content.questions.size());
    // Counts units with terminators. Empty instructions and one question "2+2?" without choices
    // give 1 + 5 = 6. The title is left out because it sits in a fixed-width header field.
    std::size_t chars = content.instructions.size() + 1;
    for (const TPollQuestion &question : content.questions) {
        chars += question.text.size() + 1;
        for (const std::u16string &choice : question.choices)
            chars += choice.size() + 1;
    }
    // One page more than questions, and two items per question plus the instructions label: 3
    // questions need 4 pages and 7 items.
    std::optional<PollForm> form = PollForm::Create(questions + 1, 2 * questions + 1, static_cast<int>(chars));
    if (!form) {
        if (result)
            *result = PollSizeMismatch;
        return std::nullopt;
    }
    std::span<std::uint8_t> bytes = form->MutableBytes();
    TByteWriter w(bytes.data(), bytes.size());

    w.U32LE(content.id);
    WriteText(w, content.title);
    // Fills up the title field, so the header has the same length for any title; the 1 is the
    // terminator WriteText has already written.
    w.Zeros(2 * (PollTitleUnits - content.title.size() - 1));
    w.U8(static_cast<std::uint8_t>(questions + 1));
    w.U8((content.immediatePopup ? PollFlagImmediatePopup : 0) | (content.sendOnce ? PollFlagSendOnce : 0));
    w.U16LE(0);
    w.U32LE(static_cast<std::uint32_t>(bytes.size()));
    w.WritePointerSlot();

    // Each page entry starts with its item count: 1 here for the instructions label, 2 below for a
    // question's label and its answer item.
    w.U8(1);
    w.Zeros(3);
    for (const TPollQuestion &question : content.questions) {
        w.U8(2);
        w.U8(question.canGoBack ? PollPageCanGoBack : 0);
        w.U16LE(0);
    }

    // Items, with each string offset pointing at where its strings will be.
    std::size_t stringAt = w.Position() + PollItemSize * std::size_t(2 * questions + 1);
    // The word carries only the line hint and leaves the type bits at 0. From here stringAt runs
    // ahead of the writer and must grow by exactly what WriteText will later write for each
    // string.
    WriteItem(w, LineHint(content.instructions), 0, 0, 0, 0, stringAt);
    stringAt += 2 * (content.instructions.size() + 1);
    for (const TPollQuestion &question : content.questions) {
        WriteItem(w, LineHint(question.text), 0, 0, 0, 0, stringAt);
        stringAt += 2 * (question.text.size() + 1);
        // The lookup cannot give null here, as CheckContent has refused unknown kinds.
        const TKindRow &row = *FindKind(question.kind);
        std::size_t choices = question.choices.size();
        TPollItemType type = AnswerItemType(row, choices);
        bool choiceItem = type == PollChooseList || type == PollRadio || type == PollCheck;
        // A "Selection" of 4 choices stores 4 both as a and as parameter; a Likert item stores its
        // number of choices as a and the wording set as parameter. "Number" takes a from the table
        // and has parameter 0.
        std::uint16_t a = choiceItem ? static_cast<std::uint16_t>(choices) : row.a;
        std::uint8_t parameter = row.parameter == ParamChoiceCount ? static_cast<std::uint8_t>(choices)
                                 : row.parameter == ParamWordingSet ? question.wordingSet
                                                                    : 0;
        // The offset leads to the first choice, and the others follow it directly. Edit items have
        // no choices, so stringAt does not move for them.
        WriteItem(w, static_cast<std::uint16_t>(type << PollItemTypeShift), a, row.b, question.kind, parameter,
                  stringAt);
        for (const std::u16string &choice : question.choices)
            stringAt += 2 * (choice.size() + 1);
    }

    // Same order as the offset pass: instructions, then each question's text followed by its
    // choices. Changing one loop alone would make items point at the wrong strings.
    WriteText(w, content.instructions);
    for (const TPollQuestion &question : content.questions) {
        WriteText(w, question.text);
        for (const std::u16string &choice : question.choices)
            WriteText(w, choice);
    }
    // Three separate agreements: the writer did not fail, it filled the record exactly, and the
    // computed offsets end where the record ends. A miss overwrites the PollWritten stored earlier
    // in result.
    if (!w.Ok() || w.Position() != bytes.size() || stringAt != bytes.size()) {
        if (result)
            *result = PollSizeMismatch;
        return std::nullopt;
    }
    return form;
}
