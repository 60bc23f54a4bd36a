/*
 * Turns a real or a byte count into text by choosing the print data and leaving the digits to
 * FormatReal.
 */
#include "Tamsk/system/core/system_format.h"

#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/toolboxes/wide_text.h"

char16_t *FormatRealDefault(const TBcdReal *value, char16_t *buffer)
{
    CCalcPrintData print(false);
    FormatReal(value, buffer, &print);
    return buffer;
}

char16_t *FormatKilobytes(char16_t *buffer, std::int64_t bytes)
{
    if (bytes <= 0) {
        WStrCopyN(buffer, u"0KB", 4);
        return buffer;
    }
    TBcdReal count{}, kilo{}, value{};
    Int64ToReal(bytes, &count);
    IntToReal(1024, &kilo);
    DivRealRounded(&count, &kilo, &value);
    // 512 bytes are 0.5 and print with two decimals; 1536 bytes are 1.5 and print with one.
    CCalcPrintData print(FormatFixed, bytes < 1024 ? 2 : 1, false);
    // FormatReal answers the end of its text, which is where the unit is appended.
    char16_t *end = FormatReal(&value, buffer, &print);
    WStrCopyN(end, u"KB", 3);
    return buffer;
}
