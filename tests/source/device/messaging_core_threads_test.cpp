/*
 * Tests the two pieces that messages between threads rest on: the counted payload and
 * Message_queue. A pushed message carries one reference to its payload, and the queue must release
 * it if nobody pops the message. The tests count destructor calls to show that a payload is freed
 * exactly once, and number the messages to show that none is lost or doubled.
 */
#include "source/device/message_codes.h"
#include "source/device/message_queue.h"
#include "source/device/payloads.h"
#include "tests/source/device/support/recording_target.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Atomic because a payload is destroyed on whichever thread drops the last reference.
std::atomic<int> g_destroyed{0};

class Counted_payload : public Ref_count {
public:
    ~Counted_payload() override { ++g_destroyed; }
};

class Counted_data : public Device_data {
public:
    Counted_data() : Device_data(4) {}
    ~Counted_data() override { ++g_destroyed; }
};

} // namespace

TEST(RefCount, SharedPayloadIsFreedOnceAfterTheLastReleaseOnAnyThread)
{
    g_destroyed = 0;
    auto *payload = new Counted_payload;
    constexpr int threads = 8, rounds = 2000;
    payload->add_ref(); // the test's own reference
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // The count starts at zero, so it reaches 1 + 8 before the workers' releases. Their inner
        // pairs cancel out and each gives back its own reference, which leaves 1 after the joins.
        payload->add_ref(); // one per worker, like one per message
        workers.emplace_back([payload] {
            for (int i = 0; i < rounds; ++i) {
                payload->add_ref();
                payload->release();
            }
            payload->release();
        });
    }
    for (auto &w : workers)
        w.join();
    EXPECT_EQ(payload->count(), 1);
    EXPECT_EQ(g_destroyed, 0);
    payload->release();
    EXPECT_EQ(g_destroyed, 1);
}

TEST(MessageQueue, TwoPushesBeforeAWakeAreBothPopped)
{
    Message_queue queue;
    queue.push(MSG_START, "", 1);
    queue.push(MSG_STOP, "id", 2);
    int code;
    std::string id;
    std::uint64_t param;
    queue.pop(code, id, param);
    EXPECT_EQ(code, MSG_START);
    queue.pop(code, id, param); // must not wait: the event fired once for two pushes
    EXPECT_EQ(code, MSG_STOP);
    EXPECT_EQ(id, "id");
    EXPECT_EQ(param, 2u);
    // With both messages taken, try_pop reports an empty queue by returning false, where pop would
    // wait.
    EXPECT_FALSE(queue.try_pop(code, id, param));
}

TEST(MessageQueue, PopBlocksUntilAPushFromAnotherThread)
{
    Message_queue queue;
    std::atomic<bool> pushed{false};
    std::thread producer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Set before the push, so a pop that returned without waiting for the message would find
        // it still false.
        pushed = true;
        queue.push(MSG_TIMER, "dev", 0x1234567890ull);
    });
    int code;
    std::string id;
    std::uint64_t param;
    queue.pop(code, id, param);
    EXPECT_TRUE(pushed);
    EXPECT_EQ(param, 0x1234567890ull) << "both 32-bit halves travel";
    producer.join();
}

TEST(MessageQueue, ManyProducersLoseNothing)
{
    Message_queue queue;
    constexpr int producers = 4, each = 500;
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&queue, p] {
            for (int i = 0; i < each; ++i)
                queue.push(MSG_TIMER, "", static_cast<std::uint64_t>(p * each + i));
        });
    std::vector<int> seen(producers * each, 0);
    for (int n = 0; n < producers * each; ++n) {
        int code;
        std::string id;
        std::uint64_t param;
        queue.pop(code, id, param);
        ++seen.at(param);
    }
    for (auto &t : threads)
        t.join();
    for (int s : seen)
        ASSERT_EQ(s, 1);
}

TEST(MessageQueue, MessagesLeftAtDestructionReleaseTheirPayloads)
{
    g_destroyed = 0;
    {
        Message_queue queue;
        for (int code : {MSG_SEND, MSG_RECEIVED}) {
            auto *data = new Counted_data;
            data->add_ref();
            queue.push(code, "dev", param_of(data));
        }
        // The release must depend on the message code: treating this 2 as a payload pointer would
        // touch memory that is not there.
        queue.push(MSG_LINK_BUSY, "dev", 2); // a plain number: nothing to release
    }
    EXPECT_EQ(g_destroyed, 2);
}
