/*
 * Turns node trees into short strings, so that tests can compare a whole structure with one
 * literal. Shape and Slots call each other down the tree: Shape picks the notation by node kind,
 * and Slots writes a name followed by each child in braces. ParsedShape feeds parser output
 * through Shape, while LinearText gives the text the tree is written as. LineFault walks the same
 * child lists to check the order inside lines, and uses Shape to describe what it found.
 */
#include "tests/Tamsk/eqw/editing/eqw_tree_shape.h"

#include "Tamsk/eqw/text/eqw_linear_text.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/text/eqw_text_parser.h"
#include "tests/support/utf16_text.h"

#include <memory>

namespace {

// A fraction whose children print as 1 and 2 gives frac{1}{2}. An empty child still gets its
// braces, so slots keep their places.
std::string Slots(const char *name, const CEqw5Node *node)
{
    std::string out = name;
    for (const CEqw5Node *child = node->firstChild; child; child = child->next)
        out += "{" + Shape(child) + "}";
    return out;
}

std::string Utf8Of(const TEqwString &text) { return Narrow(text.Text()); }

} // namespace

// A null node prints as null, which keeps it apart from an empty line, printed as nothing.
std::string Shape(const CEqw5Node *node)
{
    if (!node)
        return "null";
    switch (node->GetKind()) {
    case EqwKindLine:
    case EqwKindParagraph:
    case EqwKindParagraphLine: {
        // Children of a line are joined without marks, so a+ then a fraction then +b reads
        // a+frac{1}{2}+b. Two neighbouring runs look the same as one; LineFault tells them apart.
        std::string out;
        for (const CEqw5Node *child = node->firstChild; child; child = child->next)
            out += Shape(child);
        return out;
    }
    case EqwKindText:
    case EqwKindFormattedText: return Utf8Of(static_cast<const CEqw5NodeText *>(node)->text);
    case EqwKindBracket: {
        static const char *const kMarks[] = {"#(", "#)", "#{", "#}"};
        // The mask keeps the index within the four marks.
        return kMarks[static_cast<const CEqw5NodeBracket *>(node)->type & 3];
    }
    case EqwKindPowerText: return "ptext{" + Utf8Of(static_cast<const CEqw5NodePowerText *>(node)->text) + "}";
    case EqwKindMatrix: {
        const auto *m = static_cast<const CEqw5NodeMatrix *>(node);
        // Zero rows marks a vector, named by its columns alone: vec3 against mat2x3.
        const std::string name = m->rows == 0 ? "vec" + std::to_string(m->columns)
                                              : "mat" + std::to_string(m->rows) + "x" + std::to_string(m->columns);
        return Slots(name.c_str(), node);
    }
    case EqwKindMatrixEditing: return "ctl";
    case EqwKindString: return Slots("str", node);
    case EqwKindQuote: return Slots("quote", node);
    case EqwKindBackQuote: return Slots("bquote", node);
    case EqwKindPower: return Slots("pow", node);
    case EqwKindWhere: return Slots("where", node);
    case EqwKindFraction: return Slots("frac", node);
    case EqwKindRoot: return Slots("root", node);
    case EqwKindIntegral: return Slots("int", node);
    case EqwKindSigma: return Slots("sum", node);
    case EqwKindDerivative: return Slots("der", node);
    case EqwKindAbs: return Slots("abs", node);
    case EqwKindPiecewise: return Slots("pw", node);
    case EqwKindLogb: return Slots("logb", node);
    case EqwKindLimit: return Slots("lim", node);
    case EqwKindUnit: return Slots("unit", node);
    case EqwKindContainer: return Slots("box", node);
    case EqwKindDocument: return Slots("doc", node);
    case EqwKindBitmap: return "pic";
    default: return "?" + std::to_string(node->GetKind());
    }
}

std::string ParsedShape(const char16_t *text)
{
    // The parsed tree is owned here and freed once its shape has been written.
    std::unique_ptr<CEqw5Node> root(ParseExpressionToNodes(text, 0));
    return Shape(root.get());
}

std::string LinearText(const CEqw5Node *node)
{
    TEqwString text;
    if (!EqwLinearText(node, text))
        return "<failed>";
    return Narrow(text.Text());
}

// Returns the first fault in document order, or an empty string when there is none. The walk
// enters nodes of every kind, so lines nested in fractions or matrix cells are checked too.
std::string LineFault(const CEqw5Node *node)
{
    if (!node)
        return "";
    if (node->GetKind() == EqwKindLine) {
        // A line must go run, node, run and so on, starting with a run.
        bool wantRun = true;
        for (const CEqw5Node *child = node->firstChild; child; child = child->next) {
            const bool run = child->GetKind() == EqwKindText;
            if (run != wantRun)
                return "line " + Shape(node) + " breaks the run/node order at " + Shape(child);
            wantRun = !run;
        }
        // Still wanting a run here means the last child was a structure, or that the line has no
        // children at all. Even an empty line needs one run.
        if (wantRun)
            return "line " + Shape(node) + " does not end with a run";
    }
    for (const CEqw5Node *child = node->firstChild; child; child = child->next) {
        const std::string fault = LineFault(child);
        if (!fault.empty())
            return fault;
    }
    return "";
}
