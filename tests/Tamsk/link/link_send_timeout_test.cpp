// An object send hands the link end the time-out its caller gave, whether
// it goes at once or waits until the view that shows the object can be
// left; the whole content's send keeps the link's own time-out.
#include "Tamsk/link/link_objects.h"
#include "Tamsk/system/views_keys/views.h"
#include "tests/Tamsk/link/link_test_support.h"

#include <gtest/gtest.h>

namespace {

class LinkSendTimeout : public LinkTest {};

TEST_F(LinkSendTimeout, TheLinkEndGetsTheTimeOutOfTheSend)
{
    struct Case {
        const char *name;
        int timeoutMs;
        bool immediate;
    };
    const Case cases[] = {
        {"immediate, catalog time-out", 5000, true},
        {"through the view check, catalog time-out", 5000, false},
        {"immediate, short time-out", 250, true},
    };
    context->storeNote(u"Memo", u"Hello");
    for (const Case &c : cases) {
        link.sent.clear();
        link.timeouts.clear();
        EXPECT_TRUE(LinkSendObject(u"Memo", 5, c.timeoutMs, 0, c.immediate)) << c.name;
        ASSERT_EQ(link.timeouts.size(), 1u) << c.name;
        EXPECT_EQ(link.timeouts[0], c.timeoutMs) << c.name;
    }
}

TEST_F(LinkSendTimeout, ASendThatWaitsForItsViewKeepsItsTimeOut)
{
    context->storeNote(u"Memo", u"x");
    // The note editor is shown inside a nested loop: it cannot be left now.
    System().currentView = SystemViewEntry(SystemViewNoteEditor);
    System().eventLoopDepth = 2;
    EXPECT_FALSE(LinkSendObject(u"Memo", 5, 5000, 0, false)) << "queued";
    ASSERT_EQ(System().pendingCount, 1);
    ASSERT_TRUE(link.sent.empty());

    System().eventLoopDepth = 0;
    const TPendingAction entry = System().pendingActions[0];
    System().pendingCount = 0;
    entry.callback(entry.argument);
    ASSERT_EQ(link.timeouts.size(), 1u) << "sent once the editor could be left";
    EXPECT_EQ(link.timeouts[0], 5000);
}

TEST_F(LinkSendTimeout, TheWholeContentGoesWithTheLinksOwnTimeOut)
{
    LinkSendAllContent();
    ASSERT_FALSE(link.timeouts.empty());
    for (int timeout : link.timeouts)
        EXPECT_EQ(timeout, LinkObjectTimeoutMs);
}

} // namespace
