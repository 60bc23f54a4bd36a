// The archive of CAS values in calculator objects and files. giac's own
// binary archive reader trusts the sizes and type bytes it reads, and its
// text parser reads freed memory on some malformed texts, so neither is ever
// given outside bytes. Values are written in a versioned text form of their
// own: a header line, then the value tree in prefix order, one token per
// node, read back by the bounded reader below; a value of a kind without a
// token of its own is written as giac's text of it and reads back as that
// text, a string. Bytes that are not such an archive are kept as they are
// and written back unchanged.
#include "Tamsk/builtins/cas/conversion/giac_archive.h"

#include "Tamsk/builtins/cas/callbacks/giac_cas_commands.h"
#include "Tamsk/builtins/cas/guards/names/giac_confine.h"
#include "Tamsk/builtins/cas/guards/values/giac_value_walks.h"

#include "Tamsk/builtins/cas/conversion/giac_converter.h"
#include "Tamsk/language/objects/object_records.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>

namespace casbind {

namespace {

constexpr char kHeader[] = "VXCAS 1\n";
constexpr std::size_t kHeaderLength = sizeof kHeader - 1;
// Nesting an archive may hold: what the walk that puts the served commands
// in place covers, and more than the converters take, so that they are the
// ones to refuse a deep value.
constexpr std::size_t kFrameLimit = CasValueDepthLimit;
static_assert(kFrameLimit > static_cast<std::size_t>(ConvertDepthLimit));

const std::map<std::string, int> &FunctionIndex()
{
    static const std::map<std::string, int> index = [] {
        std::map<std::string, int> m;
        const giac::unary_function_ptr *tab = giac::archive_function_tab();
        for (int i = 0; tab && i < giac::archive_function_tab_length; ++i)
            if (tab[i].ptr() && tab[i].ptr()->s)
                m.emplace(tab[i].ptr()->s, i);
        return m;
    }();
    return index;
}

// The position of a function in giac's table of archived functions, -1 for
// one that is not there.
int FunctionPosition(const giac::unary_function_ptr &f)
{
    static const std::map<const void *, int> positions = [] {
        std::map<const void *, int> m;
        const giac::unary_function_ptr *tab = giac::archive_function_tab();
        for (int i = 0; tab && i < giac::archive_function_tab_length; ++i)
            if (tab[i].ptr())
                m.emplace(tab[i].ptr(), i);
        return m;
    }();
    const auto found = positions.find(f.ptr());
    return found == positions.end() ? -1 : found->second;
}

bool FunctionByIndexOrName(int index, const std::string &name, giac::unary_function_ptr *out)
{
    const giac::unary_function_ptr *tab = giac::archive_function_tab();
    if (tab && index >= 0 && index < giac::archive_function_tab_length && tab[index].ptr() &&
        tab[index].ptr()->s && name == tab[index].ptr()->s) {
        *out = tab[index];
        return true;
    }
    const auto &byName = FunctionIndex();
    const auto found = byName.find(name);
    if (found != byName.end() && tab) {
        *out = tab[found->second];
        return true;
    }
    // Exactly the name written: Si is not si.
    return FindCasFunctionNamed(name.c_str(), out);
}

// The function an archive names, when it is one the calculator may
// evaluate: an archive is outside input like any text, so giac's own
// version of a command the binding serves reads as the binding's, as in
// text.
bool FunctionNamed(int index, const std::string &name, giac::unary_function_ptr *out)
{
    if (!FunctionByIndexOrName(index, name, out) || !CasFunctionAllowed(*out))
        return false;
    const giac::gen served = ServeCalculatorCommands(giac::gen(*out));
    if (served.type != giac::_FUNC)
        return false;
    *out = *served._FUNCptr;
    return true;
}

void Counted(std::string &out, char tag, const std::string &text)
{
    out += tag;
    out += std::to_string(text.size());
    out += ':';
    out += text;
}

} // namespace

bool WriteCasArchive(const giac::gen &value, std::string *out, const giac::context *ctx)
{
    out->assign(kHeader);
    std::vector<const giac::gen *> stack{&value};
    while (!stack.empty()) {
        const giac::gen &g = *stack.back();
        stack.pop_back();
        if (out->size() > ObjectByteLimit || stack.size() > ObjectByteLimit / 2)
            return false;
        switch (g.type) {
        case giac::_INT_:
            *out += 'i' + std::to_string(g.val) + ';';
            break;
        case giac::_ZINT: {
            // Digits past the limit are refused before they are made: the
            // text of an integer of tens of millions of bits takes seconds
            // that nothing interrupts.
            if (mpz_sizeinbase(*g._ZINTptr, 10) > ObjectByteLimit)
                return false;
            char *text = mpz_get_str(nullptr, 10, *g._ZINTptr);
            *out += 'i';
            *out += text;
            *out += ';';
            void (*release)(void *, std::size_t);
            mp_get_memory_functions(nullptr, nullptr, &release);
            release(text, std::strlen(text) + 1);
            break;
        }
        case giac::_DOUBLE_: {
            const double d = g._DOUBLE_val;
            std::uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            char text[24];
            std::snprintf(text, sizeof text, "d%016" PRIx64 ";", bits);
            *out += text;
            break;
        }
        case giac::_CPLX:
            *out += 'c';
            stack.push_back(&g._CPLXptr[1]);
            stack.push_back(&g._CPLXptr[0]);
            break;
        case giac::_FRAC:
            *out += 'f';
            stack.push_back(&g._FRACptr->den);
            stack.push_back(&g._FRACptr->num);
            break;
        case giac::_IDNT:
            Counted(*out, 'n', g._IDNTptr->id_name);
            break;
        case giac::_STRNG:
            Counted(*out, g.subtype == -1 ? 'e' : 's', *g._STRNGptr);
            break;
        case giac::_VECT: {
            const giac::vecteur &v = *g._VECTptr;
            *out += 'v' + std::to_string(static_cast<int>(g.subtype)) + ',' + std::to_string(v.size()) + ';';
            for (std::size_t i = v.size(); i-- > 0;)
                stack.push_back(&v[i]);
            break;
        }
        case giac::_SYMB: {
            const giac::unary_function_ptr &f = g._SYMBptr->sommet;
            *out += 'y' + std::to_string(FunctionPosition(f)) + ',';
            Counted(*out, ' ', f.ptr()->s);
            stack.push_back(&g._SYMBptr->feuille);
            break;
        }
        case giac::_FUNC: {
            const giac::unary_function_ptr &f = *g._FUNCptr;
            *out += 'u' + std::to_string(FunctionPosition(f)) + ',';
            Counted(*out, ' ', f.ptr()->s);
            break;
        }
        default: {
            std::string text;
            if (!CasPrintValue(g, ctx, &text))
                return false;
            Counted(*out, 't', text);
            break;
        }
        }
    }
    return out->size() <= ObjectByteLimit;
}

namespace {

class TArchiveReader {
public:
    TArchiveReader(const std::uint8_t *data, std::size_t size, const giac::context *ctx)
        : m_p(reinterpret_cast<const char *>(data)), m_end(m_p + size), m_ctx(ctx)
    {
    }

    bool Read(giac::gen *out)
    {
        struct TFrame {
            char tag;
            int subtype;
            std::size_t need;
            giac::vecteur items;
            giac::unary_function_ptr function;
        };
        std::vector<TFrame> frames;
        while (m_p < m_end) {
            const char tag = *m_p++;
            giac::gen leaf;
            switch (tag) {
            case 'i': {
                std::string digits;
                if (!Until(';', &digits) || !ValidInteger(digits))
                    return false;
                leaf = digits.size() < 10 ? giac::gen(std::atoi(digits.c_str())) : BigInteger(digits);
                break;
            }
            case 'd': {
                std::string hex;
                if (!Until(';', &hex) || hex.size() != 16)
                    return false;
                char *end = nullptr;
                const std::uint64_t bits = std::strtoull(hex.c_str(), &end, 16);
                if (end != hex.c_str() + 16)
                    return false;
                double d;
                std::memcpy(&d, &bits, sizeof d);
                leaf = giac::gen(d);
                break;
            }
            case 'c':
            case 'f':
                if (frames.size() >= kFrameLimit)
                    return false;
                frames.push_back({tag, 0, 2, {}, *giac::at_plus});
                continue;
            case 'n':
            case 's':
            case 'e': {
                std::string text;
                if (!CountedText(&text))
                    return false;
                if (tag == 'n') {
                    if (text.empty() || text.find('\0') != std::string::npos)
                        return false;
                    leaf = giac::gen(giac::identificateur(text));
                    // giac quotes names it would not read back as written:
                    // such a name was not written by this archive.
                    if (text != leaf._IDNTptr->id_name)
                        return false;
                } else {
                    leaf = giac::string2gen(text, false);
                    if (tag == 'e')
                        leaf.subtype = -1;
                }
                break;
            }
            case 'v': {
                std::string subtype, count;
                if (!Until(',', &subtype) || !Until(';', &count) || !ValidInteger(subtype) || !ValidCount(count))
                    return false;
                const long s = std::strtol(subtype.c_str(), nullptr, 10);
                const unsigned long n = std::strtoul(count.c_str(), nullptr, 10);
                // Every item takes at least two bytes.
                if (s < -128 || s > 127 || n > static_cast<unsigned long>(m_end - m_p) / 2)
                    return false;
                if (n == 0) {
                    leaf = giac::gen(giac::vecteur(), static_cast<short>(s));
                    break;
                }
                if (frames.size() >= kFrameLimit)
                    return false;
                frames.push_back({'v', static_cast<int>(s), n, {}, *giac::at_plus});
                frames.back().items.reserve(n);
                continue;
            }
            case 'y':
            case 'u': {
                std::string index, name;
                if (!Until(',', &index) || !ValidInteger(index) || m_p >= m_end || *m_p++ != ' ' ||
                    !CountedText(&name))
                    return false;
                giac::unary_function_ptr f(*giac::at_plus);
                if (!FunctionNamed(std::atoi(index.c_str()), name, &f))
                    return false;
                if (tag == 'u') {
                    leaf = giac::gen(f);
                    break;
                }
                if (frames.size() >= kFrameLimit)
                    return false;
                frames.push_back({'y', 0, 1, {}, f});
                continue;
            }
            case 't': {
                // A value of a kind without a token: its text, as a string.
                std::string text;
                if (!CountedText(&text))
                    return false;
                leaf = giac::string2gen(text, false);
                break;
            }
            default:
                return false;
            }
            // Hand the finished value to the frames waiting for it.
            for (;;) {
                if (frames.empty()) {
                    *out = leaf;
                    return m_p == m_end;
                }
                TFrame &top = frames.back();
                top.items.push_back(leaf);
                if (top.items.size() < top.need)
                    break;
                // giac trusts the shape of its values: only shapes it makes
                // itself are built.
                switch (top.tag) {
                case 'c':
                    if (!IsReal(top.items[0]) || !IsReal(top.items[1]))
                        return false;
                    leaf = giac::gen(top.items[0], top.items[1]);
                    break;
                case 'f':
                    if (!IsInteger(top.items[0]) || !IsInteger(top.items[1]) || giac::is_zero(top.items[1], m_ctx))
                        return false;
                    leaf = giac::rdiv(top.items[0], top.items[1], m_ctx);
                    break;
                case 'y':
                    if (!PlausibleArgument(top.function, top.items[0]))
                        return false;
                    leaf = giac::symbolic(top.function, top.items[0]);
                    break;
                default:
                    leaf = giac::gen(top.items, static_cast<short>(top.subtype));
                    break;
                }
                frames.pop_back();
            }
        }
        return false;
    }

private:
    static bool IsInteger(const giac::gen &g) { return g.type == giac::_INT_ || g.type == giac::_ZINT; }
    static bool IsReal(const giac::gen &g)
    {
        return IsInteger(g) || g.type == giac::_DOUBLE_ ||
               (g.type == giac::_FRAC && IsInteger(g._FRACptr->num) && IsInteger(g._FRACptr->den));
    }
    // The operators whose code reads a pair of operands get one.
    static bool PlausibleArgument(const giac::unary_function_ptr &f, const giac::gen &argument)
    {
        static const giac::unary_function_ptr *const pairs[] = {
            giac::at_unit, giac::at_of, giac::at_sto, giac::at_pow, giac::at_division,
        };
        for (const giac::unary_function_ptr *p : pairs)
            if (f == *p)
                return argument.type == giac::_VECT && argument._VECTptr->size() == 2;
        return true;
    }

    bool Until(char stop, std::string *out)
    {
        const char *start = m_p;
        while (m_p < m_end && *m_p != stop) {
            if (m_p - start > 4096)
                return false;
            ++m_p;
        }
        if (m_p >= m_end)
            return false;
        out->assign(start, m_p);
        ++m_p;
        return true;
    }

    bool CountedText(std::string *out)
    {
        std::string count;
        if (!Until(':', &count) || !ValidCount(count))
            return false;
        const unsigned long n = std::strtoul(count.c_str(), nullptr, 10);
        if (n > static_cast<unsigned long>(m_end - m_p))
            return false;
        out->assign(m_p, n);
        m_p += n;
        return true;
    }

    static bool ValidCount(const std::string &s)
    {
        if (s.empty() || s.size() > 9)
            return false;
        for (char c : s)
            if (c < '0' || c > '9')
                return false;
        return true;
    }

    static bool ValidInteger(const std::string &s)
    {
        const std::size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
        if (s.size() <= start || s.size() > 100000)
            return false;
        for (std::size_t i = start; i < s.size(); ++i)
            if (s[i] < '0' || s[i] > '9')
                return false;
        return true;
    }

    static giac::gen BigInteger(const std::string &digits)
    {
        mpz_t z;
        mpz_init_set_str(z, digits.c_str(), 10);
        giac::gen g(z);
        mpz_clear(z);
        return g;
    }

    const char *m_p;
    const char *m_end;
    const giac::context *m_ctx;
};

} // namespace

bool ReadCasArchive(const std::uint8_t *data, std::size_t size, giac::gen *out, const giac::context *ctx)
{
    if (!data || size < kHeaderLength || std::memcmp(data, kHeader, kHeaderLength) != 0)
        return false;
    TArchiveReader reader(data + kHeaderLength, size - kHeaderLength, ctx);
    try {
        return reader.Read(out);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace casbind
