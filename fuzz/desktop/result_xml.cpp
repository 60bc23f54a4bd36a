// Feeds arbitrary bytes to the result file reader as a document and as a
// calculator's answer message. A document that reads writes back to one
// that reads the same; an answer message files nothing past its bytes.
#include "source/desktop/polls/result_file.h"

#include <QBuffer>
#include <QTemporaryDir>

#include "fuzz/fuzz_checks.h"

namespace {

bool sameAnswers(const PollResultFile &a, const PollResultFile &b)
{
    if (a.questions().size() != b.questions().size())
        return false;
    for (const PollQuestion &q : a.questions()) {
        const PollQuestion other = b.question(q.number);
        if (other.text != q.text || other.choices != q.choices || other.answers.size() != q.answers.size())
            return false;
        for (const auto &[key, answer] : q.answers) {
            auto it = other.answers.find(key);
            if (it == other.answers.end() || it->second.ansText != answer.ansText ||
                it->second.ansNonText != answer.ansNonText)
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    PollResultFile file{QString()};
    int reports = 0;
    file.setXmlErrorReport([&](const QString &, const QString &) { ++reports; });
    const int read = file.read(in);
    fuzz::Check(reports == (read < 0 ? 1 : 0), "one report for a document that does not read, none otherwise");
    if (read >= 0) {
        fuzz::Check(read == int(file.questions().size()), "the count read is the questions kept");
        QByteArray written;
        QBuffer out(&written);
        out.open(QIODevice::WriteOnly);
        if (file.write(out)) {
            out.close();
            out.open(QIODevice::ReadOnly);
            PollResultFile again{QString()};
            fuzz::Check(again.read(out) == read, "a written document reads again");
            fuzz::Check(again.uniqueId() == file.uniqueId(), "the id survives");
            fuzz::Check(sameAnswers(file, again), "questions and answers survive");
        }
    }

    // The same bytes as the answer message of a poll of every entry type.
    static QTemporaryDir dir;
    PollResultFile poll(QStringLiteral("p"), dir.path() + QStringLiteral("/p.vexaresult"), 3);
    for (int n = 1; n <= 6; ++n)
        poll.setQuestion(n, n - 1, 1, QStringLiteral("x"), 0, 0, QString(), {});
    poll.recordAnswers(3, QStringLiteral("c"), QStringLiteral("d"), data, size);
    for (const PollQuestion &q : poll.questions())
        fuzz::Check(q.answers.size() <= 1, "one answer per calculator");
    return 0;
}
