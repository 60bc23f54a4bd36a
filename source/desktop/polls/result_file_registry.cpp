/*
 * Maps result ids to paths and makes a fresh PollResultFile for each request, keeping none of
 * them. An answer goes from setAnswer through open, which reads the file and checks its id, to
 * recordAnswers, which writes it back. create registers a path before anything is on disk, so open
 * finds the file only after the caller has saved it.
 */
#include "source/desktop/polls/result_file_registry.h"


#include <QFile>
#include <QMessageBox>

namespace {

// An XML error of a result file: one box for the file, not one per answer.
void showXmlError(const QString &description, const QString &path)
{
    // Both texts go into one arg call, so a "%2" inside the description is not replaced by the
    // path.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error reading result file"),
                    QStringLiteral("%1\n%2").arg(description, path), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

PollResultRegistry::PollResultRegistry() : m_xmlError(showXmlError) {}

std::unique_ptr<PollResultFile> PollResultRegistry::create(const QString &name, const QString &folder, int resultId)
{
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".vexaresult");
    auto file = std::make_unique<PollResultFile>(name, path, resultId);
    file->setXmlErrorReport(m_xmlError);
    // erase returns the next entry, so the loop goes on without touching the removed one.
    for (auto it = m_paths.begin(); it != m_paths.end();)
        it = it.value() == path ? m_paths.erase(it) : std::next(it);
    m_paths.insert(resultId, path);
    return file;
}

std::unique_ptr<PollResultFile> PollResultRegistry::open(int resultId) const
{
    auto it = m_paths.constFind(resultId);
    if (it == m_paths.cend())
        return nullptr;
    auto file = std::make_unique<PollResultFile>(it.value());
    file->setXmlErrorReport(m_xmlError);
    // uniqueId does the reading. A file that cannot be opened keeps the id -1 and is turned away
    // here, like one since saved under another id.
    if (file->uniqueId() != resultId)
        return nullptr;
    return file;
}

QString PollResultRegistry::displayName(int resultId, bool withoutExtension) const
{
    auto it = m_paths.constFind(resultId);
    return it == m_paths.cend() ? QString() : baseNameOfPath(it.value(), withoutExtension);
}

bool PollResultRegistry::remove(int resultId)
{
    // The entry goes only after the file is deleted, so a failed removal can be tried again.
    auto it = m_paths.find(resultId);
    if (it == m_paths.end() || !QFile::remove(it.value()))
        return false;
    m_paths.erase(it);
    return true;
}

void PollResultRegistry::setAnswer(int resultId, const QString &calcName, const QString &devId,
                                   const std::uint8_t *data, std::size_t length)
{
    if (!m_paths.contains(resultId)) {
        if (m_status)
            m_status(QStringLiteral("Set Answer: ID: %1 - no result file found - ignored").arg(resultId), 0);
        return;
    }
    std::unique_ptr<PollResultFile> file = open(resultId);
    if (!file)
        return;
    // m_status is tested last so that the answers are recorded even when no reporter is set.
    if (file->recordAnswers(resultId, calcName, devId, data, length) == PollRecordResult::WriteFailed && m_status)
        m_status(QStringLiteral("The result file could not be written: %1").arg(file->path()), 0);
}
