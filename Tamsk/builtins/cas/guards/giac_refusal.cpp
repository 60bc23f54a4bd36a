/*
 * Keeps a per-thread tally and latest text, so a caller comparing the tally before and after can
 * recognise a refusal.
 */
#include "Tamsk/builtins/cas/guards/giac_refusal.h"

namespace casbind {

namespace {

thread_local std::uint64_t t_refusals = 0;
thread_local std::string t_lastRefusal;

} // namespace

// Copying an existing refusal bypasses this constructor and is not counted; constructing one anew
// to raise it again is.
TCasRefusal::TCasRefusal(const std::string &why) : std::runtime_error(why)
{
    ++t_refusals;
    t_lastRefusal = why;
}

std::uint64_t CasRefusalsRaised() { return t_refusals; }

const std::string &LastCasRefusal() { return t_lastRefusal; }

} // namespace casbind
