// CClassSender: one content item of a content model sent to every
// calculator of the class, one message after another, the status bar's
// progress bar counting the steps. Each message is only queued for the
// device layer, whose threads deliver it to each calculator in order, so a
// sending never holds the GUI thread. The item's open editor is saved
// first, so that what goes out is what the editor shows. The calculators
// only receive: no answer is awaited.
#pragma once

#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class CCalcTreeModel;
class QFileInfo;
class CCalcTreeModelItem;
class Calc_protocol;
class PollResultRegistry;

class CClassSender : public QObject {
    Q_OBJECT
public:
    // The class is what the connected model names as its targets; the items
    // sent may belong to either model.
    explicit CClassSender(CCalcTreeModel *connected, QObject *parent = nullptr);

    // Where the messages go; none: nothing is sent.
    void setLink(std::function<Calc_protocol *()> link) { m_link = std::move(link); }
    // Where a poll sent with its editor closed registers its new result id.
    void setPollRegistry(PollResultRegistry *registry) { m_pollRegistry = registry; }
    PollResultRegistry *pollRegistry() const { return m_pollRegistry; }

    // Sends the item of the index (of the connected model) to the class. The list
    // number matters only for the List group: 0 or less sends L0-L9, n from
    // 1 to 9 only Ln. Ends with a status message: "Done" with what went to
    // which calculators for ten seconds, or, to stay, why nothing was sent
    // (no calculator of the class, or content that could not be read).
    // The number of messages sent.
    int sendToClass(const QModelIndex &index, int listNumber);
    int sendToClass(CCalcTreeModelItem *item, int listNumber);

    // Before a file is loaded and sent: each calculator of the class that
    // holds content of the file's name is asked about as a drop asks; No
    // leaves that calculator out of the next sending. False, with the
    // status message said, when nothing is to be sent (the user cancelled,
    // or kept the file from every calculator).
    bool askReplacements(const QFileInfo &file);
    // Forgets the calculators the user kept the next sending from.
    void clearKept() { m_keptFrom.clear(); }

    // The senders per kind; each makes the item's calculator current.
    int sendRealsToClass(const CCalcTreeModelItem *item);
    int sendComplexToClass(const CCalcTreeModelItem *item);
    int sendListsToClass(const CCalcTreeModelItem *item, int listNumber);
    // Only Ln (0-9) of the List group's calculator, with the status message
    // as above: a list file sent from the browser.
    int sendOneListToClass(CCalcTreeModelItem *group, int n);
    int sendMatrixToClass(const CCalcTreeModelItem *item);
    int sendNoteToClass(const CCalcTreeModelItem *item);
    int sendProgramToClass(const CCalcTreeModelItem *item);
    int sendExamModeToClass(const CCalcTreeModelItem *item);
    int sendAppToClass(const CCalcTreeModelItem *item);
    // The poll file of the item as a poll message (poll_sender.cpp); with
    // its editor closed the poll is saved first under a new poll id.
    int sendPollToClass(const CCalcTreeModelItem *item);

signals:
    // The progress bar: its maximum, then steps 1, 2, ...; hidden: -1.
    void progressMaximum(int maximum);
    void progressStep(int step);
    void statusMessage(const QString &text, int timeoutMs);

private:
    // The class's calculators but those in an exam started from here, and
    // those alone.
    QStringList classTargets() const;
    QStringList classInExam() const;
    QStringList calculatorNames(const QStringList &ids) const;
    // The status message of a sending of that many messages to the targets;
    // the calculators in exam mode were sent nothing.
    void report(const QString &what, int sent, const QStringList &targets, const QStringList &inExam);
    void step(int number);
    // One flat object of each variable to every target, one step per
    // variable.
    int sendVariables(int count, int type, const std::function<std::u16string(int)> &name,
                      const std::function<std::uint8_t *(int, std::uint32_t *)> &flatten);
    // Linkdesk's copy of the calculator takes the object as the calculator
    // stores it, as a drop's copy does; false when the copy refuses it, and
    // then it is not sent.
    bool keepCopy(const QString &id, int type, const std::u16string &name, const std::uint8_t *data,
                  std::size_t size);
    int sendFlatToEach(const QStringList &targets, int type, const std::u16string &name, const std::uint8_t *data,
                       std::size_t size);
    int sendListRange(const CCalcTreeModelItem *item, int first, int last);
    int sendTextToEach(int type, const QString &name, const std::u16string &text);

    CCalcTreeModel *m_model;
    std::function<Calc_protocol *()> m_link;
    PollResultRegistry *m_pollRegistry = nullptr;
    // The calculators of the class that keep their own content of the name
    // this sending replaces.
    QStringList m_keptFrom;
    // Why calculators' copies refused what this sending sent, as their
    // stores said it.
    QStringList m_refusals;
};
