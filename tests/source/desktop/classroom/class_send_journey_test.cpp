// Sending to the class as a teacher does it, with simulated calculators,
// each in a child process of its own: a poll from the file browser reaches
// ten calculators while the window's thread never blocks between the
// progress bar's steps, and the Real group sent from the tree's menu
// reaches two calculators whole and in order.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/content/content_tree_proxy.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/polls/poll_data.h"
#include "source/device/protocol/calc_commands.h"
#include "tests/source/desktop/simulated_calculators_window.h"

#include "Tamsk/link/link_header.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QStatusBar>

#include <chrono>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

// Object types of the object message.
constexpr int kRealObject = 10;
// As many calculators as the socket folder takes.
constexpr int kSeats = 10;
// What each step once paused the window's thread for.
constexpr int kFormerPauseMs = 200;

// After the firmware handled an object or poll message, logs
// "command:type:name" (the name as UTF-8); other messages go unlogged.
void LogNamedAndProcess()
{
    std::uint8_t head[LINK_HEADER_SIZE + 2 * LINK_MAX_NAME_CHARS] = {};
    const ssize_t n = peekSimulatedCommand(head, sizeof head);
    processSimulatedCommand();
    if (n < ssize_t(LINK_HEADER_SIZE) || (head[0] != CMD_OBJECT && head[0] != CMD_POLL))
        return;
    const std::size_t nameBytes = std::min<std::size_t>(head[7], std::size_t(n) - LINK_HEADER_SIZE);
    std::u16string name;
    for (std::size_t i = 0; i + 1 < nameBytes; i += 2)
        name += char16_t(head[LINK_HEADER_SIZE + i] | head[LINK_HEADER_SIZE + i + 1] << 8);
    logSimulatedLine(std::to_string(head[0]) + ":" + std::to_string(head[6]) + ":" +
                     QString::fromStdU16String(name).toStdString());
}

// Where the calling thread's time went so far, in nanoseconds: all of it
// (a steady clock), on the processor, and waiting for it (the kernel's
// accounting).
struct TThreadTime {
    std::int64_t all = 0;
    std::int64_t running = 0;
    std::int64_t queued = 0;
};

TThreadTime threadTime()
{
    TThreadTime t;
    t.all = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                .count();
    std::ifstream("/proc/thread-self/schedstat") >> t.running >> t.queued;
    return t;
}

// The time between the two in which the thread could not have run: asleep,
// or waiting for another thread. A slow or busy machine lengthens the
// time on and waiting for the processor, not this.
std::int64_t blockedNs(const TThreadTime &from, const TThreadTime &to)
{
    return (to.all - from.all) - (to.running - from.running) - (to.queued - from.queued);
}

class ClassSendJourney : public SimulatedCalculatorsWindow {
protected:
    void startSeats(int count)
    {
        std::vector<TSimulatedCalculatorPlan> plans;
        for (int i = 1; i <= count; ++i)
            plans.emplace_back(QStringLiteral("Seat %1").arg(i), LogNamedAndProcess);
        StartWith(plans);
    }
    // The names the calculator received in messages of that command and type, in order.
    QStringList received(int calculator, int command, int type) const
    {
        const QString prefix = QStringLiteral("%1:%2:").arg(command).arg(type);
        QStringList names;
        QFile log(calcs[std::size_t(calculator)].log);
        if (!log.open(QIODevice::ReadOnly))
            return names;
        for (const QString &line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n')))
            if (line.startsWith(prefix))
                names << line.mid(prefix.size());
        return names;
    }
    // The poll a teacher wrote earlier, saved in the Content folder.
    QString writePoll(const QString &name)
    {
        TPollContent content = defaultPollContent(choosePollId(app->pollRegistry(), *QRandomGenerator::global()));
        TPollQuestion question;
        question.kind = PollKindMultipleChoice;
        question.text = u"Ready for the test?";
        question.choices = {u"Yes", u"No"};
        content.questions = {question};
        EXPECT_TRUE(savePoll(content, app->folders().content, name, app->pollRegistry()).pollWritten);
        return app->folders().content + QLatin1Char('/') + name + PollFileSuffix;
    }
    void saveWindowPicture(const QString &name) const
    {
        const QByteArray shots = qgetenv("LINKDESK_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            app->grab().save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + name);
    }
};

TEST_F(ClassSendJourney, APollReachesTenCalculatorsWithoutHoldingTheWindow)
{
    startSeats(kSeats);
    if (HasFatalFailure())
        return;
    const QString poll = writePoll(QStringLiteral("Ready"));
    CFileBrowserView *browser = app->fileBrowser();
    ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->index(poll).isValid(); }));
    browser->setCurrentIndex(browser->fileModel()->index(poll));

    // Each step of the bar as it is shown, with where the window's thread's
    // time had gone by then.
    QProgressBar *bar = app->progressBar();
    std::vector<int> steps;
    std::vector<TThreadTime> times;
    bool shownAtEachStep = true;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        times.push_back(threadTime());
        steps.push_back(value);
        shownAtEachStep = shownAtEachStep && bar->isVisible();
        if (value == kSeats)
            saveWindowPicture(QStringLiteral("class_send_last_step.png"));
    });

    QElapsedTimer sinceSend;
    sinceSend.start();
    browser->sendAction()->trigger();
    const qint64 sendReturnedMs = sinceSend.elapsed();

    std::vector<int> oneToTen(kSeats);
    for (int i = 0; i < kSeats; ++i)
        oneToTen[std::size_t(i)] = i + 1;
    EXPECT_EQ(steps, oneToTen);
    EXPECT_EQ(bar->maximum(), kSeats);
    EXPECT_TRUE(shownAtEachStep);
    EXPECT_FALSE(bar->isVisible()) << "hidden at the end";
    EXPECT_TRUE(app->statusBar()->currentMessage().startsWith(QStringLiteral("Done: Ready sent to ")))
        << app->statusBar()->currentMessage().toStdString();
    // Pausing after each step would keep the thread asleep for the whole
    // time between the first and the last; painting the bar waits for
    // Qt's painting threads, briefly.
    ASSERT_EQ(times.size(), std::size_t(kSeats));
    const std::int64_t pausesNs = std::int64_t{kSeats - 1} * kFormerPauseMs * 1000000;
    const std::int64_t blocked = blockedNs(times.front(), times.back());
    EXPECT_LT(blocked, pausesNs / 2) << "the window's thread slept between the steps";

    const auto everyoneHasIt = [&] {
        for (int i = 0; i < kSeats; ++i)
            if (received(i, CMD_POLL, OBJ_TYPE_FILE).isEmpty())
                return false;
        return true;
    };
    EXPECT_TRUE(pumpUntil(everyoneHasIt));
    const qint64 allReceivedMs = sinceSend.elapsed();
    for (int i = 0; i < kSeats; ++i)
        EXPECT_EQ(received(i, CMD_POLL, OBJ_TYPE_FILE), QStringList{QStringLiteral("Ready")}) << "seat " << i + 1;
    std::cout << "[ class send ] the send returned after " << sendReturnedMs << " ms (its thread blocked "
              << blocked / 1000 << " us between the first and last step); all " << kSeats
              << " calculators had the poll after " << allReceivedMs << " ms" << std::endl;
    saveWindowPicture(QStringLiteral("class_send_done.png"));
}

TEST_F(ClassSendJourney, TheRealGroupReachesTwoCalculatorsWholeAndInOrder)
{
    startSeats(2);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(loadContent(0));
    CCalcTreeModelItem *reals = calcs[0].item->group(GroupReal);
    ASSERT_NE(reals, nullptr);

    // Send to class from the Real group's context menu.
    app->treeView()->setCurrentIndex(app->treeProxy()->mapFromSource(reals->index()));
    QAction *send = nullptr;
    for (QAction *action : app->treeContextActions(reals))
        if (action->text().startsWith(QStringLiteral("Send to class")))
            send = action;
    ASSERT_NE(send, nullptr);
    send->trigger();
    EXPECT_TRUE(app->statusBar()->currentMessage().startsWith(QStringLiteral("Done: ")))
        << app->statusBar()->currentMessage().toStdString();

    QStringList names;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        names << QString(QChar(c));
    names << QString(QChar(0x03B8));
    // The class is every connected calculator, the sending one too.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(pumpUntil([&] { return received(i, CMD_OBJECT, kRealObject).size() >= names.size(); }))
            << "seat " << i + 1 << " has " << received(i, CMD_OBJECT, kRealObject).size();
        EXPECT_EQ(received(i, CMD_OBJECT, kRealObject), names) << "seat " << i + 1;
    }
}

} // namespace
