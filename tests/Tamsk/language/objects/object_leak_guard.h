// Test helper: records the object pool and the live-object registry when a
// test starts and checks at its end that every object made since was freed.
// Heap leaks are LeakSanitizer's; pool blocks and registry slots are ours.
#pragma once

#include "Tamsk/language/objects/object_memory.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

class ObjectLeakGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_poolFree = ObjectPoolFreeCount();
        m_live = ObjRegistryLiveCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(ObjectPoolFreeCount(), m_poolFree) << "pool blocks left behind";
        EXPECT_EQ(ObjRegistryLiveCount(), m_live) << "registered objects left behind";
    }

private:
    int m_poolFree = 0;
    int m_live = 0;
};
