/*
 * Checks that reference counts stay balanced when a payload is copied, moved, passed through an
 * integer message parameter or posted to a target. Counted raises g_freed in its destructor, so a
 * payload that is still held shows as 0. The counter is shared by the tests and has to be set back
 * to 0 before each payload is made.
 */
#include "source/device/message_codes.h"
#include "source/device/ref.h"
#include "tests/source/device/support/recording_target.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

int g_freed = 0;

class Counted : public Ref_count {
public:
    ~Counted() override { ++g_freed; }
};

} // namespace

// Each case leaves the payload with the references it names, then lets every
// holder go: the payload must then be freed exactly once.
TEST(Ref, EveryHolderGivesBackExactlyTheReferenceItHolds)
{
    const struct {
        const char *name;
        std::function<int(Ref<Counted> &, Ref<Counted> &)> act; // the count then
    } cases[] = {
        {"a copy adds one", [](Ref<Counted> &a, Ref<Counted> &b) { b = a; return 2; }},
        {"a move adds none and empties the source",
         [](Ref<Counted> &a, Ref<Counted> &b) {
             b = std::move(a);
             // A source that still holds the payload yields -1, which no count matches.
             return a ? -1 : 1;
         }},
        {"a parameter round trip adds none",
         [](Ref<Counted> &a, Ref<Counted> &b) {
             b = take_param<Counted>(a.into_param());
             return a ? -1 : 1;
         }},
        {"a raw pointer held again adds one",
         [](Ref<Counted> &a, Ref<Counted> &b) { b = Ref<Counted>(a.get()); return 2; }},
        {"assigning to itself changes nothing", [](Ref<Counted> &a, Ref<Counted> &) {
             Ref<Counted> &same = a;
             // Releasing the old payload before taking the new one would drop the count from 1 to
             // 0 and free it here.
             a = same;
             return 1;
         }},
    };
    for (const auto &c : cases) {
        g_freed = 0;
        {
            Ref<Counted> a = make_ref<Counted>(), b;
            // A raw pointer reads the count without adding to it.
            Counted *payload = a.get();
            EXPECT_EQ(payload->count(), 1) << c.name;
            const int expected = c.act(a, b);
            EXPECT_EQ(payload->count(), expected) << c.name;
            EXPECT_EQ(g_freed, 0) << c.name;
        }
        EXPECT_EQ(g_freed, 1) << c.name;
    }
    EXPECT_FALSE(take_param<Counted>(0)) << "a parameter without a payload holds nothing";
}

TEST(Ref, APostedPayloadBelongsToTheMessage)
{
    g_freed = 0;
    Recording_target target;
    Counted *payload;
    {
        auto held = make_ref<Counted>();
        payload = held.get();
        post_payload(&target, MSG_SEND, "C1", held);
        EXPECT_EQ(payload->count(), 2) << "the holder keeps its own";
    }
    // With held gone, the one reference left is the message's, which keeps the payload alive until
    // release_all drops it.
    EXPECT_EQ(payload->count(), 1);
    EXPECT_EQ(target.of(MSG_SEND)[0].param, param_of(payload));
    target.release_all();
    EXPECT_EQ(g_freed, 1);
}
