// Typing into equation-writer trees: a first byte picks the decimal mark
// (bit 0), the entry mode (bits 1-2) and a note instead of an expression
// (bit 3); a text of up to 64 UTF-16LE units (count in the second byte)
// fills the tree; then each byte is an event: a structure template, a
// cursor key, the cursor put on a run of the tree, or a text of the units
// that follow. After every event the tree must hold together: links agree,
// structures have their slots, no two plain runs neighbour each other in a
// line, the cursor stands in a run of the tree, and the linear text can be
// written.
#include "Tamsk/eqw/text/eqw_linear_text.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/event.h"
#include "fuzz/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using fuzz::Check;

TLanguageSettings DecimalPoint() { return {0, 2, 32, 0}; }
TLanguageSettings DecimalComma() { return {5, 2, 32, 0}; }

const char16_t *const kTemplates[] = {
    u"(", u")", u"()", u"{", u"}", u"{}", u"''", u"\"", u"_", u"/", u"^", u"e^()", u"₁₀^", u"1₁₀^", u"√",
    u" NTHROOT ", u"∫(", u"Σ()", u"∂(", u"ABS(", u"PIECEWISE()", u"limit(", u"logb(,)", u"+/", u"°′″", u"°",
    u"|", u"[", u"[]", u"]", u"[[,],[,]]", u"[[,]]", u"[[],[]]", u",", u";", u".", u"+", u"*", u"-", u"x",
    u"2", u"``", u"\n", u" ", u"SIN()", u"[[1,2],[3,4]]", u"{1,2}", u"3_(m/s)", u"1/2", u"12",
};
constexpr int kTemplateCount = static_cast<int>(sizeof(kTemplates) / sizeof(kTemplates[0]));
const int kKeys[] = {2, 7, 8, 12, 19, 70, 27, 30};

bool IsStructure(TEqwKind kind)
{
    return (kind >= EqwKindString && kind <= EqwKindMatrix && kind != EqwKindBracket) || kind == EqwKindLogb ||
           kind == EqwKindLimit || kind == EqwKindContainer || kind == EqwKindUnit;
}

// The contract of the tree after an event.
void CheckTree(const CEqw5Tree &tree)
{
    Check(tree.root != nullptr, "a root");
    bool cursorFound = false;
    std::vector<std::pair<const CEqw5Node *, int>> stack{{tree.root, 1}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        Check(depth <= kEqwMaxDepth, "depth bound");
        if (node == tree.cursor.node)
            cursorFound = true;
        const TEqwKind kind = node->GetKind();
        int count = 0;
        for (const CEqw5Node *c = node->firstChild; c; c = c->next) {
            Check(c->parent == node, "parent link");
            Check(!c->next || c->next->prev == c, "sibling links");
            if (IsStructure(kind))
                Check(c->GetKind() == EqwKindLine || c->GetKind() == EqwKindMatrixEditing, "slots are lines");
            if (kind == EqwKindLine && c->next)
                Check(!(c->GetKind() == EqwKindText && c->next->GetKind() == EqwKindText), "no neighbouring runs");
            ++count;
            stack.push_back({c, depth + 1});
        }
        Check(!node->firstChild || !node->firstChild->prev, "first child");
        if (kind == EqwKindLimit)
            Check(count == 4, "a limit has four slots");
        if (kind == EqwKindPiecewise)
            Check(count % 2 == 0, "a piecewise has pairs");
        if (kind == EqwKindFraction || kind == EqwKindLogb)
            Check(count == 2, "two slots");
        if (kind == EqwKindMatrix) {
            const auto *m = static_cast<const CEqw5NodeMatrix *>(node);
            const int rows = m->rows > 0 ? m->rows : 1;
            const int expected = rows * m->columns + (m->controls ? rows + m->columns + 1 : 0);
            Check(count == expected, "matrix cells and controls");
            Check(rows * m->columns <= kEqwMaxMatrixCells, "matrix size bound");
        }
    }
    Check(cursorFound && tree.cursor.offset >= 0 && tree.cursor.offset <= tree.cursor.node->text.length,
          "cursor in a run of the tree");
    TEqwString text;
    Check(EqwLinearText(tree.root, text), "linear text");
}

std::vector<CEqw5NodeText *> RunsOf(CEqw5Node *root)
{
    std::vector<CEqw5NodeText *> runs;
    std::vector<CEqw5Node *> stack{root};
    while (!stack.empty()) {
        CEqw5Node *n = stack.back();
        stack.pop_back();
        if (n->IsTextClass())
            runs.push_back(static_cast<CEqw5NodeText *>(n));
        for (CEqw5Node *c = n->LastChild(); c; c = c->prev)
            stack.push_back(c);
    }
    return runs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    SetLanguageSettingsSource(data[0] & 1 ? DecimalComma : DecimalPoint);
    TEqwTreeSettings settings = EqwEditingWindowSettings();
    settings.entryMode = (data[0] >> 1) & 3;
    if (data[0] & 8)
        settings.mode = 2;
    std::size_t at = 2;
    std::vector<char16_t> initial;
    for (int n = data[1] & 63; n > 0 && at + 1 < size; --n, at += 2)
        initial.push_back(static_cast<char16_t>(data[at] | (data[at + 1] << 8)) ?: u' ');
    initial.push_back(0);
    CEqw5Tree tree(settings, initial.data());
    if (!tree.root) {
        SetLanguageSettingsSource(nullptr);
        return 0;
    }
    CheckTree(tree);
    int events = 0;
    while (at < size && events++ < 64) {
        const std::uint8_t op = data[at++];
        TEvent event;
        if (op < 128) {
            event.type = kEventText;
            event.text = kTemplates[op % kTemplateCount];
            event.cursor = static_cast<std::int16_t>(op & 64 ? -1 : 0);
            event.options = op & 32 ? 4 : 0;
            tree.TextEvent(event, nullptr);
        } else if (op < 192) {
            event.type = kEventKey;
            event.key = kKeys[op % 8];
            tree.KeyEvent(event, nullptr);
        } else if (op < 224) {
            const std::vector<CEqw5NodeText *> runs = RunsOf(tree.root);
            if (!runs.empty() && at < size) {
                CEqw5NodeText *run = runs[data[at++] % runs.size()];
                tree.cursor.Set(run, (op & 7) > run->text.length ? -1 : op & 7);
            }
        } else {
            std::vector<char16_t> text;
            for (int n = op & 15; n > 0 && at + 1 < size; --n, at += 2)
                text.push_back(static_cast<char16_t>(data[at] | (data[at + 1] << 8)) ?: u' ');
            text.push_back(0);
            event.type = kEventText;
            event.text = text.data();
            tree.TextEvent(event, nullptr);
        }
        CheckTree(tree);
    }
    static Cbitmap screen(320, 240);
    tree.Layout(&screen);
    SetLanguageSettingsSource(nullptr);
    return 0;
}
