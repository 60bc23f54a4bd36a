/*
 * Moves polls between three shapes: the firmware's form record, the TPollContent the editor works
 * with, and the questions of a result file. Reading goes from readPollFile() to pollContentOf(),
 * and either can answer nothing. Saving runs the other way through savePoll(), which builds the
 * record first and touches no file when that fails. pollEntryOf() supplies the entry type and
 * parameters under which a question enters the result file. No state is kept here; result ids are
 * looked up and registered in the caller's registry.
 */
#include "source/desktop/polls/poll_data.h"

#include "source/desktop/polls/result_file.h"
#include "source/desktop/polls/result_file_registry.h"
#include "source/desktop/shell/languages.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <vector>

namespace {

constexpr int kMaxChoiceRows = 10;
constexpr int kMinPages = 2;
// Page 0 carries the instructions and each question has a page of its own, so a form has one page
// more than it has questions.
constexpr int kMaxPages = PollMaxQuestions + 1;

// The range test holds only while every enumerator from PollKindYesNo to PollKindChoose is a
// choice kind; a kind inserted between them would count as one too.
bool isChoiceKind(int kind)
{
    return kind == PollKindMultipleChoice || (kind >= PollKindYesNo && kind <= PollKindChoose);
}

// The question of a result file that a poll question gives.
void setResultQuestion(PollResultFile &file, int number, const TPollQuestion &q)
{
    const int choices = int(q.choices.size());
    const TPollEntry entry = pollEntryOf(q.kind, choices);
    QMap<int, QString> texts;
    for (int i = 0; i < choices; ++i)
        texts.insert(i, QString::fromStdU16String(q.choices[std::size_t(i)]));
    // The result file keeps the choices themselves, not their count.
    const int first = isChoiceKind(q.kind) ? 0 : entry.first;
    // For a yes/no question with two choices pollEntryOf() gives 2 as the first parameter, but 0
    // is passed here and the two texts go in under keys 0 and 1; a number question passes its 1
    // unchanged.
    file.setQuestion(number, entry.type, q.kind, pollKindName(q.kind), first, entry.second, QString::fromStdU16String(q.text), texts);
}

bool sameQuestion(const PollQuestion &a, const PollQuestion &b)
{
    return a.type == b.type && a.ckType == b.ckType && a.text == b.text && a.choices == b.choices;
}

} // namespace

std::uint32_t choosePollId(const PollResultRegistry &registry, QRandomGenerator &random)
{
    for (;;) {
        // Clearing the lowest bit makes the id even: 7 becomes 6, while 1 becomes 0 and is drawn
        // again.
        const std::uint32_t id = random.generate() & ~1U;
        if (id != 0 && !registry.knows(resultIdOf(id)))
            return id;
    }
}

TPollEntry pollEntryOf(int kind, int choices)
{
    switch (kind) {
    case PollKindMultipleChoice: case PollKindYesNo: case PollKindTrueFalse:
    case PollKindLikertScale3: case PollKindLikertScale5:
        return {PollRadio, choices, 0};
    case PollKindNumber: return {PollEdit, 1, 0};
    case PollKindPoint: return {PollEditPair, 1, 1};
    case PollKindExpression: return {PollEdit, 16809, 0};
    case PollKindText: return {PollEdit, 3, 0};
    case PollKindSelection: return {PollCheck, choices, 0};
    // This kind changes its entry type with its length: from PollChooseListFrom choices up it is a
    // list, below that radio buttons.
    case PollKindChoose: return {choices >= PollChooseListFrom ? PollChooseList : PollRadio, choices, 0};
    default: return {};
    }
}

TPollContent defaultPollContent(std::uint32_t id)
{
    TPollContent content;
    content.id = id;
    content.title = u"Title";
    content.instructions = u"Instructions";
    content.immediatePopup = true;
    TPollQuestion question;
    question.kind = PollKindMultipleChoice;
    question.canGoBack = true;
    // Each label followed by a space.
    const struct { const char *english; int id; } abcde[] = {
        {"A:", 2523}, {"B:", 2524}, {"C:", 2525}, {"D:", 2526}, {"E:", 2527},
    };
    for (const auto &row : abcde)
        question.choices.push_back((trSid(row.english, row.id) + QLatin1Char(' ')).toStdU16String());
    content.questions.push_back(question);
    return content;
}

std::optional<PollForm> readPollFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    std::optional<PollForm> form = PollForm::Clone(
        std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())));
    if (!form || form->IsStub())
        return std::nullopt;
    return form;
}

std::optional<TPollContent> pollContentOf(const PollForm &form)
{
    const int pages = form.PageCount();
    if (pages < kMinPages || pages > kMaxPages)
        return std::nullopt;
    TPollContent content;
    content.id = form.Id();
    content.title = form.Title();
    content.immediatePopup = (form.Flags() & PollFlagImmediatePopup) != 0;
    content.sendOnce = (form.Flags() & PollFlagSendOnce) != 0;
    // Page 0 opens with the instructions label; a record without it is not
    // one the editor wrote, and is not shown.
    const std::optional<TPollItem> first = form.ItemAt(0, 0);
    if (!first || first->type != PollLabel)
        return std::nullopt;
    content.questions.resize(std::size_t(pages - 1));
    content.instructions = form.ItemText(*first).value_or(std::u16string());
    for (int page = 1; page < pages; ++page) {
        TPollQuestion &q = content.questions[std::size_t(page - 1)];
        q.canGoBack = (form.PageFlags(page) & PollPageCanGoBack) != 0;
        if (std::optional<TPollItem> text = form.ItemAt(page, 0))
            q.text = form.ItemText(*text).value_or(std::u16string());
        const std::optional<TPollItem> entry = form.ItemAt(page, 1);
        // A page without a second item keeps its text and the question's default kind, and the
        // loop goes on with the next page.
        if (!entry)
            continue;
        q.kind = static_cast<TPollQuestionKind>(entry->kind);
        q.wordingSet = entry->kindParameter;
        if (!isChoiceKind(entry->kind))
            continue;
        // A count of 12 is read as ten. A choice that cannot be read ends the list early, so later
        // choices never move up into its place.
        const int count = std::min<int>(entry->a, kMaxChoiceRows);
        for (int i = 0; i < count; ++i) {
            std::optional<std::u16string> choice = form.ItemChoice(*entry, i);
            if (!choice)
                break;
            q.choices.push_back(*choice);
        }
    }
    return content;
}

TPollSaveResult savePoll(TPollContent content, const QString &folder, const QString &name,
                         PollResultRegistry &registry)
{
    TPollSaveResult result;
    if (content.title.size() >= std::size_t(PollTitleUnits))
        content.title.resize(std::size_t(PollTitleUnits - 1));
    std::optional<PollForm> form = WritePollForm(content, &result.record);
    if (!form)
        return result;
    // QSaveFile writes to a temporary file and replaces the poll only in commit(), so a failed
    // write leaves the former file whole and pollWritten false.
    QSaveFile poll(folder + QLatin1Char('/') + name + PollFileSuffix);
    if (poll.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const std::span<const std::uint8_t> bytes = form->Bytes();
        poll.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
        result.pollWritten = poll.commit();
    }

    std::unique_ptr<PollResultFile> file = registry.create(name, folder, resultIdOf(content.id));
    file->setTitle(QString::fromStdU16String(content.title));
    file->setInstructions(QString::fromStdU16String(content.instructions));
    for (std::size_t i = 0; i < content.questions.size(); ++i)
        setResultQuestion(*file, int(i) + 1, content.questions[i]);
    // The answers already recorded stay with the questions that are as they were.
    if (QFileInfo::exists(file->path())) {
        // The former file has to be read before save() below replaces it at the same path.
        PollResultFile former(file->path());
        if (former.load() >= 0)
            for (const PollQuestion &old : former.questions()) {
                const PollQuestion now = file->question(old.number);
                // If the new poll has three questions, a former question 4 has no counterpart, and
                // the number test drops its answers before the questions are compared.
                if (now.number == old.number && sameQuestion(now, old))
                    for (const auto &[key, answer] : old.answers)
                        file->setAnswer(old.number, answer);
            }
    }
    result.resultWritten = file->save() == 0;
    return result;
}
