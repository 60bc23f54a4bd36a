// Result files: what the desktop collects about one poll, kept apart from
// the poll record in an XML document ".vexaresult" beside the poll file:
// the title, the instructions, the questions with their choices and one
// answer per calculator and question. The ids: a poll id is even and never
// 0; its result id (the file's UniqueId, the key of the registry and the
// form id at the head of a calculator's answer) is the poll id with bit 0
// set. This unit runs on Qt Core alone, so the fuzz target can read files
// through it.
#pragma once

#include <QMap>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>

class QIODevice;

// The string hash that names answering calculators in result files: h = 0;
// for each UTF-16 unit u: h = (h << 4) + u, g = h & 0xF0000000,
// h ^= g >> 23, h &= ~g. Always below 2^28. Written out here because the
// files of earlier runs hold it and Qt's own hash is seeded per process.
std::uint32_t pollStringHash(const QString &text);
// The PairID of an answering calculator: the two hashes added modulo 2^32,
// below 2^29 and so positive as a signed 32-bit number.
int pairIdOf(const QString &calcName, const QString &devId);
inline int resultIdOf(std::uint32_t pollId) { return static_cast<int>(pollId | 1U); }
// The part after the last "/" (when it stands above position 0), and
// without extension the part before its last "." (likewise).
QString baseNameOfPath(const QString &path, bool withoutExtension);
// "MultipleChoice" ... "Choose" for kinds 1 to 11, "Unknown" otherwise.
QString pollKindName(int kind);

// One calculator's answer to one question.
struct PollAnswer {
    int pairId = 0;
    QString calcName;   // the calculator's folder name
    QString devId;      // the calculator's display text
    QString ansText;    // entry types 0, 4 and 5
    std::int32_t ansNonText = 0;  // entry types 1, 2 and 3
};

// Answers are kept by PairID first, so that they are written in PairID
// order, and then by the calculator's names, so that two calculators whose
// names hash alike keep an answer each.
using PollAnswerKey = std::tuple<int, QString, QString>;
inline PollAnswerKey answerKeyOf(const PollAnswer &a) { return {a.pairId, a.calcName, a.devId}; }

struct PollQuestion {
    int number = 0;     // 1 to N without gaps
    QString text;
    int type = 0;       // the answer entry's type (0 text ... 5 point)
    int ckType = 0;     // the question kind
    QString desc;       // the kind's name
    int subType1 = 0;
    int subType2 = 0;
    QMap<int, QString> choices;
    std::map<PollAnswerKey, PollAnswer> answers;
};

// What became of one answer message.
enum class PollRecordResult { Recorded, OtherPoll, BadCount, WriteFailed };

class PollResultFile {
public:
    // Reports an XML error of a file being read: the reader's description
    // and the file's path.
    using XmlErrorReport = std::function<void(const QString &description, const QString &path)>;

    // A file for a poll being saved: nothing is read.
    PollResultFile(const QString &name, const QString &path, int resultId);
    // An existing file, read when its id is first asked for.
    explicit PollResultFile(const QString &path);

    void setXmlErrorReport(XmlErrorReport report) { m_report = std::move(report); }

    // Writes the file through a temporary file renamed over it: 0, or -1
    // when it cannot be written (the earlier file then stays as it was).
    int save();
    // Reads the file: the number of questions, or -1 when it cannot be
    // opened or holds an XML error (what was read before the error stays).
    int load();
    // The document alone, for save and load.
    bool write(QIODevice &device) const;
    int read(QIODevice &device);

    // The UniqueId, reading the file first while it is -1.
    int uniqueId();
    PollQuestion question(int number) const;
    const QMap<int, PollQuestion> &questions() const { return m_questions; }
    void setQuestion(int number, int type, int kind, const QString &desc, int subType1, int subType2,
                     const QString &text, const QMap<int, QString> &choices);
    void setAnswer(int number, const PollAnswer &answer);

    // Files one calculator's answer message (the bytes after its form id):
    // n signed 32-bit values for the choice questions in order, then m
    // UTF-16 strings for the text questions (two joined by "," for a
    // point). Writes the file unless the id is another poll's or the count
    // n does not fit the bytes.
    PollRecordResult recordAnswers(int resultId, const QString &calcName, const QString &devId,
                                   const std::uint8_t *data, std::size_t length);

    const QString &name() const { return m_name; }
    const QString &path() const { return m_path; }
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    const QString &instructions() const { return m_instructions; }
    void setInstructions(const QString &text) { m_instructions = text; }

private:
    // The question after number whose type is one of the two or three
    // given, trying the numbers upward without gaps; 0 when none.
    int nextQuestion(int after, bool values) const;

    QString m_name;
    QString m_path;
    int m_uniqueId = -1;
    QString m_title;
    QString m_instructions;
    QMap<int, PollQuestion> m_questions;
    XmlErrorReport m_report;
};
