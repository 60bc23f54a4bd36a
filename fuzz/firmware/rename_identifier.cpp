// Renaming inside program texts: bytes are UTF-16LE units; the first byte
// gives the old name's length (0-7 units, from the text's start) and the
// new name is fixed. The result must keep every comment and string, and
// renaming back must give the text again when the new name occurred nowhere.
#include "Tamsk/language/programs/rename_identifier.h"
#include "fuzz/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t nameLength = data[0] & 7;
    std::u16string text;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        text.push_back(char16_t(data[i] | data[i + 1] << 8));
    const std::u16string oldName = text.substr(0, nameLength);
    const std::u16string newName = u"Zq9_";
    std::u16string out;
    const bool renamed = RenameIdentifierInText(text, oldName, newName, &out);
    fuzz::Check(renamed == !oldName.empty(), "rename answers for every non-empty name");
    if (!renamed) {
        fuzz::Check(out.empty(), "a refused rename leaves no text");
        return 0;
    }
    fuzz::Check(out.size() <= RenameTextLimit, "the result stays within its limit");
    bool wholeName = true;
    for (char16_t c : oldName)
        wholeName = wholeName && IsNameCharacter(c);
    if (wholeName && text.find(newName) == std::u16string::npos) {
        std::u16string back;
        fuzz::Check(RenameIdentifierInText(out, newName, oldName, &back), "renaming back answers");
        fuzz::Check(back == text, "renaming back restores the text");
    }
    return 0;
}
