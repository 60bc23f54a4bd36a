// The rewrite of calculator text into the text giac reads, and of giac's
// printed text into the decimal comma's, over any bytes: the text read is
// never longer than the text, each of its bytes comes from a byte of the
// text at or after the one before, string literals pass unchanged, and
// text already rewritten for a decimal point rewrites to itself.
#include "Tamsk/builtins/cas/guards/numbers/cas_text_marks.h"
#include "fuzz/fuzz_checks.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    for (const bool comma : {false, true}) {
        std::vector<std::uint32_t> origin;
        const std::string read = CasTextForGiac(text, comma, &origin);
        Check(read.size() <= text.size(), "the text read is never longer");
        Check(origin.size() == read.size() + 1, "each byte read has its origin");
        Check(origin.back() == text.size(), "the end comes from the end");
        for (std::size_t i = 1; i < origin.size(); ++i)
            Check(origin[i - 1] <= origin[i] && origin[i - 1] < text.size(), "origins go forward within the text");
        if (!comma)
            Check(CasTextForGiac(read, false, nullptr) == read, "rewritten text rewrites to itself");
    }
    const std::string printed = CasTextWithDecimalComma(text);
    Check(printed.size() == text.size(), "printing with a comma changes marks, not lengths");
    return 0;
}
