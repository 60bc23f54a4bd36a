/*
 * Runs one conversion between a calculator object and a CAS value, and carries text between UTF-16
 * and UTF-8. A converter starts from one side and works out the other on the first request; the
 * result is cached, and a failure is remembered so that later calls return it at once. Standard
 * exceptions thrown by either walk become status codes here. The free functions build a
 * short-lived converter on the CAS stack, and those that return an object turn a missing one into
 * an error object.
 */
#include "Tamsk/builtins/cas/conversion/giac_converter.h"

#include "Tamsk/builtins/cas/core/giac_calls.h"
#include "Tamsk/builtins/cas/guards/time/giac_stack.h"
#include "Tamsk/builtins/cas/guards/values/cas_size_guard.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/toolboxes/utf8_encode.h"

namespace casbind {

CGenToObject::CGenToObject(const TVexaObj *source, TCasContext *context) : m_source(source), m_gen(0), m_context(context)
{
}

CGenToObject::CGenToObject(const giac::gen &value, TCasContext *context, bool keepCasValues)
    : m_gen(value), m_genValid(true), m_context(context), m_keepCasValues(keepCasValues)
{
}

int CGenToObject::EnsureGen(giac::gen *out)
{
    if (m_status)
        return m_status;
    if (!m_genValid) {
        if (!m_source)
            return ConvertFailed;
        // bad_alloc derives from std::exception, so it must be caught first; in the other order a
        // lack of memory would be reported as a plain failure.
        try {
            m_status = ObjectToGen(&m_gen, m_source, 0);
        } catch (const std::bad_alloc &) {
            m_status = ConvertNoMemory;
        } catch (const std::exception &) {
            m_status = ConvertFailed;
        }
        if (m_status)
            return m_status;
        m_genValid = true;
    }
    // GetGen passes the cached value itself as the target, and the test spares copying it onto
    // itself.
    if (out && out != &m_gen)
        *out = m_gen;
    return ConvertOk;
}

giac::gen CGenToObject::GetGen(int *code)
{
    const int status = EnsureGen(&m_gen);
    if (code)
        *code = status;
    return m_gen;
}

TVexaObj *CGenToObject::GetObject(int *code)
{
    auto report = [code](int c) {
        if (code)
            *code = c;
    };
    if (m_status) {
        report(m_status);
        return nullptr;
    }
    if (!m_genValid && !m_source) {
        report(ConvertFailed);
        return nullptr;
    }
    if (m_source) {
        report(ConvertOk);
        return const_cast<TVexaObj *>(m_source);
    }
    // A repeated call gets the same pointer with no reference added, so the two answers together
    // stand for one owned object.
    if (m_result) {
        report(ConvertOk);
        return m_result;
    }
    int status;
    try {
        status = GenToObject(&m_result, m_gen, TopLevelFlag, 0);
    } catch (const std::bad_alloc &) {
        status = ConvertNoMemory;
    } catch (const std::exception &) {
        status = ConvertFailed;
    }
    // A thrown exception skips the reset that GenToObject does on a failure code, so whatever is
    // in m_result is dropped here before the failure is recorded.
    if (!ConvertSucceeded(status)) {
        if (m_result)
            ReleaseObject(m_result);
        m_result = nullptr;
        m_status = status;
    }
    report(status);
    return m_result;
}

// The converters work through giac's values (and giac through their parts)
// on the CAS stack.
giac::gen ObjectToCas(const TVexaObj *obj, int *code)
{
    return OnCasStack([&] {
        CGenToObject converter(obj, CurrentCasContext());
        return converter.GetGen(code);
    });
}

TVexaObj *CasToObject(const giac::gen &g)
{
    return OnCasStack([&] {
        CGenToObject converter(g, CurrentCasContext(), false);
        TVexaObj *obj = converter.GetObject(nullptr);
        return obj ? obj : ErrorObject(ErrInvalidInput);
    });
}

TVexaObj *CasAnswerToObject(const giac::gen &g)
{
    return OnCasStack([&] {
        CGenToObject converter(g, CurrentCasContext(), false);
        TVexaObj *obj = converter.GetObject(nullptr);
        if (!obj && converter.TooDeep())
            return CasToObject(CasErrorValue(kCasNestingRefusal));
        return obj ? obj : ErrorObject(ErrInvalidInput);
    });
}

namespace {

std::string ViewToUtf8(std::u16string_view view)
{
    std::string out;
    // One byte per unit is exact for ASCII only; U+FFFD, for example, takes three bytes, and the
    // string then grows.
    out.reserve(view.size());
    for (std::size_t i = 0; i < view.size(); ++i) {
        const char32_t c = CodePointAt(view, i);
        AppendUtf8(out, c == LoneSurrogate ? U'\uFFFD' : c);
    }
    return out;
}

} // namespace

// Null gives an empty string, and the text ends at the first zero unit, unlike in the overload
// below.
std::string WideToUtf8(const char16_t *text) { return text ? ViewToUtf8(text) : std::string(); }

// All of the text: a string object may hold U+0000 like any other unit.
std::string WideToUtf8(const std::u16string &text) { return ViewToUtf8(text); }

namespace {

// The range the byte after a lead byte must fall in (the later
// continuation bytes are 0x80-0xBF): the limits that keep out overlong
// forms, UTF-16 surrogates and values above U+10FFFF.
struct TUtf8Lead {
    int continuations;
    unsigned char low, high;
};

// A count of zero marks a byte that starts no sequence: a stray continuation byte, C0 or C1
// (overlong forms only), or F5 and above. As an example of the narrowed ranges, E0 A0 80 is
// U+0800, the first value that needs three bytes.
TUtf8Lead LeadOf(unsigned char b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return {1, 0x80, 0xBF};
    if (b == 0xE0)
        return {2, 0xA0, 0xBF};
    if (b == 0xED)
        return {2, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {2, 0x80, 0xBF};
    if (b == 0xF0)
        return {3, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {3, 0x80, 0xBF};
    if (b == 0xF4)
        return {3, 0x80, 0x8F};
    return {0, 0, 0};
}

} // namespace

std::u16string Utf8ToWide(const std::string &text)
{
    // Every ill-formed part (a stray byte, a cut or overlong sequence, an
    // encoded surrogate) becomes one U+FFFD, as a lone surrogate does on the
    // way out, and what follows it is read on.
    std::u16string out;
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = s[i++];
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            continue;
        }
        const TUtf8Lead lead = LeadOf(b);
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three continuations. For E2 82 AC, c goes from 0x2 to 0x82 to 0x20AC.
        std::uint32_t c = b & (0x3Fu >> lead.continuations);
        int taken = 0;
        for (; taken < lead.continuations && i < n; ++taken, ++i) {
            const unsigned char next = s[i];
            const bool fits = taken == 0 ? next >= lead.low && next <= lead.high : (next & 0xC0) == 0x80;
            // The byte that does not fit is not consumed, so the outer loop reads it as a new
            // start: E2 41 gives U+FFFD and then the letter A.
            if (!fits)
                break;
            c = (c << 6) | (next & 0x3Fu);
        }
        if (lead.continuations == 0 || taken < lead.continuations) {
            out += u'\uFFFD';
        } else if (c >= 0x10000) {
            // For U+1F600 the remainder is 0xF600, whose upper bits 0x3D give D83D and whose lower
            // ten bits 0x200 give DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

} // namespace casbind
