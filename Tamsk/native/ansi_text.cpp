/*
 * Converts text between UTF-16 and the locale's code set through iconv. Both directions first
 * bring the input into a run of bytes, let one converter object fill a growing byte buffer, and
 * replace what cannot be converted. The UTF-16 side is handled as explicit low-byte-first bytes,
 * so the result does not depend on the machine's byte order. The code set is asked for on each
 * call, so a changed locale takes effect at the next conversion.
 */
#include "Tamsk/native/ansi_text.h"

#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <span>
#include <utility>
#include <vector>

namespace tamsk {

namespace {

// Naming the byte order keeps iconv from writing or expecting a byte order mark.
constexpr const char *kWideCodeSet = "UTF-16LE";

// One conversion descriptor, closed when it goes out of scope.
class CCodeSetConverter {
public:
    CCodeSetConverter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~CCodeSetConverter()
    {
        if (IsOpen())
            iconv_close(m_cd);
    }
    // A copy would close the same descriptor a second time.
    CCodeSetConverter(const CCodeSetConverter &) = delete;
    CCodeSetConverter &operator=(const CCodeSetConverter &) = delete;

    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of in into out. An input unit (unit bytes) that cannot be
    // converted is skipped and substitute is written in its place.
    bool Convert(std::span<const std::uint8_t> in, std::size_t unit,
                 std::span<const std::uint8_t> substitute, CByteBuffer &out)
    {
        char *inAt = const_cast<char *>(reinterpret_cast<const char *>(in.data()));
        std::size_t inLeft = in.size();
        // Counts the bytes of out already written. Each round derives the write pointer from it
        // again, because growing the buffer may move it.
        std::size_t used = 0;
        if (!out.SetLength(in.size() * 2 + 16))
            return false;
        for (;;) {
            char *outAt = reinterpret_cast<char *>(out.Data()) + used;
            std::size_t outLeft = out.Length() - used;
            // With the input used up, one more call writes any closing shift sequence.
            std::size_t rc = inLeft ? iconv(m_cd, &inAt, &inLeft, &outAt, &outLeft)
                                    : iconv(m_cd, nullptr, nullptr, &outAt, &outLeft);
            // Read at once, before another call can overwrite errno.
            int error = errno;
            // Updated after a failed call too: iconv may have converted part of the input before
            // it stopped, and has moved inAt past that part.
            used = out.Length() - outLeft;
            if (rc != static_cast<std::size_t>(-1)) {
                if (inLeft == 0)
                    break;
                continue;
            }
            // The output is full; double it and carry on from where iconv stopped.
            if (error == E2BIG) {
                if (!out.SetLength(out.Length() * 2))
                    return false;
                continue;
            }
            // EILSEQ is an invalid or unconvertible sequence, EINVAL one cut off by the end of the
            // input. Both are replaced; any other error ends the conversion.
            if (error != EILSEQ && error != EINVAL)
                return false;
            // The minimum covers an input that ends in less than one unit.
            std::size_t skip = std::min(unit, inLeft);
            inAt += skip;
            inLeft -= skip;
            if (outLeft < substitute.size() && !out.SetLength(out.Length() * 2))
                return false;
            std::memcpy(out.Data() + used, substitute.data(), substitute.size());
            used += substitute.size();
        }
        return out.SetLength(used);
    }

private:
    iconv_t m_cd;
};

} // namespace

std::size_t ToNarrow(const char16_t *text, CByteBuffer &out)
{
    out.Clear();
    if (!text)
        return 0;
    std::vector<std::uint8_t> wide;
    TByteWriter writer(wide);
    // The zero is written before the loop ends, so it is converted too: "A" gives two bytes in a
    // single-byte code set, and the returned length counts both.
    for (const char16_t *at = text;; ++at) {
        writer.U16LE(*at);
        if (*at == u'\0')
            break;
    }
    CCodeSetConverter converter(nl_langinfo(CODESET), kWideCodeSet);
    static constexpr std::uint8_t kQuestionMark[] = {'?'};
    if (!converter.IsOpen() || !converter.Convert(wide, 2, kQuestionMark, out)) {
        // Convert may have left partial output behind.
        out.Clear();
        return 0;
    }
    return out.Length();
}

bool ToWide(const char *text, CWideString &out)
{
    out.Clear();
    if (!text)
        return false;
    if (!*text)
        return true;
    CCodeSetConverter converter(kWideCodeSet, nl_langinfo(CODESET));
    // U+FFFD, low byte first.
    static constexpr std::uint8_t kReplacement[] = {0xFD, 0xFF};
    CByteBuffer wide;
    // The length leaves out the terminating zero, unlike in ToNarrow.
    std::span<const std::uint8_t> narrow(reinterpret_cast<const std::uint8_t *>(text),
                                         std::strlen(text));
    if (!converter.IsOpen() || !converter.Convert(narrow, 1, kReplacement, wide))
        return false;
    // Built apart from out, so that out stays empty if reserving fails.
    CWideString converted;
    if (!converted.SetCapacity(wide.Length() / 2 + 1))
        return false;
    TByteReader reader(wide.Data(), wide.Length());
    while (reader.Has(2))
        converted.Append(static_cast<char16_t>(reader.U16LE()));
    out = std::move(converted);
    return true;
}

} // namespace tamsk
