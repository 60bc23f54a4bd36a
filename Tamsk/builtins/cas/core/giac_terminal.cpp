/*
 * Evaluates a value the user entered and sends what giac prints meanwhile to the calculator's
 * terminal. CasEvalToTerminal takes the CAS lock, counts the nesting, points giac's message
 * streams at the terminal and then evaluates under the time limit. The printed bytes pass through
 * TTerminalBuffer, which joins UTF-8 bytes into code points, even across writes, and hands them on
 * as UTF-16 units. The nesting and user-entry counters are plain process-wide ints, so they rely
 * on that lock.
 */
#include "Tamsk/builtins/cas/calls/cas_calls.h"

#include "Tamsk/builtins/cas/core/cas_system_view.h"
#include "Tamsk/builtins/cas/core/giac_calls.h"

#include <new>

namespace casbind {

namespace {

int g_nesting = 0;

constexpr char32_t kReplacement = U'\uFFFD';
constexpr char16_t kFormFeed = 12;

} // namespace

giac::gen CasErrorValue(const char *text)
{
    giac::gen error = giac::string2gen(text, false);
    error.subtype = -1;
    return error;
}

// An object refused at the limit leaves the count alone, and m_entered keeps its destructor from
// lowering it.
TCasNesting::TCasNesting() : m_entered(g_nesting < CasNestingLimit)
{
    if (m_entered)
        ++g_nesting;
}

TCasNesting::~TCasNesting()
{
    if (m_entered)
        --g_nesting;
}

TTerminalBuffer::~TTerminalBuffer() { DropPending(); }

int TTerminalBuffer::overflow(int c)
{
    // An eof carries no byte; any value but eof tells the stream that nothing failed.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    PutByte(static_cast<unsigned char>(traits_type::to_char_type(c)));
    return c;
}

void TTerminalBuffer::DropPending()
{
    if (m_needed > 0) {
        m_needed = 0;
        PutCodePoint(kReplacement);
    }
}

void TTerminalBuffer::PutByte(unsigned char byte)
{
    if (m_needed > 0) {
        if ((byte & 0xC0) == 0x80) {
            m_code = (m_code << 6) | (byte & 0x3Fu);
            if (--m_needed == 0) {
                // E2 82 AC gives 2, then 0x82, then 0x20AC, which is at least m_least (0x800) and
                // so valid. E0 80 80 gives 0, an overlong form, and is replaced, as surrogates
                // are.
                const bool valid = m_code >= m_least && m_code <= 0x10FFFF && (m_code < 0xD800 || m_code > 0xDFFF);
                PutCodePoint(valid ? m_code : kReplacement);
            }
            return;
        }
        // The byte that broke off the character is not lost: it is read below as a new start.
        DropPending();
    }
    if (byte < 0x80) {
        PutCodePoint(byte);
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        m_code = byte & 0x1Fu;
        m_least = 0x80;
        m_needed = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        m_code = byte & 0x0Fu;
        m_least = 0x800;
        m_needed = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        m_code = byte & 0x07u;
        m_least = 0x10000;
        m_needed = 3;
    } else {
        // Stray continuation bytes, C0, C1 and F5 upwards can start no character.
        PutCodePoint(kReplacement);
    }
}

void TTerminalBuffer::PutCodePoint(char32_t c)
{
    if (!m_terminal)
        return;
    if (c == kFormFeed) {
        TerminalFormFeed(m_terminal);
    } else if (c >= 0x10000) {
        // U+1F600 becomes 0xF600 here, whose upper bits 0x3D and lower bits 0x200 give the pair
        // D83D DE00.
        c -= 0x10000;
        TerminalPutUnit(m_terminal, static_cast<char16_t>(0xD800 + (c >> 10)));
        TerminalPutUnit(m_terminal, static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        TerminalPutUnit(m_terminal, static_cast<char16_t>(c));
    }
}

TTerminalStream::TTerminalStream(giac::context *context)
    : m_buffer(SystemTerminal()), m_stream(&m_buffer), m_context(context),
      m_savedContextStream(giac::logptr(context)), m_savedGlobalStream(giac::logptr(nullptr))
{
    giac::logptr(&m_stream, context);
    giac::logptr(&m_stream, nullptr);
}

TTerminalStream::~TTerminalStream()
{
    // Runs before the members are destroyed, so giac never holds a pointer to a dead stream.
    giac::logptr(m_savedContextStream, m_context);
    giac::logptr(m_savedGlobalStream, nullptr);
}

} // namespace casbind

using namespace casbind;

namespace casbind {

namespace {

int g_userEntries = 0;

// While it lives, the CAS evaluates what the user entered.
struct TUserEntry {
    TUserEntry() { ++g_userEntries; }
    ~TUserEntry() { --g_userEntries; }
    TUserEntry(const TUserEntry &) = delete;
    TUserEntry &operator=(const TUserEntry &) = delete;
};

} // namespace

bool CasEvaluatesUserEntry() { return g_userEntries > 0; }

} // namespace casbind

void *CasEvalToTerminal(const void *handle)
{
    const auto *value = static_cast<const TCasValue *>(handle);
    if (!value || value->foreign)
        return nullptr;
    TCasLock lock;
    const TCasNesting nesting;
    try {
        giac::context *ctx = &CurrentCasContext()->giac;
        if (!nesting.Entered())
            return NewCasValue(CasErrorValue("Insufficient memory"));
        const TTerminalStream stream(ctx);
        const TUserEntry entry;
        return NewCasValue(
            CasTimedEvaluation([&] { return CasEvalProtected(value->value, giac::eval_level(ctx), ctx); }));
    } catch (const std::exception &) {
        return nullptr;
    }
}
