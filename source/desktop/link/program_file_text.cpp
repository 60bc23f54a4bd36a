#include "source/desktop/link/program_file_text.h"

#include "Tamsk/language/programs/program_store.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// A character a program's text may hold: no control character but tab,
// line feed and carriage return, no noncharacter.
bool programCharacter(char32_t c)
{
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    if (c == 0x7F || (c >= 0x80 && c < 0xA0))
        return false;
    if (c >= 0xFDD0 && c <= 0xFDEF)
        return false;
    return (c & 0xFFFE) != 0xFFFE;
}

// Whether the UTF-16 text is well formed (every surrogate paired) and holds
// only program characters.
bool isProgramText(const std::u16string &text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xDC00 && c <= 0xDFFF)
            return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (!programCharacter(c))
            return false;
    }
    return true;
}

bool readUtf8(const QByteArray &bytes, std::u16string &text)
{
    if (bytes.contains('\0'))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    text = decoded.toStdU16String();
    return true;
}

bool readUtf16(const QByteArray &bytes, std::u16string &text)
{
    if (bytes.size() % 2 != 0)
        return false;
    text.assign(std::size_t(bytes.size() / 2), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(std::uint8_t(bytes[qsizetype(2 * i)]) | std::uint8_t(bytes[qsizetype(2 * i + 1)]) << 8);
    // A file written with its terminator.
    if (!text.empty() && text.back() == u'\0')
        text.pop_back();
    return true;
}

// Whether UTF-16 without a byte-order mark reads as a program's text: most
// of a program is its keywords, names, numbers and operators, so at least
// half of its characters are ASCII. Arbitrary bytes read as UTF-16 are
// characters from all over the code space, hardly ever ASCII.
bool mostlyAscii(const std::u16string &text)
{
    const auto ascii = std::count_if(text.begin(), text.end(), [](char16_t unit) { return unit < 0x80; });
    return 2 * std::size_t(ascii) >= text.size();
}

// The text of a plain text file: its byte-order mark says how it is
// written; without one, bytes that are UTF-8 (UTF-16 of Latin text is
// not: it holds zero bytes) are read so, else UTF-16 that reads as a
// program's text.
bool readPlainText(const QByteArray &bytes, std::u16string &text)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return readUtf8(bytes.mid(3), text);
    if (bytes.startsWith("\xFF\xFE"))
        return readUtf16(bytes.mid(2), text);
    return readUtf8(bytes, text) || (readUtf16(bytes, text) && mostlyAscii(text));
}

void appendTextUnits(std::vector<std::uint8_t> &out, const std::u16string &text)
{
    out.reserve(out.size() + 2 * text.size());
    for (const char16_t unit : text) {
        out.push_back(std::uint8_t(unit));
        out.push_back(std::uint8_t(unit >> 8));
    }
}

} // namespace

bool programFileText(const QByteArray &bytes, std::vector<std::uint8_t> &text)
{
    text.clear();
    if (char16_t *source = CProgram::TextOfImage(bytes.constData(), std::uint32_t(bytes.size()))) {
        appendTextUnits(text, std::u16string(source));
        std::free(source);
        return true;
    }
    std::u16string plain;
    if (!readPlainText(bytes, plain) || !isProgramText(plain))
        return false;
    appendTextUnits(text, plain);
    return true;
}
