// A thread's CAS stack goes with the thread, and under AddressSanitizer it
// leaves no poisoned bytes behind in the sanitizer's shadow: whatever is
// mapped at the same addresses next (another library's own stack, say)
// must not be reported as a stack fault. Elsewhere the check has nothing to
// look at and is skipped.
#include "Tamsk/builtins/cas/guards/time/cas_stack_range.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/cas_handle.h"

#include <gtest/gtest.h>

#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CAS_SHADOW_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(CAS_SHADOW_TEST_ASAN)
#define CAS_SHADOW_TEST_ASAN 1
#endif
#ifdef CAS_SHADOW_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

TEST(CasStackShadow, AThreadsCasStackLeavesNoPoisonBehind)
{
#ifndef CAS_SHADOW_TEST_ASAN
    GTEST_SKIP() << "no sanitizer shadow to look at";
#else
    // A few evaluations, then the thread ends and its stack is given back.
    casbind::TCasStackRange range;
    std::thread worker([&range] {
        for (const char *text : {"1+1", "expand((x+1)^60)", "factor(x^12-1)"}) {
            void *handle = CasHandleFromText(text, true);
            if (handle)
                CasHooks().release(handle);
        }
        range = casbind::CasStackRange();
    });
    worker.join();
    ASSERT_NE(range.bottom, nullptr);
    EXPECT_EQ(__asan_region_is_poisoned(range.bottom, range.size), nullptr);
#endif
}

} // namespace
