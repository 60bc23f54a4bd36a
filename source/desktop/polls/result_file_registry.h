// PollResultRegistry: the program's map from a poll's result id to its
// result file, filled only by the polls saved in this run. Calculators'
// answer messages come in through it and are filed into the file of their
// id; an id it does not know is reported on the status bar and dropped.
#pragma once

#include "source/desktop/polls/result_file.h"

#include <QMap>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class PollResultRegistry {
public:
    using StatusReport = std::function<void(const QString &text, int timeoutMs)>;

    // XML errors of the files read show in one critical box per file read.
    PollResultRegistry();

    void setStatusReport(StatusReport report) { m_status = std::move(report); }
    void setXmlErrorReport(PollResultFile::XmlErrorReport report) { m_xmlError = std::move(report); }

    // A new, empty file folder/name.vexaresult under the id, which replaces
    // every earlier entry of that path and of that id. The caller fills it
    // and saves it.
    std::unique_ptr<PollResultFile> create(const QString &name, const QString &folder, int resultId);
    // The file of the id, read, when it still holds that id; none otherwise.
    std::unique_ptr<PollResultFile> open(int resultId) const;
    // baseNameOfPath of the id's path; "" when the id is not known.
    QString displayName(int resultId, bool withoutExtension) const;
    // Deletes the id's file and forgets the id; false (and kept) when the
    // file could not be deleted or the id is not known.
    bool remove(int resultId);
    bool knows(int resultId) const { return m_paths.contains(resultId); }
    QString pathOf(int resultId) const { return m_paths.value(resultId); }

    // Files a calculator's answer message (the bytes after its form id).
    void setAnswer(int resultId, const QString &calcName, const QString &devId, const std::uint8_t *data,
                   std::size_t length);

private:
    QMap<int, QString> m_paths;
    StatusReport m_status;
    PollResultFile::XmlErrorReport m_xmlError;
};
