// giac writes some of its messages straight to the process's standard
// streams (std::cout, std::cerr, std::clog) rather than to a context's log.
// While a thread runs a CAS evaluation, what that thread writes to them goes
// nowhere; other threads' writes pass through as before.
#pragma once

namespace casbind {

// Silences the standard streams for the calling thread while it lives.
class TConsoleSilence {
public:
    TConsoleSilence();
    ~TConsoleSilence();
    TConsoleSilence(const TConsoleSilence &) = delete;
    TConsoleSilence &operator=(const TConsoleSilence &) = delete;
};

} // namespace casbind
