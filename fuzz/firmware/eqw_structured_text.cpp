// Stored structured text of notes to equation-writer trees: bytes are
// UTF-16LE units. Whatever the text, building a tree either fails or gives a
// tree whose cursor lies in a text run within its text; such a tree is laid
// out, drawn, written back and read again.
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/notes/eqw_structured_text.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "fuzz/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using fuzz::Check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<char16_t> text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (!unit)
            break;
        text.push_back(unit);
    }
    text.push_back(0);
    std::unique_ptr<CEqw5Tree> tree(EqwTreeFromStructuredText(text.data()));
    if (!tree)
        return 0;
    Check(tree->root != nullptr, "a tree has a root");
    Check(tree->cursor.node && tree->cursor.offset >= 0 && tree->cursor.offset <= tree->cursor.node->text.length,
          "cursor in its run");
    Cbitmap screen(64, 32);
    tree->Layout(&screen);
    tree->Draw(&screen, 0, 0, 0);
    std::unique_ptr<char16_t[]> again(EqwGetStructuredText(*tree));
    if (again) {
        std::unique_ptr<CEqw5Tree> second(EqwTreeFromStructuredText(again.get()));
        Check(second != nullptr, "a written tree reads back");
    }
    return 0;
}
