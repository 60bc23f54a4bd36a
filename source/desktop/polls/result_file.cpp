/*
 * Holds one poll's questions and the calculators' answers in memory and moves them to and from
 * XML. write and read are the two halves of the format, and save and load apply them to the file
 * at m_path. recordAnswers decodes an answer message, deals its values and strings out to the
 * questions through nextQuestion, stores them with setAnswer and saves the whole document. The
 * setters change memory only, so their changes reach the disk with the next save. The questions
 * must be in place, numbered from 1, before a message can be filed.
 */
#include "source/desktop/polls/result_file.h"

#include "Tamsk/home/messages/poll_form.h"
#include "Tamsk/home/messages/poll_form_writer.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kRoot = QStringLiteral("ResultFile");
// write and read share the names from here on, so changing one makes read pass over that part of
// the files already saved.
const QString kTitle = QStringLiteral("Title");
const QString kUniqueId = QStringLiteral("UniqueId");
const QString kInstructions = QStringLiteral("Instructions");
const QString kQuestion = QStringLiteral("Question");
const QString kChoice = QStringLiteral("Choice");
const QString kAnswer = QStringLiteral("Answer");

constexpr int kXmlIndent = 4;

// A value type takes one 32-bit number from an answer message and a text type takes strings;
// nextQuestion passes over a type that is in neither list.
bool isValueType(int type) { return type == PollChooseList || type == PollRadio || type == PollCheck; }
bool isTextType(int type) { return type == PollLabel || type == PollEdit || type == PollEditPair; }

// A missing attribute, or one that is not a number, gives 0 and the reading goes on.
int intAttribute(const QXmlStreamAttributes &attributes, const QString &name)
{
    return attributes.value(name).toString().toInt();
}

QString textAttribute(const QXmlStreamAttributes &attributes, const QString &name)
{
    return attributes.value(name).toString();
}

// One UTF-16LE string up to its 0 unit, which must lie in the bytes; none
// otherwise.
bool readString(tamsk::TByteReader &reader, QString &out)
{
    // out is set only once the 0 unit is found, so a string cut short leaves the caller's text
    // alone. A single byte left over ends the loop as well.
    QString text;
    while (reader.Has(2)) {
        const char16_t unit = reader.U16LE();
        if (unit == 0) {
            out = text;
            return true;
        }
        text.append(QChar(unit));
    }
    return false;
}

PollAnswer newAnswer(int pairId, const QString &calcName, const QString &devId)
{
    PollAnswer answer;
    answer.pairId = pairId;
    answer.calcName = calcName;
    answer.devId = devId;
    return answer;
}

} // namespace

std::uint32_t pollStringHash(const QString &text)
{
    std::uint32_t h = 0;
    for (QChar c : text) {
        // For "AB" h becomes 0x41 and then 0x410 + 0x42 = 0x452, with g still 0.
        h = (h << 4) + c.unicode();
        const std::uint32_t g = h & 0xF0000000U;
        // Bits 28 to 31 are folded into bits 5 to 8 and then cleared, so the next shift by 4
        // pushes nothing out: g = 0x10000000 flips bit 5.
        h ^= g >> 23;
        h &= ~g;
    }
    return h;
}

// Swapping the two names gives the same sum, so the number alone does not tell calculators apart;
// answerKeyOf adds both names.
int pairIdOf(const QString &calcName, const QString &devId)
{
    return static_cast<int>(pollStringHash(calcName) + pollStringHash(devId));
}

QString baseNameOfPath(const QString &path, bool withoutExtension)
{
    // Without extension "polls/unit.2.vexaresult" gives "unit.2", as only the last dot counts,
    // while ".vexaresult" stays whole because its dot stands at 0.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QString name = slash > 0 ? path.mid(slash + 1) : path;
    if (withoutExtension) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot > 0)
            name.truncate(dot);
    }
    return name;
}

QString pollKindName(int kind)
{
    // The range is checked before the cast because 257 would otherwise wrap to 1 and get the name
    // of kind 1.
    const bool inByte = kind >= 0 && kind <= 0xFF;
    return QString::fromUtf16(PollQuestionKindName(inByte ? static_cast<std::uint8_t>(kind) : 0));
}

PollResultFile::PollResultFile(const QString &name, const QString &path, int resultId)
    : m_name(name), m_path(path), m_uniqueId(resultId)
{
}

// The id stays at -1, which is what makes uniqueId and recordAnswers read the file on first use.
PollResultFile::PollResultFile(const QString &path) : m_path(path) {}

// Writes m_uniqueId as it stands, without loading it first, so an object made from a path alone
// must be read before it is written.
bool PollResultFile::write(QIODevice &device) const
{
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(kXmlIndent);
    xml.writeStartDocument();
    xml.writeStartElement(kRoot);
    xml.writeTextElement(kTitle, m_title);
    xml.writeTextElement(kUniqueId, QString::number(m_uniqueId));
    xml.writeTextElement(kInstructions, m_instructions);
    for (const PollQuestion &q : m_questions) {
        xml.writeStartElement(kQuestion);
        xml.writeAttribute(QStringLiteral("Number"), QString::number(q.number));
        xml.writeAttribute(QStringLiteral("Type"), QString::number(q.type));
        xml.writeAttribute(QStringLiteral("CKType"), QString::number(q.ckType));
        xml.writeAttribute(QStringLiteral("Desc"), q.desc);
        xml.writeAttribute(QStringLiteral("SubType1"), QString::number(q.subType1));
        xml.writeAttribute(QStringLiteral("SubType2"), QString::number(q.subType2));
        xml.writeAttribute(QStringLiteral("Text"), q.text);
        for (auto it = q.choices.cbegin(); it != q.choices.cend(); ++it) {
            xml.writeEmptyElement(kChoice);
            xml.writeAttribute(QStringLiteral("Index"), QString::number(it.key()));
            xml.writeAttribute(QStringLiteral("Text"), it.value());
        }
        for (const auto &[key, a] : q.answers) {
            xml.writeEmptyElement(kAnswer);
            xml.writeAttribute(QStringLiteral("PairID"), QString::number(a.pairId));
            xml.writeAttribute(QStringLiteral("CalcName"), a.calcName);
            xml.writeAttribute(QStringLiteral("DevId"), a.devId);
            xml.writeAttribute(QStringLiteral("AnsText"), a.ansText);
            xml.writeAttribute(QStringLiteral("AnsNonText"), QString::number(a.ansNonText));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer remembers a failed write to the device, so one check here covers the calls above.
    return !xml.hasError();
}

int PollResultFile::save()
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    if (!write(file)) {
        file.cancelWriting();
        return -1;
    }
    return file.commit() ? 0 : -1;
}

// Adds to what the object already holds instead of clearing it: a question already present keeps
// its own fields, and an answer with the same key is overwritten. The result counts the questions
// held, not just those read by this call.
int PollResultFile::read(QIODevice &device)
{
    QXmlStreamReader xml(&device);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The view points into the reader's own storage, so it is compared before a branch reads
        // on and is not used after that.
        const QStringView element = xml.name();
        if (element == kTitle) {
            m_title = xml.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (element == kUniqueId) {
            const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
            // An empty element leaves the id as it was, while text that is not a number sets it to
            // 0.
            if (!text.isEmpty())
                m_uniqueId = text.toInt();
        } else if (element == kInstructions) {
            m_instructions = xml.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (element == kQuestion) {
            const QXmlStreamAttributes at = xml.attributes();
            PollQuestion fresh;
            fresh.number = intAttribute(at, QStringLiteral("Number"));
            fresh.type = intAttribute(at, QStringLiteral("Type"));
            fresh.ckType = intAttribute(at, QStringLiteral("CKType"));
            fresh.subType1 = intAttribute(at, QStringLiteral("SubType1"));
            fresh.subType2 = intAttribute(at, QStringLiteral("SubType2"));
            fresh.text = textAttribute(at, QStringLiteral("Text"));
            fresh.desc = textAttribute(at, QStringLiteral("Desc"));
            // A later Question of a number already read only adds its
            // choices and answers.
            auto it = m_questions.find(fresh.number);
            if (it == m_questions.end())
                it = m_questions.insert(fresh.number, fresh);
            PollQuestion &q = it.value();
            // Unknown children are skipped whole: they never end the
            // reading of the answers after them.
            while (xml.readNextStartElement()) {
                const QXmlStreamAttributes child = xml.attributes();
                if (xml.name() == kAnswer) {
                    PollAnswer a;
                    a.pairId = intAttribute(child, QStringLiteral("PairID"));
                    a.calcName = textAttribute(child, QStringLiteral("CalcName"));
                    a.devId = textAttribute(child, QStringLiteral("DevId"));
                    a.ansText = textAttribute(child, QStringLiteral("AnsText"));
                    a.ansNonText = intAttribute(child, QStringLiteral("AnsNonText"));
                    q.answers[answerKeyOf(a)] = a;
                } else if (xml.name() == kChoice) {
                    q.choices[intAttribute(child, QStringLiteral("Index"))] = textAttribute(child, QStringLiteral("Text"));
                }
                // Moves past the child's end tag. Without it readNextStartElement would meet that
                // end tag, return false and end the loop after the first child.
                xml.skipCurrentElement();
            }
        }
    }
    // The outer loop ends on an XML error too, so this check tells a broken document from one read
    // to its end.
    if (xml.hasError()) {
        if (m_report)
            m_report(xml.errorString(), m_path);
        return -1;
    }
    return static_cast<int>(m_questions.size());
}

int PollResultFile::load()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return read(file);
}

// A load that finds no id leaves it at -1, so the next call tries the file again.
int PollResultFile::uniqueId()
{
    if (m_uniqueId == -1 && !m_path.isEmpty())
        load();
    return m_uniqueId;
}

// Returns a copy; an unknown number gives a default question with number 0 and adds nothing to the
// map.
PollQuestion PollResultFile::question(int number) const { return m_questions.value(number); }

// The answers are not touched, so setting a question again keeps those already collected.
void PollResultFile::setQuestion(int number, int type, int kind, const QString &desc, int subType1, int subType2,
                                 const QString &text, const QMap<int, QString> &choices)
{
    PollQuestion &q = m_questions[number];
    q.number = number;
    q.type = type;
    q.ckType = kind;
    q.desc = desc;
    q.subType1 = subType1;
    q.subType2 = subType2;
    q.text = text;
    q.choices = choices;
}

// The key is the same for a calculator's later answer, which therefore replaces the earlier one.
void PollResultFile::setAnswer(int number, const PollAnswer &answer)
{
    PollQuestion &q = m_questions[number];
    q.number = number;
    q.answers[answerKeyOf(answer)] = answer;
}

// For a radio, an edit and a check question numbered 1 to 3, values gives 1, then 3, then 0, and
// text gives 2, then 0. A gap in the numbers ends the search.
int PollResultFile::nextQuestion(int after, bool values) const
{
    for (int n = after + 1; n <= m_questions.size(); ++n) {
        auto it = m_questions.constFind(n);
        if (it == m_questions.cend())
            return 0;
        if (values ? isValueType(it->type) : isTextType(it->type))
            return n;
    }
    return 0;
}

PollRecordResult PollResultFile::recordAnswers(int resultId, const QString &calcName, const QString &devId,
                                               const std::uint8_t *data, std::size_t length)
{
    // The id has to be known before the comparison below, or -1 would be compared with the
    // message's id.
    if (m_uniqueId == -1 && !m_path.isEmpty())
        load();
    const int pairId = pairIdOf(calcName, devId);
    if (resultId != m_uniqueId)
        return PollRecordResult::OtherPoll;
    tamsk::TByteReader reader(data, length);
    if (!reader.Has(4))
        return PollRecordResult::BadCount;
    const std::int32_t n = reader.I32LE();
    // The count is checked before anything is stored: n = 3 needs 12 more bytes, and with only 8
    // the message is refused and the file stays unchanged.
    if (n < 0 || !reader.Has(4 * std::size_t(n)))
        return PollRecordResult::BadCount;

    int at = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        // Read even when no question is left for it, so that the reader ends up at the count of
        // the strings.
        const std::int32_t value = reader.I32LE();
        if (at >= 0)
            at = nextQuestion(at, true);
        if (at <= 0) {
            // 0 would not do here: nextQuestion would start over at the first value question and
            // its answer would be overwritten.
            at = -1;   // the values left over are passed over
            continue;
        }
        PollAnswer answer = newAnswer(pairId, calcName, devId);
        answer.ansNonText = value;
        setAnswer(at, answer);
    }

    // A message that ends after the values counts as having no strings. The text questions are
    // then searched from number 1 again.
    const std::int32_t m = reader.Has(4) ? reader.I32LE() : 0;
    at = 0;
    // taken counts strings, not questions: with m = 3 an edit question takes one and a pair the
    // other two.
    for (std::int32_t taken = 0; taken < m;) {
        at = nextQuestion(at, false);
        if (at == 0)
            break;
        QString text;
        if (!readString(reader, text))
            break;
        ++taken;
        // A pair is stored only when both strings are there: "2" and "5" become "2,5".
        if (m_questions.value(at).type == PollEditPair) {
            QString y;
            if (!readString(reader, y))
                break;
            ++taken;
            text += QLatin1Char(',') + y;
        }
        PollAnswer answer = newAnswer(pairId, calcName, devId);
        answer.ansText = text;
        setAnswer(at, answer);
    }
    // Answers stored before the strings broke off are saved too. After WriteFailed this object
    // holds answers that the file does not.
    return save() == 0 ? PollRecordResult::Recorded : PollRecordResult::WriteFailed;
}
