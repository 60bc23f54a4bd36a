// Long runs of keys, selections and deletions chosen by a fixed
// pseudo-random sequence: whatever the order, the cursor stays in a run of
// the tree, the selection's ends stay in their texts, lines keep runs
// between their structures and the tree lays out and writes its text.
#include "Tamsk/eqw/editing/eqw_cursor.h"
#include "Tamsk/eqw/editing/eqw_selection.h"
#include "Tamsk/ui/windows/event.h"
#include "tests/Tamsk/eqw/editing/eqw_edit_support.h"
#include "tests/Tamsk/eqw/editing/eqw_tree_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>

namespace {

using namespace eqw_test;

// Fifteen entries, matching the choice < 15 test in Stress, which uses the choice itself as the
// index. A key added here needs that bound and the choices after it moved up too.
constexpr int kKeys[] = {kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeyBackspace, 70, 27, 58, 59, 53, 63,
                         109,      110,       104,    114};

bool InTree(CEqw5Tree &tree, const TEqwPosition &p)
{
    if (!p.node)
        return false;
    // The nodes are gathered afresh and p.node is first compared only as a pointer. The && reads
    // its text length only once it has been found, so a position left on a deleted node gives
    // false instead of a read of freed memory. An offset equal to the length is accepted, being
    // the place after the last character.
    const std::vector<CEqw5Node *> nodes = Nodes(tree.root);
    return std::find(nodes.begin(), nodes.end(), p.node) != nodes.end() && p.offset >= 0 &&
           p.offset <= p.node->text.length;
}

void Stress(const TEqwTreeSettings &settings, const char16_t *text, std::uint32_t seed, bool lineRules)
{
    CEqw5Tree tree(settings, text);
    tree.SetViewSize(120, 60);
    tree.Layout(&Screen());
    // The standard fixes the output of mt19937, so the seed and step printed by a failing
    // assertion are enough to replay the same run.
    std::mt19937 random(seed);
    for (int step = 0; step < 400; ++step) {
        // Of the 22 values, 0 to 14 press a key, 15 to 18 work on the selection or insert text, 19
        // falls through to the last branch and applies a style, and 20 and 21 send a pointer
        // event.
        const int choice = static_cast<int>(random() % 22);
        if (choice < 15) {
            TEvent key;
            key.type = kEventKey;
            key.key = kKeys[choice];
            tree.KeyEvent(key, nullptr);
        } else if (choice == 15) {
            tree.SetSelectionAnchor();
        } else if (choice == 16) {
            tree.ExtendSelection();
        } else if (choice == 17) {
            tree.DeleteSelection();
        } else if (choice == 18) {
            tree.InsertPlainText(u"7", 1);
        } else if (choice >= 20) {
            // A pointer event of a press, a long press, a drag, a release or a tap.
            static constexpr TEventType kTypes[] = {kEventFingerDown, kEventLongPress, kEventDrag, kEventFingerUp,
                                                    kEventTap};
            TEvent pointer;
            pointer.type = kTypes[random() % 5];
            // x runs from -20 to 139 and y from -10 to 69 against a view of 120 by 60, so some
            // events land outside on each side. The remainder is cast to int before the
            // subtraction, which would otherwise wrap in unsigned arithmetic.
            pointer.x = static_cast<std::int16_t>(static_cast<int>(random() % 160) - 20);
            pointer.y = static_cast<std::int16_t>(static_cast<int>(random() % 80) - 10);
            pointer.a = static_cast<std::int16_t>(static_cast<int>(random() % 60) - 30);
            pointer.b = static_cast<std::int16_t>(static_cast<int>(random() % 40) - 20);
            tree.MouseEvent(pointer, nullptr);
        } else {
            TEqwFormat bold = EqwDefaultNoteFormat();
            bold.style |= 1u << 10;
            tree.ApplyStyle(bold, random() % 2 ? std::uint32_t{EqwStateBold} : std::uint32_t{0x400});
        }
        // Layout runs after each step, before the checks, so the next pointer event meets
        // positions that belong to the edited tree.
        tree.Layout(&Screen());
        ASSERT_TRUE(InTree(tree, tree.cursor)) << seed << " step " << step;
        if (tree.selection) {
            ASSERT_TRUE(InTree(tree, tree.selection->anchor)) << seed << " step " << step;
            ASSERT_TRUE(InTree(tree, tree.selection->end)) << seed << " step " << step;
        }
        if (lineRules) {
            ASSERT_EQ(LineFault(tree.root), "") << seed << " step " << step;
        }
        ASSERT_GE(tree.GetCursorOffset(), -1);
        char16_t *written = tree.GetText();
        ASSERT_NE(written, nullptr);
        // The caller owns the array from GetText and releases it with delete[].
        delete[] written;
    }
}

TEST(EqwEditStress, ExpressionsStayWhole)
{
    const char16_t *texts[] = {u"a+12/(3+4)-√(x)", u"[[1,2],[3,4]]*∫(x^2,x,0,1)", u"Σ(k,k,1,n)+limit(1/x,x,0)",
                               u"PIECEWISE(x<0,-x,x)+logb(8,2)", u"(a+b)^2!+ABS(y)"};
    // The seed carries on across texts, so the twenty runs use 1 to 20 and no two share a
    // sequence. The notes start at 100, clear of these.
    std::uint32_t seed = 1;
    for (const char16_t *text : texts)
        for (int round = 0; round < 4; ++round)
            Stress(Expression(), text, seed++, true);
}

TEST(EqwEditStress, NotesStayWhole)
{
    for (std::uint32_t seed = 100; seed < 112; ++seed)
        Stress(Note(), u"one two three\nfour five\n\nsix seven eight nine", seed, false);
}

} // namespace
