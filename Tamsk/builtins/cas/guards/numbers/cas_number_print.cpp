// giac prints its decimal floats ("%.12G", the digits of format's "f2" and
// "e3", ...) and its hexadecimal and octal integers ("0x%X", "0o%o") through
// my_sprintf, its own variadic wrapper, which it calls through the dynamic
// linker. The program's my_sprintf is this one: the firmware's print engine
// formats the number, so it prints as on the calculator, whatever the host's
// C library does. giac's buffers hold kCasNumberTextSize bytes and its own
// wrapper does not look: a number whose text does not fit (1E300 with 20
// decimals, say) is written as giac's refusal for too many digits, never
// past the buffer nor cut into another number. No exception leaves here:
// giac's format command sets the context's float format around its print
// and would keep it.
#include "Tamsk/builtins/cas/guards/numbers/cas_number_print.h"

#include "Tamsk/builtins/cas/guards/values/cas_size_guard.h"
#include "Tamsk/toolboxes/tamsksprintf.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstring>

// giac's declaration (giac/first.h): C++ linkage, global namespace.
int my_sprintf(char *s, const char *format, ...);

int my_sprintf(char *s, const char *format, ...)
{
    char text[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    const int length = VFormatInto(text, format, args);
    va_end(args);
    if (length >= kCasNumberTextSize) {
        const int refusal = StrLen30(kCasDigitsRefusal);
        std::memcpy(s, kCasDigitsRefusal, static_cast<std::size_t>(refusal) + 1);
        return refusal;
    }
    std::memcpy(s, text, static_cast<std::size_t>(length) + 1);
    return length;
}

bool InstallCasNumberPrint()
{
    using TWrapper = int (*)(char *, const char *, ...);
    const TWrapper ours = &my_sprintf;
    return dlsym(RTLD_DEFAULT, "_Z10my_sprintfPcPKcz") == reinterpret_cast<void *>(ours);
}
