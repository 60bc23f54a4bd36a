// A thread's CAS stack is a region of address space reserved on its first
// evaluation (a guard below it, no memory committed until used) and kept
// until the thread ends. An evaluation enters it through a user context of
// its own and leaves it when done; the pages a deep evaluation committed are
// given back as it leaves, the top few aside.
//
// AddressSanitizer is told of every switch, so that it knows the stack the
// code runs on. ThreadSanitizer is not: it would take the CAS stack for a
// thread of its own, on which the binding's lock, held by the caller, is
// taken again, whereas for it the thread simply runs on; only the first
// frame on the stack, which is never returned from, is kept out of its call
// stacks. No exception crosses a switch: the first frame on the CAS stack
// catches everything, and the caller throws it again.
//
// giac checks the depth of its evaluation against a stack it is given;
// without one (as on a thread's own stack) it checks nothing. While an
// evaluation runs on the CAS stack, giac is given that stack less a margin
// for the recursions it does not check, and an evaluation nested too deeply
// ends in giac's error rather than past the stack's end.
#include "Tamsk/builtins/cas/guards/time/giac_stack.h"
#include "Tamsk/builtins/cas/guards/names/giac_console.h"
#include "Tamsk/builtins/cas/guards/values/giac_kept_measure.h"

#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"
#include "Tamsk/builtins/cas/core/giac_calls.h"
#include "Tamsk/builtins/cas/guards/values/cas_size_guard.h"

#include <sys/mman.h>
#include <ucontext.h>

#include <exception>
#include <unordered_map>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LINKDESK_CAS_STACK_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define LINKDESK_CAS_STACK_TSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(LINKDESK_CAS_STACK_ASAN)
#define LINKDESK_CAS_STACK_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__) && !defined(LINKDESK_CAS_STACK_TSAN)
#define LINKDESK_CAS_STACK_TSAN 1
#endif

#ifdef LINKDESK_CAS_STACK_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>
#endif
#if defined(LINKDESK_CAS_STACK_TSAN) && defined(__has_attribute)
#if __has_attribute(disable_sanitizer_instrumentation)
#define LINKDESK_CAS_STACK_ENTRY __attribute__((disable_sanitizer_instrumentation))
#endif
#endif
#ifndef LINKDESK_CAS_STACK_ENTRY
#define LINKDESK_CAS_STACK_ENTRY
#endif

namespace casbind {

namespace {

// Below the stack: address space that faults on any access, wide enough
// that no single frame steps over it.
constexpr std::size_t kGuardSize = std::size_t{1} << 20;
// What giac's own depth check leaves unused: room for the recursions
// between two of its checks.
constexpr std::size_t kCheckMargin = CasStackSize / 8;
// The top of the stack that stays committed between evaluations.
constexpr std::size_t kKeptSize = std::size_t{1} << 20;

#ifdef LINKDESK_CAS_STACK_ASAN
// AddressSanitizer keeps the poisoned frames of a stack left by a switch
// (the first frame's, which never returns) in its shadow memory: cleared
// before the pages go, so that whatever is mapped there next starts clean.
// The whole shadow pages of the range are given back (reading as zero, as
// the sanitizer's own unpoisoning of large ranges does); the part pages at
// either end are cleared through its interface.
void ClearShadow(char *from, std::size_t size)
{
    std::size_t scale = 0, offset = 0;
    __asan_get_shadow_mapping(&scale, &offset);
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t shadowBegin = (std::uintptr_t(from) >> scale) + offset;
    const std::uintptr_t shadowEnd = ((std::uintptr_t(from) + size) >> scale) + offset;
    const std::uintptr_t wholeBegin = (shadowBegin + page - 1) & ~(page - 1);
    const std::uintptr_t wholeEnd = shadowEnd & ~(page - 1);
    if (wholeEnd <= wholeBegin) {
        __asan_unpoison_memory_region(from, size);
        return;
    }
    madvise(reinterpret_cast<void *>(wholeBegin), wholeEnd - wholeBegin, MADV_DONTNEED);
    const std::uintptr_t lowSize = (wholeBegin - shadowBegin) << scale;
    const std::uintptr_t highStart = (wholeEnd - offset) << scale;
    __asan_unpoison_memory_region(from, lowSize);
    __asan_unpoison_memory_region(reinterpret_cast<void *>(highStart), std::uintptr_t(from) + size - highStart);
}
#else
void ClearShadow(char *, std::size_t) {}
#endif

// The calling thread's CAS stack, reserved on first use.
class TCasStack {
public:
    TCasStack() = default;
    ~TCasStack()
    {
        if (m_region) {
            ClearShadow(m_region + kGuardSize, CasStackSize);
            munmap(m_region, kGuardSize + CasStackSize);
        }
    }
    TCasStack(const TCasStack &) = delete;
    TCasStack &operator=(const TCasStack &) = delete;

    // The lowest byte of the stack; null when no stack can be reserved.
    char *Bottom()
    {
        if (!m_region) {
            void *region = mmap(nullptr, kGuardSize + CasStackSize, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
            if (region == MAP_FAILED)
                return nullptr;
            if (mprotect(region, kGuardSize, PROT_NONE) != 0) {
                munmap(region, kGuardSize + CasStackSize);
                return nullptr;
            }
            m_region = static_cast<char *>(region);
        }
        return m_region + kGuardSize;
    }

    // Gives back the pages below the top that an evaluation committed.
    void Trim()
    {
        ClearShadow(m_region + kGuardSize, CasStackSize - kKeptSize);
        madvise(m_region + kGuardSize, CasStackSize - kKeptSize, MADV_DONTNEED);
    }

    // The stack's bytes, for the checks of its clean-up; empty before use.
    TCasStackRange Range() const
    {
        return m_region ? TCasStackRange{m_region + kGuardSize, CasStackSize} : TCasStackRange{};
    }

private:
    char *m_region = nullptr;
};

thread_local TCasStack t_stack;
thread_local bool t_onStack = false;

// One evaluation's way onto the stack and back.
struct TSwitch {
    void (*body)(void *) = nullptr;
    void *data = nullptr;
    std::exception_ptr failure;
    ucontext_t caller{};
    ucontext_t callee{};
#ifdef LINKDESK_CAS_STACK_ASAN
    void *callerFakeStack = nullptr;
    const void *callerBottom = nullptr;
    std::size_t callerSize = 0;
#endif
};

// The switch under way on the thread, for its first frame on the stack.
thread_local TSwitch *t_switch = nullptr;

// The first frame on the CAS stack. Nothing with a destructor is live when
// it switches back: the frame is left as it is.
LINKDESK_CAS_STACK_ENTRY void StackEntry()
{
    TSwitch *const s = t_switch;
#ifdef LINKDESK_CAS_STACK_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &s->callerBottom, &s->callerSize);
#endif
    giac::stack_check_init(CasStackSize - kCheckMargin);
    try {
        s->body(s->data);
    } catch (...) {
        s->failure = std::current_exception();
    }
    // The values whose depths were remembered are let go here, on the CAS
    // stack.
    ForgetKeptDepths();
    giac::stack_check_init(0);
#ifdef LINKDESK_CAS_STACK_ASAN
    // The evaluation is done with this stack: no fake frames to keep.
    __sanitizer_start_switch_fiber(nullptr, s->callerBottom, s->callerSize);
#endif
    swapcontext(&s->callee, &s->caller);
}

} // namespace

TCasStackRange CasStackRange() { return t_stack.Range(); }

void RunOnCasStack(void (*body)(void *), void *data)
{
    const TConsoleSilence silence;
    char *const bottom = t_onStack ? nullptr : t_stack.Bottom();
    if (!bottom) {
        body(data);
        return;
    }
    TSwitch s;
    s.body = body;
    s.data = data;
    if (getcontext(&s.callee) != 0) {
        body(data);
        return;
    }
    s.callee.uc_stack.ss_sp = bottom;
    s.callee.uc_stack.ss_size = CasStackSize;
    s.callee.uc_link = nullptr;
    makecontext(&s.callee, StackEntry, 0);
    t_switch = &s;
    t_onStack = true;
#ifdef LINKDESK_CAS_STACK_ASAN
    __sanitizer_start_switch_fiber(&s.callerFakeStack, bottom, CasStackSize);
#endif
    swapcontext(&s.caller, &s.callee);
#ifdef LINKDESK_CAS_STACK_ASAN
    __sanitizer_finish_switch_fiber(s.callerFakeStack, nullptr, nullptr);
#endif
    t_onStack = false;
    t_switch = nullptr;
    t_stack.Trim();
    if (s.failure)
        std::rethrow_exception(s.failure);
}

namespace {

// How many parts the walk of an answer visits between two looks at the
// time limit.
constexpr std::size_t kPartsBetweenLooks = 1024;

// Whether a value nests too deeply (CasValueTooDeep). The walk of an answer
// is part of its computation: once the computation's budget is spent, it
// stops as the computation would have (a list of a million items takes
// seconds to walk under the sanitizers).
bool ValueTooDeep(const giac::gen &value, bool answer)
{
    // A part shared by several paths is walked again only when met deeper
    // than before: a value of shared parts has far more paths than parts.
    std::unordered_map<const void *, std::size_t> deepestMet;
    std::size_t visited = 0;
    // A value that holds itself is met ever deeper, until the walk is cut.
    const auto visit = [&deepestMet, &visited, answer](const giac::gen &part, std::size_t &depth) {
        if (answer && ++visited % kPartsBetweenLooks == 0 && TCasDeadline::Stopping())
            TCasDeadline::Stop();
        const void *shared = ValuePartsRecord(part, TValueReach::EveryContainer);
        const std::size_t at = depth++;
        if (!shared)
            return TPartVisit::Pass;
        const auto [met, first] = deepestMet.emplace(shared, at);
        if (!first) {
            if (met->second >= at)
                return TPartVisit::Pass;
            met->second = at;
        }
        return TPartVisit::Enter;
    };
    return WalkValueParts(value, std::size_t{0}, false, visit, TValueReach::EveryContainer) == TValueWalkEnd::Cut;
}

} // namespace

bool CasValueTooDeep(const giac::gen &value) { return ValueTooDeep(value, false); }

bool CasAnswerTooDeep(const giac::gen &answer) { return ValueTooDeep(answer, true); }

giac::gen CasNestingError() { return CasErrorValue(kCasNestingRefusal); }

} // namespace casbind
