/*
 * Turns poll answers into display text and list values, and builds the names of the apps, columns
 * and cells that hold them. The question kind selects the format in formatAnswer, which
 * answerValues applies to a whole map of answers, dropping empty texts. The functions keep no
 * state between calls, so they can be called in any order.
 */
#include "source/desktop/polls/answer_statistics.h"

#include "Tamsk/system/content/note_table.h"

#include <string>

namespace {

enum : int {
    KindMultipleChoice = 1,
    KindNumber = 2,
    KindPoint = 3,
    KindExpression = 4,
    KindText = 5,
    KindYesNo = 6,
    KindTrueFalse = 7,
    KindChoice8 = 8,
    KindChoice9 = 9,
    KindSelection = 10,
    KindChoose = 11,
};

// The longest name the firmware takes for an app (IsValidName).
constexpr int kAppNameMax = 29;

} // namespace

// Expressions, texts and unknown kinds fall to class 0, for which baseAppNameOf gives an empty
// name.
int statisticsClassOf(int kind)
{
    switch (kind) {
    case KindMultipleChoice:
    case KindNumber:
    case KindYesNo:
    case KindTrueFalse:
    case KindChoice8:
    case KindChoice9:
    case KindSelection:
    case KindChoose: return 1;
    case KindPoint: return 2;
    default: return 0;
    }
}

QString baseAppNameOf(int statisticsClass)
{
    switch (statisticsClass) {
    case 1: return QStringLiteral("Statistics 1Var");
    case 2: return QStringLiteral("Statistics 2Var");
    default: return QString();
    }
}

QString bitNumbers(std::int32_t value, bool lowestOnly)
{
    QStringList numbers;
    // Bits 16 and up are ignored. The value 20 (bits 2 and 4) gives "3,5", or just "3" with
    // lowestOnly; 0 gives an empty text, which answerValues leaves out.
    for (int bit = 0; bit < 16; ++bit) {
        if (!(value & (1 << bit)))
            continue;
        numbers << QString::number(bit + 1);
        if (lowestOnly)
            break;
    }
    return numbers.join(QLatin1Char(','));
}

QString formatAnswer(int kind, const PollAnswer &answer, int part)
{
    switch (kind) {
    case KindMultipleChoice:
    case KindChoice8:
    case KindChoice9: return bitNumbers(answer.ansNonText, true);
    case KindNumber:
    case KindText: return answer.ansText;
    case KindPoint: {
        // For "3,4", part 1 gives "3", part 2 gives "4" and part -1 the whole text. A text that
        // does not split into exactly two halves is wrapped in braces for either part, so "3"
        // becomes "{3}".
        if (part < 1)
            return answer.ansText;
        const QStringList halves = answer.ansText.split(QLatin1Char(','));
        if (halves.size() == 2)
            return halves.at(part == 1 ? 0 : 1);
        return QStringLiteral("{%1}").arg(answer.ansText);
    }
    case KindExpression: {
        QString text = answer.ansText;
        if (!text.startsWith(QLatin1Char('"')))
            text.prepend(QLatin1Char('"'));
        // A lone quote both starts and ends the text, so the length is checked too. An empty
        // answer thus becomes a pair of quotes, which is not empty and stays in the value list.
        if (text.size() < 2 || !text.endsWith(QLatin1Char('"')))
            text.append(QLatin1Char('"'));
        return text;
    }
    case KindYesNo:
    case KindTrueFalse: return QString::number(answer.ansNonText);
    case KindSelection: return bitNumbers(answer.ansNonText, false);
    // Widened to 64 bits first, so that adding 1 to the largest 32-bit value cannot overflow. A
    // stored 0 reads as "1".
    case KindChoose: return QString::number(std::int64_t(answer.ansNonText) + 1);
    default: return QStringLiteral("Unknown format");
    }
}

QStringList answerValues(int kind, const TPollAnswers &answers, int part)
{
    QStringList values;
    for (const auto &entry : answers) {
        const QString text = formatAnswer(kind, entry.second, part);
        if (text.isEmpty())
            continue;
        // Each choice of a selection is a value of its own.
        if (kind == KindSelection)
            values << text.split(QLatin1Char(','));
        else
            values << text;
    }
    return values;
}

QString appCopyName(const QString &pollName, int number)
{
    const QString name = QStringLiteral("%1_%2").arg(pollName).arg(number);
    if (name.size() <= kAppNameMax)
        return name;
    // The hash is padded to at least seven hex digits, so the tail is measured rather than
    // assumed. With a seven-digit hash and number 3 it takes 10 characters, leaving 19 of the 29
    // for the start of the poll name.
    const QString tail = QStringLiteral("~%1_%2").arg(pollStringHash(pollName), 7, 16, QLatin1Char('0')).arg(number);
    QString head = pollName.left(kAppNameMax - int(tail.size()));
    // A surrogate pair is never cut in half.
    if (!head.isEmpty() && head.back().isHighSurrogate())
        head.chop(1);
    return head + tail;
}

QString columnName(int kind, int number, int column)
{
    switch (kind) {
    case KindPoint: return QStringLiteral("C%1").arg(column);
    case KindExpression:
    // The second modulo keeps negative numbers within 0 to 9: 13 gives L3, and -3 gives -3 + 10 =
    // 7, so L7.
    case KindText: return QStringLiteral("L%1").arg(((number % 10) + 10) % 10);
    default: return statisticsClassOf(kind) == 1 ? QStringLiteral("D%1").arg(column) : QString();
    }
}

QString cellReference(int kind, const QString &copyName, int row)
{
    // The range covers kinds 6 to 9 only, so kinds 10 and 11 get no cell reference although they
    // count as one-variable in statisticsClassOf.
    const bool oneVar = kind == KindMultipleChoice || kind == KindNumber || (kind >= KindYesNo && kind <= KindChoice9);
    if ((!oneVar && kind != KindPoint) || !IsValidName(copyName.toStdU16String().c_str()))
        return QString();
    return QStringLiteral("%1.%2(%3)").arg(copyName, oneVar ? QStringLiteral("D1") : QStringLiteral("C1")).arg(row);
}

QString assignmentText(const QString &column, const QStringList &values)
{
    return column + QStringLiteral(":= {") + values.join(QLatin1Char(',')) + QLatin1Char('}');
}
