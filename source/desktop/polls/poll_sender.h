// Sending a poll to the class and filing the class's answers. A poll goes
// out as the bytes of its ".vexapoll" file in a poll message to every
// calculator of the class, and its Results item in the local calculator
// shows what comes back; each answer is filed by the result registry into
// the poll's result file under the answering calculator's folder name and
// display text.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

class CCalcTreeModel;
class CCalcTreeModelItem;
class PollResultRegistry;

// The local model whose Results group shows the polls sent; the main
// window's by default (null).
void setPollResultsModel(CCalcTreeModel *local);

// The folder of a poll item's file: the folder it came from, else the
// Content folder.
QString pollFolderOfItem(const CCalcTreeModel &model, const CCalcTreeModelItem &item);

// What saving the poll from a newly opened editor does: the poll file
// (the defaults when there is none or it cannot be shown) written again
// under a new poll id, with its result file registered under the new
// result id. False when nothing could be written.
bool resavePollFile(const QString &folder, const QString &name, PollResultRegistry &registry);

// A calculator's answer message (the bytes after its form id): filed under
// the calculator's folder name and display text when the model knows the
// calculator, else under its device id.
void filePollAnswer(const CCalcTreeModel &model, PollResultRegistry &registry, const std::string &deviceId,
                    std::uint32_t formId, const std::uint8_t *data, std::size_t size);
