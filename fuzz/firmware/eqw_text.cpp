// Pasted and stored text through the equation writer: bytes are UTF-16LE
// units after a first byte that picks the decimal mark (bit 0) and whether
// matrices get edit controls (bit 1). Text that parses to nodes is written
// back as linear text, measured, copied and parsed again; deep nesting and
// huge matrices must give null (plain text), never a crash.
#include "Tamsk/eqw/text/eqw_linear_text.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/text/eqw_text_parser.h"
#include "Tamsk/language/parser/language_settings.h"
#include "fuzz/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

TLanguageSettings DecimalPoint() { return {0, 2, 32, 0}; }
TLanguageSettings DecimalComma() { return {5, 2, 32, 0}; }

using fuzz::Check;

bool SameText(const TEqwString &a, const TEqwString &b)
{
    if (a.length != b.length)
        return false;
    for (int i = 0; i < a.length; ++i) {
        if (a.chars[i] != b.chars[i])
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    SetLanguageSettingsSource(data[0] & 1 ? DecimalComma : DecimalPoint);
    const std::uint8_t structured = (data[0] >> 1) & 1;
    std::vector<char16_t> text;
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        text.push_back(unit ? unit : u' ');
    }
    text.push_back(0);

    const TEqwTextFacts facts = MeasureEqwText(text.data());
    Check(facts.lastOperandStart >= 0 && facts.lastOperandStart <= static_cast<int>(text.size()), "operand start");
    int firstLength = 0;
    GetFirstToken(text.data(), &firstLength);
    Check(firstLength >= 0 && firstLength < static_cast<int>(text.size()) + 1, "first token");

    CEqw5NodeLine *root = ParseExpressionToNodes(text.data(), structured);
    if (root) {
        Check(EqwTreeDepth(root, kEqwMaxDepth) <= kEqwMaxDepth, "depth bound");
        TEqwString linear;
        Check(EqwLinearText(root, linear), "linear text of parsed nodes");
        CEqw5Node *copy = root->CloneTree();
        if (copy) {
            TEqwString again;
            EqwLinearText(copy, again);
            Check(SameText(linear, again), "copy writes the same text");
            delete copy;
        }
        CEqw5NodeLine *second = ParseExpressionToNodes(linear.Text(), structured);
        if (second) {
            TEqwString secondText;
            EqwLinearText(second, secondText);
            delete second;
        }
        delete root;
    }
    SetLanguageSettingsSource(nullptr);
    return 0;
}
