// A transfer's wait for the calculator's answer: it ends once the events
// that came were handled, wherever they came from, not when its slice is
// over, so that the next file goes as soon as the answer is in.
#include "source/desktop/backup/restore_sending.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <QObject>

#include <thread>

namespace {

// Far longer than any run: only the event can end the wait.
constexpr int kWaitSliceNeverOverMs = 3600 * 1000;

struct TWaitCase {
    const char *name;
    // The event is posted by another thread, as the device layer posts a
    // calculator's answer; else by the waiting thread before it waits.
    bool fromAnotherThread;
};

void PrintTo(const TWaitCase &c, std::ostream *out) { *out << c.name; }

class TransferWait : public ::testing::TestWithParam<TWaitCase> {};

TEST_P(TransferWait, EndsOnceAnEventThatCameWasHandled)
{
    desktopApplication();
    CTransferProgress progress(QStringLiteral("Restore"), nullptr);
    QObject receiver;
    bool handled = false;
    const auto post = [&] { QMetaObject::invokeMethod(&receiver, [&] { handled = true; }, Qt::QueuedConnection); };
    std::thread poster;
    if (GetParam().fromAnotherThread)
        poster = std::thread(post);
    else
        post();
    // Other events may end a wait first; a wait that held on for its whole
    // slice would never let this loop end.
    int waits = 0;
    while (!handled) {
        progress.waitForEvents(kWaitSliceNeverOverMs);
        ++waits;
    }
    if (poster.joinable())
        poster.join();
    EXPECT_GE(waits, 1);
    EXPECT_FALSE(progress.cancelled());
}

INSTANTIATE_TEST_SUITE_P(Answers, TransferWait,
                         ::testing::Values(TWaitCase{"PostedBeforeTheWait", false},
                                           TWaitCase{"PostedByAnotherThread", true}));

} // namespace
