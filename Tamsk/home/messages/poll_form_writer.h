// Writes a poll or quiz as the editor lays it out: page 0 holds the
// instructions label, page q (1..10) the question's label and its answer
// item, chosen from the question kind by one table. The desktop's poll
// editor calls it to build the record it saves and sends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Tamsk/home/messages/poll_form.h"

enum TPollQuestionKind : std::uint8_t {
    PollKindMultipleChoice = 1,
    PollKindNumber = 2,
    PollKindPoint = 3,
    PollKindExpression = 4,
    PollKindText = 5,
    PollKindYesNo = 6,
    PollKindTrueFalse = 7,
    PollKindLikertScale3 = 8,
    PollKindLikertScale5 = 9,
    PollKindSelection = 10,
    PollKindChoose = 11,
};

inline constexpr int PollMaxQuestions = 10;
inline constexpr int PollChooseListFrom = 7;     // "Choose" with this many choices is a choose list
inline constexpr int PollMaxListChoices = 255;   // the kind parameter byte holds the count

struct TPollQuestion {
    TPollQuestionKind kind = PollKindText;
    std::u16string text;
    std::vector<std::u16string> choices;  // radio, check and choose-list kinds only
    bool canGoBack = false;
    std::uint8_t wordingSet = 0;          // the Likert kinds' kind parameter
};

struct TPollContent {
    std::uint32_t id = 0;                 // even and not 0
    std::u16string title;                 // at most 31 characters
    bool immediatePopup = false;
    bool sendOnce = false;
    std::u16string instructions;
    std::vector<TPollQuestion> questions; // 1..10
};

enum TPollWriteResult : std::uint8_t {
    PollWritten,
    PollBadId,            // 0 or odd
    PollTitleTooLong,
    PollBadQuestionCount,
    PollUnknownKind,
    PollBadChoices,       // choices on an edit kind, or more than the item holds
    PollTextHasNul,
    PollSizeMismatch,     // the strings did not end at the total size (a fault of this writer)
};

// The editor's name of a question kind; "Unknown" for any other value.
const char16_t *PollQuestionKindName(std::uint8_t kind);

// The record of content, or none with the reason in result.
std::optional<PollForm> WritePollForm(const TPollContent &content, TPollWriteResult *result);
