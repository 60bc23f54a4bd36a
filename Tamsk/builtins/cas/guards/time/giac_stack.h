// The stack giac evaluates on. giac walks the values it works on by
// recursion, a call or more per level, and a computation builds values far
// deeper than text or an archive may be before its time runs out. Each
// evaluation the calculator asks of giac therefore runs on a stack of its
// own, on the same thread (the firmware keeps state in thread-locals and
// giac calls back into the calculator): CasStackSize bytes reserved once per
// thread and committed only as they are used. Its answer is measured there,
// and one nested deeper than CasValueDepthLimit never leaves it.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/time/cas_stack_range.h"

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

namespace casbind {

// The bytes a thread's CAS stack reserves: giac's recursions through values
// of a million levels and more, however deep the value that an evaluation
// builds within its time limit.
inline constexpr std::size_t CasStackSize = std::size_t{256} << 20;

// Runs body(data) on the calling thread's CAS stack; in place when the
// thread already runs on it (the calculator asking the CAS again from inside
// an evaluation) or when no stack can be reserved. An exception that body
// throws is thrown again once back on the thread's own stack.
void RunOnCasStack(void (*body)(void *), void *data);

// work() run on the calling thread's CAS stack (RunOnCasStack): what it
// returns. An exception it throws is thrown again once back.
template <class F>
auto OnCasStack(F &&work) -> decltype(work())
{
    using TResult = decltype(work());
    using TWork = std::remove_reference_t<F>;
    if constexpr (std::is_void_v<TResult>) {
        RunOnCasStack([](void *data) { (*static_cast<TWork *>(data))(); }, &work);
    } else {
        struct TJob {
            TWork *work;
            std::optional<TResult> result;
        } job{&work, std::nullopt};
        RunOnCasStack(
            [](void *data) {
                auto *job = static_cast<TJob *>(data);
                job->result.emplace((*job->work)());
            },
            &job);
        return std::move(*job.result);
    }
}

// Whether a value nests deeper than CasValueDepthLimit through any of its
// containers (a value that holds itself nests without end), or has too many
// parts to tell (CasValuePartLimit), measured without recursion.
bool CasValueTooDeep(const giac::gen &value);

// CasValueTooDeep of a computation's answer, walked as part of the
// computation: past its time budget the walk stops it (TCasDeadline::Stop).
bool CasAnswerTooDeep(const giac::gen &answer);

// The error value of a value nested too deeply (cas_size_guard.h's text).
giac::gen CasNestingError();

// compute() (a giac evaluation) run on the CAS stack: its answer, or giac's
// nesting error in place of an answer that CasValueTooDeep refuses, which is
// let go on that stack.
template <class F>
giac::gen CasStackEvaluation(F &&compute)
{
    struct TJob {
        std::remove_reference_t<F> *compute;
        giac::gen answer;
    } job{&compute, giac::gen()};
    RunOnCasStack(
        [](void *data) {
            auto *job = static_cast<TJob *>(data);
            giac::gen answer = (*job->compute)();
            job->answer = CasAnswerTooDeep(answer) ? CasNestingError() : answer;
        },
        &job);
    return job.answer;
}

} // namespace casbind
