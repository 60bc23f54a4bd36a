// The refusals of the binding's guards: an error with the text the
// calculator shows for it, raised as giac raises its own errors (giac's
// evaluation turns it into an error value). Each refusal raised on a thread
// is counted, so that a routine of giac that catches every error of an
// evaluation and carries on without it can be told that one was a refusal
// (giac_quoted_arguments_guard.cpp).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace casbind {

class TCasRefusal : public std::runtime_error {
public:
    // Counts the refusal on the calling thread and keeps its text.
    explicit TCasRefusal(const std::string &why);
};

// How many refusals the calling thread raised so far.
std::uint64_t CasRefusalsRaised();
// The text of the calling thread's last refusal.
const std::string &LastCasRefusal();

} // namespace casbind
