// Formats drawn from the input with fixed argument kinds. Byte 0 picks the
// kind (integers, doubles or texts), bytes 1-8 give a value, the rest is the
// format. Directives of another kind, "*", "n", "z" and length modifiers end
// the format before they are read, so every directive that runs has its
// argument. The text goes through VFormatInto and a growing accumulator.
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/toolboxes/tamsksprintf.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

constexpr const char *kLetters[] = {"diuoxXc", "fFeEgGaA", "sqQw"};
constexpr int kArguments = 4;

// The format with at most kArguments directives, all of the given kind.
std::string SafeFormat(const std::uint8_t *data, std::size_t size, int kind)
{
    std::string format;
    int directives = 0;
    for (std::size_t i = 0; i < size;) {
        const char c = static_cast<char>(data[i++]);
        if (c == 0)
            break;
        if (c != '%') {
            format += c;
            continue;
        }
        std::string directive = "%";
        while (i < size && data[i] && std::strchr("-+ #!0123456789.", data[i]))
            directive += static_cast<char>(data[i++]);
        if (i == size)
            break;
        const char letter = static_cast<char>(data[i++]);
        if (letter == '%') {
            format += directive + letter;
            continue;
        }
        if (!letter || !std::strchr(kLetters[kind], letter) || ++directives > kArguments)
            break;
        format += directive + letter;
    }
    return format;
}

int FormatInto(char *buffer, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = VFormatInto(buffer, format, args);
    va_end(args);
    return n;
}

void FormatGrowing(TTextAccum *acc, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    FormatToAccum(acc, format, args);
    va_end(args);
}

template <typename... Args>
void Check(const std::string &format, Args... args)
{
    auto buffer = std::make_unique<char[]>(kFormatBufferSize);
    const int length = FormatInto(buffer.get(), format.c_str(), args...);
    const int kept = std::min(length, kFormatBufferSize - 1);
    if (length < 0 || buffer[kept] != 0 || std::strlen(buffer.get()) > std::size_t(kept))
        std::abort();

    char start[16];
    TTextAccum acc;
    TextAccumInit(&acc, start, sizeof start, 1 << 16);
    FormatGrowing(&acc, format.c_str(), args...);
    const char *text = TextAccumFinish(&acc);
    if (acc.length != length || (text && acc.length > acc.capacity - 1))
        std::abort();
    if (text && std::memcmp(text, buffer.get(), std::size_t(std::min(length, kept))) != 0)
        std::abort();
    TextAccumReset(&acc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 9)
        return 0;
    tamsk::TByteReader reader(data, size);
    const int kind = reader.U8() % 3;
    const std::uint64_t bits = reader.U64LE();
    const std::string format = SafeFormat(data + 9, size - 9, kind);
    if (kind == 0) {
        const int value = static_cast<int>(bits);
        Check(format, value, static_cast<int>(bits >> 32), INT_MIN, -1);
    } else if (kind == 1) {
        Check(format, std::bit_cast<double>(bits), -0.0,
              std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min());
    } else {
        const char text[] = {static_cast<char>(bits), static_cast<char>(bits >> 8), '\'', '"', 0};
        Check(format, text, "it's", static_cast<const char *>(nullptr), "\"quoted\"");
    }
    return 0;
}
