// Keys and pointer events of a tree: Backspace at node boundaries, list
// levels and joined paragraphs, negation, clearing, the scroll rule, a long
// press and drag that selects and a drag that scrolls.
#include "Tamsk/eqw/editing/eqw_cursor.h"
#include "Tamsk/eqw/editing/eqw_selection.h"
#include "Tamsk/ui/windows/event.h"
#include "tests/Tamsk/eqw/editing/eqw_edit_support.h"
#include "tests/Tamsk/eqw/editing/eqw_tree_shape.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace eqw_test;

constexpr int kShiftBackspace = 70, kNegate = 27, kShiftEsc = 55;

TEvent Key(int code)
{
    TEvent e;
    e.type = kEventKey;
    e.key = code;
    return e;
}

TEvent Pointer(TEventType type, int x, int y, int dx = 0, int dy = 0)
{
    TEvent e;
    e.type = type;
    e.x = static_cast<std::int16_t>(x);
    e.y = static_cast<std::int16_t>(y);
    e.a = static_cast<std::int16_t>(dx);
    e.b = static_cast<std::int16_t>(dy);
    return e;
}

// The keys go to the tree without a window: lay out on the test screen.
bool Press(CEqw5Tree &tree, int code)
{
    const bool handled = tree.KeyEvent(Key(code), nullptr);
    tree.Layout(&Screen());
    return handled;
}

std::u16string Where(const CEqw5Tree &tree)
{
    return RunText(tree.cursor.node) + u"@" + char16_t(u'0' + tree.cursor.offset);
}

TEST(EqwKeys, BackspaceAroundAFraction)
{
    struct Case {
        const char *name;
        const char16_t *text;
        const char16_t *run;  // where the cursor stands: its run, at offset 0
        int skip;
        const char *shape;
        const char16_t *cursor;
    } cases[] = {
        // Right after it: into the end of the denominator, nothing deleted.
        {"after", u"a+12/34", u"", 0, "a+frac{12}{34}", u"34@2"},
        // At the start of the denominator: the fraction dissolves, a sum
        // gets brackets.
        {"denominator", u"x+(a+b)/(c+d)", u"c+d", 0, "x+#(a+b#)#(c+d#)", u"c+d@0"},
        {"plain parts", u"x+a/b", u"b", 0, "x+ab", u"x+ab@3"},
        // At the start of the numerator: the whole fraction goes.
        {"numerator", u"x+12/34-y", u"12", 0, "x+-y", u"x+-y@2"},
    };
    for (const Case &c : cases) {
        auto tree = LaidOut(Expression(), c.text);
        CEqw5NodeText *at = RunWith(tree->root, c.run);
        ASSERT_NE(at, nullptr) << c.name << " " << Shape(tree->root);
        tree->cursor.Set(at, 0);
        EXPECT_TRUE(Press(*tree, kKeyBackspace)) << c.name;
        EXPECT_EQ(Shape(tree->root), c.shape) << c.name;
        EXPECT_EQ(Where(*tree), c.cursor) << c.name;
        EXPECT_EQ(LineFault(tree->root), "") << c.name;
    }
}

TEST(EqwKeys, BackspaceAndDeleteInText)
{
    auto tree = LaidOut(Expression(), u"abc");
    tree->cursor.Set(tree->cursor.node, 1);
    EXPECT_TRUE(Press(*tree, kKeyBackspace));
    EXPECT_EQ(Where(*tree), u"bc@0");
    EXPECT_FALSE(Press(*tree, kKeyBackspace));  // nothing before the start
    EXPECT_TRUE(Press(*tree, kShiftBackspace));
    EXPECT_EQ(Where(*tree), u"c@0");
    // A view-only tree deletes nothing.
    auto view = LaidOut(EqwDisplaySettings(), u"abc");
    EXPECT_FALSE(Press(*view, kKeyBackspace));
    EXPECT_EQ(TextOf(*view), u"abc");
}

TEST(EqwKeys, BackspaceInABulletedParagraphLowersItsLevelThenJoins)
{
    auto note = LaidOut(Note(), u"one\ntwo");
    auto *second = static_cast<CEqw5NodeParagraph *>(note->root->LastChild());
    second->listLevel = 2;
    note->cursor.Set(RunWith(note->root, u"two"), 0);
    const int levels[] = {1, 0};
    for (int level : levels) {
        EXPECT_TRUE(Press(*note, kKeyBackspace));
        EXPECT_EQ(second->listLevel, level);
        EXPECT_EQ(note->root->ChildCount(), 2);
    }
    EXPECT_TRUE(Press(*note, kKeyBackspace));
    EXPECT_EQ(note->root->ChildCount(), 1);
    EXPECT_EQ(TextOf(*note), u"onetwo");
    EXPECT_EQ(note->GetCursorOffset(), 3);
    // At the start of the note there is nothing to join.
    note->cursor.Set(RunWith(note->root, u"onetwo"), 0);
    EXPECT_FALSE(Press(*note, kKeyBackspace));
}

TEST(EqwKeys, NegationTogglesTheMinusSignBeforeTheNumber)
{
    struct Case {
        const char16_t *text;
        int cursor;
        const char16_t *after;
        int cursorAfter;
    } cases[] = {
        {u"12", 2, u"\u221212", 3},
        {u"\u221212", 3, u"12", 2},
        {u"\u2212\u03C0", 2, u"\u03C0", 1},
        {u"x+2.5", 5, u"x+\u22122.5", 6},
        {u"x", 1, u"x\u2212", 2},
    };
    for (const Case &c : cases) {
        auto tree = LaidOut(EqwEntryLineSettings(), c.text);
        tree->cursor.Set(tree->cursor.node, c.cursor);
        EXPECT_TRUE(Press(*tree, kNegate));
        EXPECT_EQ(TextOf(*tree), c.after);
        EXPECT_EQ(tree->cursor.offset, c.cursorAfter);
    }
}

TEST(EqwKeys, ClearingEscapeEnterAndOn)
{
    auto tree = LaidOut(Expression(), u"1+2");
    EXPECT_FALSE(Press(*tree, kKeyEnter));  // an expression takes no Enter
    tree->SelectAll();
    EXPECT_TRUE(Press(*tree, kKeyEsc));  // drops the selection first
    EXPECT_EQ(tree->selection, nullptr);
    EXPECT_EQ(TextOf(*tree), u"1+2");
    EXPECT_TRUE(Press(*tree, kKeyEsc));  // then clears
    EXPECT_TRUE(tree->IsEmpty());
    EXPECT_FALSE(Press(*tree, kKeyEsc));  // nothing left
    auto other = LaidOut(Expression(), u"x");
    EXPECT_TRUE(Press(*other, kShiftEsc));
    EXPECT_TRUE(other->IsEmpty());
    auto on = LaidOut(Expression(), u"x");
    EXPECT_TRUE(Press(*on, kKeyOn));
    EXPECT_TRUE(on->IsEmpty());
    // A note keeps its text on Esc and takes Enter as a new paragraph.
    auto note = LaidOut(Note(), u"ab");
    EXPECT_FALSE(Press(*note, kKeyEsc));
    EXPECT_TRUE(Press(*note, kKeyEnter));
    EXPECT_EQ(TextOf(*note), u"ab\n");
}

TEST(EqwKeys, ArrowsMoveAndAtTheEndsAreNotHandled)
{
    auto tree = LaidOut(Expression(), u"ab");
    EXPECT_FALSE(Press(*tree, kKeyRight));
    EXPECT_TRUE(Press(*tree, kKeyLeft));
    EXPECT_EQ(tree->cursor.offset, 1);
    tree->cursor.Set(tree->cursor.node, 0);
    EXPECT_FALSE(Press(*tree, kKeyLeft));
    // After a drag has scrolled, the same key is taken and the view goes
    // back to the cursor.
    tree->pointerState = 5;
    EXPECT_TRUE(Press(*tree, kKeyLeft));
    EXPECT_EQ(tree->pointerState, 0);
}

TEST(EqwScroll, ContentSmallerThanTheViewIsPlacedByTheAlignment)
{
    struct Case {
        int alignment;
        bool editable;
        int expected(int view, int content) const
        {
            switch (alignment & 3) {
            case 3: return (view - content) / 2;
            case 2: return view - content - (editable ? 1 : 0);
            default: return 0;
            }
        }
    } cases[] = {{3, true}, {2, true}, {2, false}, {0, true}, {1, false}};
    for (const Case &c : cases) {
        TEqwTreeSettings s = c.editable ? Expression() : EqwDisplaySettings();
        s.alignment = c.alignment;
        auto tree = LaidOut(s, u"12+3");
        tree->SetViewSize(200, 100);
        tree->Layout(&Screen());
        EXPECT_EQ(tree->GetRootX(), c.expected(200, tree->GetWidth())) << c.alignment << c.editable;
    }
    // Vertical centring and bottom placement.
    TEqwTreeSettings s = Expression();
    s.alignment = 12;
    auto tree = LaidOut(s, u"1");
    tree->SetViewSize(50, 100);
    tree->Layout(&Screen());
    EXPECT_EQ(tree->GetRootY(), (100 - tree->GetHeight()) / 2);
    // Wider than the view: the cursor is kept in it.
    auto wide = LaidOut(Expression(), u"1234567890123456789012345678901234567890");
    wide->SetViewSize(60, 40);
    wide->Layout(&Screen());
    EXPECT_LE(wide->GetCursorX() + 1, 60);
    EXPECT_GE(wide->GetCursorX(), 0);
    wide->cursor.Set(wide->cursor.node, 0);
    wide->Layout(&Screen());
    EXPECT_EQ(wide->GetRootX(), 0);
}

TEST(EqwPointer, LongPressAndDragSelectsADragAloneScrolls)
{
    auto tree = LaidOut(Expression(), u"abcdefghij");
    CEqw5NodeText *t = tree->cursor.node;
    const int y = t->baseline;
    const int x2 = EqwCaretX(t, 2), x7 = EqwCaretX(t, 7);
    // Press, long press, drag: a selection from the press to the pointer.
    EXPECT_TRUE(tree->MouseEvent(Pointer(kEventFingerDown, x2, y), nullptr));
    EXPECT_EQ(tree->cursor.offset, 2);
    tree->MouseEvent(Pointer(kEventLongPress, x2, y), nullptr);
    EXPECT_TRUE(tree->MouseEvent(Pointer(kEventDrag, x7 - x2, 0, x7 - x2, 0), nullptr));
    EXPECT_EQ(tree->cursor.offset, 7);
    ASSERT_FALSE(tree->IsSelectionEmpty());
    EXPECT_EQ(tree->selection->anchor.offset, 2);
    EXPECT_EQ(tree->selection->end.offset, 7);
    EXPECT_TRUE(tree->MouseEvent(Pointer(kEventFingerUp, 0, 0), nullptr));
    EXPECT_EQ(tree->pointerState, 0);
    // A drag without the long press scrolls and leaves the cursor where it
    // was before the press.
    tree->ClearSelection();
    tree->cursor.Set(t, 9);
    tree->SetViewSize(30, 40);
    tree->Layout(&Screen());
    const int rootX = tree->GetRootX();
    tree->MouseEvent(Pointer(kEventFingerDown, rootX + x2, y), nullptr);
    EXPECT_TRUE(tree->MouseEvent(Pointer(kEventDrag, 5, 0, 5, 0), nullptr));
    EXPECT_EQ(tree->cursor.offset, 9);
    EXPECT_EQ(tree->selection, nullptr);
    EXPECT_EQ(tree->pointerState, 2);
    EXPECT_TRUE(tree->MouseEvent(Pointer(kEventFingerUp, 0, 0), nullptr));
    EXPECT_EQ(tree->pointerState, 5);
    // A tap places the cursor.
    tree->pointerState = 0;
    tree->Layout(&Screen());
    tree->MouseEvent(Pointer(kEventTap, tree->GetRootX() + x2, y), nullptr);
    EXPECT_EQ(tree->cursor.offset, 2);
}

} // namespace
