// The desktop's side of a poll file: choosing a poll id, the answer entry
// of each question kind, reading a ".vexapoll" file into what the editor
// shows, and saving a poll as its record and its result file beside it.
// The record itself is only ever read and written by the firmware's poll
// record (PollForm, WritePollForm), which checks every count and offset of
// a file against its bytes.
#pragma once

#include "Tamsk/home/messages/poll_form.h"
#include "Tamsk/home/messages/poll_form_writer.h"

#include <QString>

#include <cstdint>
#include <optional>

class PollResultRegistry;
class QRandomGenerator;

inline const QString PollFileSuffix = QStringLiteral(".vexapoll");

// A new poll id: even, never 0, and not the poll of a result id that the
// registry holds.
std::uint32_t choosePollId(const PollResultRegistry &registry, QRandomGenerator &random);

// The answer entry of a question of the kind with that many choices: its
// entry type and its two parameters (the choice kinds' first parameter is
// the number of choices).
struct TPollEntry {
    int type = 0;
    int first = 0;
    int second = 0;
};
TPollEntry pollEntryOf(int kind, int choices);

// The poll a new poll item starts with: title "Title", instructions
// "Instructions", one Multiple choice question with the ABCDE texts and
// an empty text, immediate popup on.
TPollContent defaultPollContent(std::uint32_t id);

// The record of a poll file, through PollForm::Clone; none when the file
// cannot be read or holds no whole record.
std::optional<PollForm> readPollFile(const QString &path);

// What the editor shows of a record: none when its page count is outside
// 2 to 11 or when page 0 does not open with a label (the instructions).
// At most ten choices are read for a question.
std::optional<TPollContent> pollContentOf(const PollForm &form);

struct TPollSaveResult {
    TPollWriteResult record = PollWritten;
    bool pollWritten = false;
    bool resultWritten = false;
};

// Writes folder/name.vexapoll (a title longer than 31 units is cut) and a
// new result file folder/name.vexaresult registered under the poll's
// result id. The answers of the former result file of that path are kept
// for every question whose kind, text and choices did not change.
TPollSaveResult savePoll(TPollContent content, const QString &folder, const QString &name,
                         PollResultRegistry &registry);
