// Test helpers for editing equation-writer trees: two-dimensional and note
// trees laid out on a screen-sized bitmap, their text, their runs in
// document order and the first node of a kind.
#pragma once

#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/ui/drawing/bitmap.h"

#include <memory>
#include <string>
#include <vector>

namespace eqw_test {

inline TEqwTreeSettings Expression()
{
    TEqwTreeSettings s = EqwEditingWindowSettings();
    s.entryMode = 0;
    s.fontSize = 3;
    return s;
}

inline TEqwTreeSettings Note(int mode = 2)
{
    TEqwTreeSettings s = EqwEditingWindowSettings();
    s.mode = mode;
    s.entryMode = 1;
    s.fontSize = 3;
    return s;
}

inline std::u16string TextOf(const CEqw5Tree &tree)
{
    char16_t *text = tree.GetText();
    std::u16string out = text ? text : u"";
    delete[] text;
    return out;
}

inline std::u16string RunText(const CEqw5NodeText *t) { return std::u16string(t->text.Text(), t->text.length); }

// Every node of a subtree in document order.
inline std::vector<CEqw5Node *> Nodes(CEqw5Node *root)
{
    std::vector<CEqw5Node *> out, stack;
    if (root)
        stack.push_back(root);
    while (!stack.empty()) {
        CEqw5Node *n = stack.back();
        stack.pop_back();
        out.push_back(n);
        for (CEqw5Node *c = n->LastChild(); c; c = c->prev)
            stack.push_back(c);
    }
    return out;
}

inline std::vector<CEqw5NodeText *> Runs(CEqw5Node *root)
{
    std::vector<CEqw5NodeText *> out;
    for (CEqw5Node *n : Nodes(root))
        if (n->IsTextClass())
            out.push_back(static_cast<CEqw5NodeText *>(n));
    return out;
}

inline CEqw5Node *FirstOfKind(CEqw5Node *root, TEqwKind kind, int skip = 0)
{
    for (CEqw5Node *n : Nodes(root))
        if (n->GetKind() == kind && skip-- == 0)
            return n;
    return nullptr;
}

// The run whose text is text (the first such).
inline CEqw5NodeText *RunWith(CEqw5Node *root, const std::u16string &text)
{
    for (CEqw5NodeText *t : Runs(root))
        if (RunText(t) == text)
            return t;
    return nullptr;
}

// A bitmap to lay trees out on.
inline Cbitmap &Screen()
{
    static Cbitmap screen(320, 240);
    return screen;
}

// A tree of the text laid out on the test screen.
inline std::unique_ptr<CEqw5Tree> LaidOut(const TEqwTreeSettings &settings, const char16_t *text)
{
    auto tree = std::make_unique<CEqw5Tree>(settings, text);
    tree->Layout(&Screen());
    return tree;
}

} // namespace eqw_test
