#include "Tamsk/builtins/cas/guards/names/giac_console.h"

#include <iostream>
#include <streambuf>

namespace casbind {

namespace {

thread_local int t_silenced = 0;

// Stands in front of a standard stream's own buffer once and for all (no
// stream's buffer changes while threads write), and drops what a silenced
// thread writes. It holds nothing, so threads may write through it at once.
class TConsoleGate final : public std::streambuf {
public:
    explicit TConsoleGate(std::streambuf *target) : m_target(target) {}

protected:
    int overflow(int c) override
    {
        if (t_silenced > 0 || !m_target || traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        return m_target->sputc(traits_type::to_char_type(c));
    }
    std::streamsize xsputn(const char *s, std::streamsize n) override
    {
        return t_silenced > 0 || !m_target ? n : m_target->sputn(s, n);
    }
    int sync() override { return t_silenced > 0 || !m_target ? 0 : m_target->pubsync(); }

private:
    std::streambuf *m_target;
};

void InstallGates()
{
    static const bool installed = [] {
        static TConsoleGate out(std::cout.rdbuf()), err(std::cerr.rdbuf()), log(std::clog.rdbuf());
        std::cout.rdbuf(&out);
        std::cerr.rdbuf(&err);
        std::clog.rdbuf(&log);
        return true;
    }();
    (void)installed;
}

} // namespace

TConsoleSilence::TConsoleSilence()
{
    InstallGates();
    ++t_silenced;
}

TConsoleSilence::~TConsoleSilence()
{
    --t_silenced;
    // A message cut off inside the evaluation leaves no error state behind.
    std::cout.clear();
    std::cerr.clear();
    std::clog.clear();
}

} // namespace casbind
