// Structured clipboard records (kind 3) inserted into a note at its cursor:
// bytes are the record as another program left it. A record is inserted
// only when its count fits and its stream ends at its terminator; the note
// must stay a document that lays out and writes its texts.
#include "Tamsk/eqw/text/eqw_linear_text.h"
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

namespace {

using fuzz::Check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TEqwTreeSettings settings = EqwEditingWindowSettings();
    settings.mode = 2;
    CEqw5Tree tree(settings, u"one two\nthree");
    tree.cursor.Set(tree.cursor.node, 2);
    EqwInsertClipboardRecord(tree, data, size);
    Check(tree.root && tree.root->GetKind() == EqwKindDocument, "still a document");
    Check(tree.cursor.node != nullptr, "cursor in a run");
    Cbitmap screen(64, 32);
    tree.Layout(&screen);
    TEqwString text;
    EqwLinearText(tree.root, text);
    std::unique_ptr<char16_t[]> structured(EqwGetStructuredText(tree));
    return 0;
}
