/*
 * Carries values between the calculator's objects and giac's gens, and text between UTF-16 and
 * UTF-8. A converter starts from one side, an object or a gen, makes the other on the first
 * request and keeps it for later ones. A failed conversion leaves its status in the converter, and
 * later requests answer with that status instead of trying again. ObjectToCas and CasToObject each
 * use a converter once; the text functions share no state with it.
 */
#include "Tamsk/builtins/cas/giac_converter.h"

#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/objects.h"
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
        // std::bad_alloc has to be caught first: it derives from std::exception, whose handler
        // would report ConvertFailed instead.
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
    // GetGen passes m_gen itself, which needs no copy onto itself.
    if (out && out != &m_gen)
        *out = m_gen;
    return ConvertOk;
}

// On failure this still returns whatever m_gen holds, so only the code tells the caller.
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
    // A converter built from an object hands back that same object, not a new one.
    if (m_source) {
        report(ConvertOk);
        return const_cast<TVexaObj *>(m_source);
    }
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
    // A partial result is released and its pointer cleared, so that no later call returns it; the
    // kept status makes such a call fail at once.
    if (!ConvertSucceeded(status)) {
        if (m_result)
            ReleaseObject(m_result);
        m_result = nullptr;
        m_status = status;
    }
    report(status);
    return m_result;
}

giac::gen ObjectToCas(const TVexaObj *obj, int *code)
{
    CGenToObject converter(obj, CurrentCasContext());
    return converter.GetGen(code);
}

// A failed conversion becomes the ErrInvalidInput error object, whatever its status was.
TVexaObj *CasToObject(const giac::gen &g)
{
    CGenToObject converter(g, CurrentCasContext(), false);
    TVexaObj *obj = converter.GetObject(nullptr);
    return obj ? obj : ErrorObject(ErrInvalidInput);
}

std::string WideToUtf8(const char16_t *text)
{
    std::string out;
    if (!text)
        return out;
    const std::u16string_view view(text);
    for (std::size_t i = 0; i < view.size(); ++i) {
        const char32_t c = CodePointAt(view, i);
        AppendUtf8(out, c == LoneSurrogate ? U'\uFFFD' : c);
    }
    return out;
}

std::string WideToUtf8(const std::u16string &text) { return WideToUtf8(text.c_str()); }

std::u16string Utf8ToWide(const std::string &text)
{
    // Lenient: a byte that starts no valid sequence stands for itself
    // (Latin-1), so that no CAS text is lost at the border.
    std::u16string out;
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        // Bytes expected after the lead byte: 0xE2 gives 2. 0xC0, 0xC1 and 0xF5 upwards start no
        // valid sequence and give 0.
        int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
        std::uint32_t c = b;
        std::size_t used = 1;
        if (extra && i + static_cast<std::size_t>(extra) < n) {
            // The mask keeps the lead byte's payload bits: E2 82 AC builds 0x2, 0x82, then 0x20AC.
            std::uint32_t v = b & (0x3Fu >> extra);
            bool ok = true;
            for (int k = 1; ok && k <= extra; ++k) {
                ok = (s[i + static_cast<std::size_t>(k)] & 0xC0) == 0x80;
                v = (v << 6) | (s[i + static_cast<std::size_t>(k)] & 0x3Fu);
            }
            if (ok && v <= 0x10FFFF) {
                c = v;
                used = static_cast<std::size_t>(extra) + 1;
            }
        }
        i += used;
        // Needs a surrogate pair: 0x1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
        if (c >= 0x10000) {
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
