// The tree control: node structure and check states, selection by keys
// and taps, scrolling into view, and the picture of a tree with check boxes.
#include "Tamsk/ui/lists/tree_control.h"

#include "Tamsk/ui/text/fonts.h"
#include "tests/Tamsk/ui/screen_hash.h"
#include "tests/Tamsk/ui/standard_windows_fixture.h"
#include "tests/Tamsk/ui/ui_test_support.h"
#include "tests/support/utf16_text.h"

#include <string>
#include <vector>

namespace {

// Screens as first looked at.
constexpr std::uint64_t kGoldenTree = 0xb2d2bf9dea3cf378ull;

// Static because RecordAction is a free function with no fixture to reach. SetUp empties the list,
// so a test sees only its own actions.
struct TActions {
    static inline std::vector<std::pair<int, int>> seen;   // (node value, code)
};

void RecordAction(CTreeControl *, TTreeNode *node, int code)
{
    TActions::seen.push_back({node->value, code});
}

// Name("Item ", 202) gives "Item 202". Callers pass c_str() of the temporary, which dies at the
// end of the statement, so a node has to keep its own copy of the text.
std::u16string Name(const char *prefix, int i)
{
    return Latin1ToUtf16(prefix + std::to_string(i));
}

// Holds at most one control, as a raw pointer. A test that deletes the control itself must set the
// pointer to null, or TearDown deletes it a second time.
class TreeControlTest : public StandardWindowsTest {
protected:
    void SetUp() override
    {
        StandardWindowsTest::SetUp();
        TActions::seen.clear();
    }
    void TearDown() override
    {
        // The control was created on the view, so it goes before the base fixture takes its
        // windows down. Deleting null is harmless for tests that opened none.
        delete control;
        control = nullptr;
        StandardWindowsTest::TearDown();
    }
    // root (value 0) > topics 1..n (value i), each with children i*100+1..i*100+3.
    TTreeNode *Build(int topics, int check)
    {
        // A check of -1 gives nodes without a box; 0 gives boxes that start clear.
        auto *root = new TTreeNode(u"Root", nullptr, 0, check);
        for (int i = 1; i <= topics; ++i) {
            auto *topic = new TTreeNode(Name("Topic ", i).c_str(), root, i, check);
            // The constructor links a node below the parent it is given, after the earlier
            // children, so no pointer to the items is kept here.
            for (int j = 1; j <= 3; ++j)
                new TTreeNode(Name("Item ", i * 100 + j).c_str(), topic, i * 100 + j, check);
        }
        return root;
    }
    CTreeControl *Open(TTreeNode *root, bool showRoot)
    {
        // Tests that open a control leave the tree to it and do not delete the root; tests that
        // only build nodes delete the root themselves.
        control = new CTreeControl(view.get(), u"Help Topics", RecordAction, root, showRoot);
        return control;
    }
    // The values used in these trees are never negative, so -1 can only mean that no node is
    // current.
    int CurrentValue() const { return control->Current() ? control->Current()->value : -1; }
    // A tap on the row of a node, at an x inside that row.
    void TapRow(const TTreeNode *node, int tx)
    {
        // Selecting, collapsing or scrolling changes which node sits in which row, so the rows are
        // laid out again before they are looked up.
        control->LayoutRows();
        int row = control->RowOf(node);
        // A failed assertion here leaves only this helper; the calling test goes on without the
        // tap.
        ASSERT_GE(row, 0);
        Tap(control, tx, control->RowAt(row).y + control->RowHeight() / 2);
    }

    CTreeControl *control = nullptr;
};

TEST_F(TreeControlTest, NodesKeepTheirTextValueDepthAndOrder)
{
    TTreeNode *root = Build(3, -1);
    // One character too many: 40 are given and 39 are kept.
    auto *longNode = new TTreeNode(std::u16string(40, u'x').c_str(), root, 77, -1);
    EXPECT_EQ(std::u16string(longNode->text), std::u16string(39, u'x'));
    EXPECT_EQ(longNode->depth, 1);
    EXPECT_TRUE(longNode->Collapsed());
    TTreeNode *item = root->FindByValue(202);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::u16string(item->text), u"Item 202");
    EXPECT_EQ(item->depth, 2);
    EXPECT_EQ(root->FindByValue(999), nullptr);
    // Contains is strict: it holds for descendants at any depth, here two levels down, but not for
    // the node itself.
    EXPECT_TRUE(root->Contains(item));
    EXPECT_FALSE(item->Contains(root));
    EXPECT_FALSE(item->Contains(item));

    struct TCase {
        int a, b;
        bool precedes;
    };
    // The order is that of a fully expanded tree read from top to bottom: a parent comes before
    // its descendants, 203 comes before topic 3, and no node precedes itself.
    const TCase cases[] = {{0, 202, true}, {202, 0, false}, {1, 202, true}, {203, 3, true},
                           {3, 203, false}, {201, 202, true}, {202, 202, false}, {103, 2, true}};
    for (const TCase &c : cases)
        EXPECT_EQ(root->FindByValue(c.a)->Precedes(root->FindByValue(c.b)), c.precedes)
            << c.a << " before " << c.b;

    // The cast picks the constructor that takes a string id instead of a text. The check argument
    // 1 only asks for a box; the state still starts as clear.
    auto *titled = new TTreeNode(std::uint32_t(kStringHelpTopics), root, 5, 1);
    EXPECT_EQ(std::u16string(titled->text), u"Help Topics");
    EXPECT_TRUE(titled->HasCheck());
    EXPECT_EQ(titled->CheckState(), kTreeCheckClear);

    TTreeNode *topic = root->FindByValue(2);
    // Unlink joins topics 1 and 3 to each other and has to come before the delete. The items of
    // topic 2 leave with it, which is why 202 is no longer found.
    topic->Unlink();
    delete topic;
    EXPECT_EQ(root->FindByValue(202), nullptr);
    EXPECT_EQ(root->FindByValue(1)->nextSibling, root->FindByValue(3));
    EXPECT_EQ(root->FindByValue(3)->previousSibling, root->FindByValue(1));
    delete root;
}

TEST_F(TreeControlTest, DeepTreesAreDeletedWithoutRecursion)
{
    // A single chain of 200000 nodes: a delete that called itself for each level would need as
    // many stack frames.
    auto *root = new TTreeNode(u"0", nullptr, 0, 1);
    TTreeNode *leaf = root;
    // The mask keeps values within 0 to 32767; node 40000, for example, gets 7232.
    for (int i = 1; i < 200000; ++i)
        leaf = new TTreeNode(u"n", leaf, i & 0x7FFF, 1);
    EXPECT_EQ(leaf->depth, 255) << "the depth byte saturates";
    leaf->SetCheck(1);
    EXPECT_EQ(root->CheckState(), kTreeCheckSet) << "an only child's state climbs to the root";
    delete root;
}

TEST_F(TreeControlTest, CheckStatesSpreadDownAndUp)
{
    TTreeNode *root = Build(2, 0);
    TTreeNode *topic = root->FindByValue(1);
    // A child without a box, with a boxed child of its own: SetCheck on the topic must stop at the
    // first and so never reach the second.
    auto *plain = new TTreeNode(u"no box", topic, 50, -1);
    auto *underPlain = new TTreeNode(u"below", plain, 51, 0);
    topic->SetCheck(1);
    for (int v : {1, 101, 102, 103})
        EXPECT_EQ(root->FindByValue(v)->CheckState(), kTreeCheckSet) << v;
    EXPECT_EQ(underPlain->CheckState(), kTreeCheckClear) << "a node without a box stops the spread";
    EXPECT_EQ(root->CheckState(), kTreeCheckMixed) << "topic 2 is still clear";

    // -1 toggles: 102 was set and becomes clear. Its topic turns mixed because 101 and 103 are
    // still set.
    root->FindByValue(102)->SetCheck(-1);
    EXPECT_EQ(root->FindByValue(102)->CheckState(), kTreeCheckClear);
    EXPECT_EQ(topic->CheckState(), kTreeCheckMixed);
    topic->SetCheck(-1);   // mixed toggles to set
    EXPECT_EQ(topic->CheckState(), kTreeCheckSet);
    EXPECT_EQ(root->FindByValue(102)->CheckState(), kTreeCheckSet);

    root->FindByValue(2)->SetCheck(1);
    EXPECT_EQ(root->CheckState(), kTreeCheckSet);
    // A stop hook ends the walk up before the root changes.
    root->FindByValue(201)->SetCheck(0, [](TTreeNode *p) { return p->value == 0; });
    // The hook is true only for the root, whose value is 0. Topic 2 is still updated, to mixed
    // since 202 and 203 are set, while the root keeps its earlier state.
    EXPECT_EQ(root->FindByValue(2)->CheckState(), kTreeCheckMixed);
    EXPECT_EQ(root->CheckState(), kTreeCheckSet);
    delete root;
}

TEST_F(TreeControlTest, HiddenRootIsNeverSelected)
{
    Open(Build(3, -1), false);
    EXPECT_EQ(CurrentValue(), 1);
    EXPECT_EQ(control->FirstVisible()->value, 1);
    Key(kKeyDown);
    EXPECT_EQ(CurrentValue(), 2);
    Key(53);
    EXPECT_EQ(CurrentValue(), 1) << "shifted Up: the root's first child";
    Key(kKeyUp);
    EXPECT_EQ(CurrentValue(), 1) << "Up stays";
    Key(kKeyLeft);
    EXPECT_EQ(CurrentValue(), 1) << "Left does not reach the hidden root";
    EXPECT_FALSE(control->Select(control->Root()));
    EXPECT_FALSE(control->Select(nullptr));
    // Lives on the stack and is never linked into the tree, so the control does not own it. Select
    // refuses it, like null and the hidden root, and leaves the selection alone.
    TTreeNode stranger(u"elsewhere", nullptr, 9, -1);
    EXPECT_FALSE(control->Select(&stranger));
    EXPECT_EQ(CurrentValue(), 1);
}

TEST_F(TreeControlTest, KeysMoveExpandAndCollapse)
{
    Open(Build(3, -1), true);
    struct TStep {
        int key;
        int current;
        bool rootExpanded;
    };
    // The steps build on each other: each starts from the selection and the expanded nodes the one
    // before left. Right expands without moving. Left collapses an expanded node, but on a leaf
    // goes to its parent. 63 jumps to the last visible node and 53 to the first.
    const TStep steps[] = {
        {kKeyDown, 0, false},     // nothing visible after a collapsed root
        {kKeyRight, 0, true},     {kKeyDown, 1, true},    {kKeyRight, 1, true},
        {kKeyDown, 101, true},    {kKeyDown, 102, true},  {kKeyLeft, 1, true},   // a leaf: to its parent
        {kKeyLeft, 1, true},      // expanded: collapses it
        {kKeyDown, 2, true},      {63, 3, true},          {kKeyUp, 2, true},
        {53, 0, true},            {kKeyLeft, 0, false},
    };
    for (const TStep &s : steps) {
        Key(s.key);
        EXPECT_EQ(CurrentValue(), s.current) << "key " << s.key;
        EXPECT_EQ(!control->Root()->Collapsed(), s.rootExpanded) << "key " << s.key;
    }
    EXPECT_TRUE(control->Root()->FindByValue(1)->Collapsed());
    Key(kKeyEnter);
    // A count of one also shows that none of the moves above reported an action.
    ASSERT_EQ(TActions::seen.size(), 1u);
    EXPECT_EQ(TActions::seen[0], std::make_pair(0, 0));
    Key(kKeyShift + 51 * 0);   // an unhandled key changes nothing
    EXPECT_EQ(CurrentValue(), 0);
}

TEST_F(TreeControlTest, TapsSelectActivateCheckAndCollapse)
{
    Open(Build(3, 0), true);
    // Selecting 202 expands its ancestors, which gives its sibling 201 a row to tap.
    control->Select(control->Root()->FindByValue(202));
    TTreeNode *topic = control->Root()->FindByValue(2);
    int h = control->RowHeight();
    // An x of 200 lies outside the check-box cell, so the tap counts for the row itself.
    TapRow(control->Root()->FindByValue(201), 200);
    EXPECT_EQ(CurrentValue(), 201) << "a tap selects";
    EXPECT_TRUE(TActions::seen.empty());
    TapRow(control->Root()->FindByValue(201), 200);
    ASSERT_EQ(TActions::seen.size(), 1u);
    EXPECT_EQ(TActions::seen.back(), std::make_pair(201, 0)) << "a tap on the current node activates";
    // Cells are one row height wide. An item of depth 2 has its expand cell at 2 * h and its check
    // box at 3 * h, so this x is 2 pixels inside the box cell.
    TapRow(control->Root()->FindByValue(201), 3 * h + 2);
    EXPECT_EQ(TActions::seen.back(), std::make_pair(201, 1)) << "the check-box cell";
    EXPECT_EQ(CurrentValue(), 201);

    // The middle of the expand cell, which starts at depth * h: for this topic of depth 1 that is
    // one and a half row heights from the left.
    TapRow(topic, topic->depth * h + h / 2);
    EXPECT_TRUE(topic->Collapsed());
    EXPECT_EQ(CurrentValue(), 2) << "collapsing an ancestor moves the selection to it";
    TapRow(topic, topic->depth * h + h / 2);
    EXPECT_FALSE(topic->Collapsed());
    EXPECT_EQ(CurrentValue(), 2);
    TapRow(control->Root()->FindByValue(1), control->Root()->FindByValue(1)->depth * h + 1);
    EXPECT_FALSE(control->Root()->FindByValue(1)->Collapsed());
    EXPECT_EQ(CurrentValue(), 2) << "expanding moves nothing";
}

TEST_F(TreeControlTest, SelectingADeepNodeShowsItAsTheLastRow)
{
    auto *root = Build(20, -1);
    // Item 3 of topic 18, at depth 2. The loop hangs each new node below the last, so the node to
    // select ends at depth 7.
    TTreeNode *deep = root->FindByValue(1803);
    for (int i = 0; i < 5; ++i)
        deep = new TTreeNode(Name("Deeper ", i).c_str(), deep, 5000 + i, -1);
    Open(root, false);
    ASSERT_TRUE(control->Select(deep));
    for (TTreeNode *a = deep->parent; a; a = a->parent)
        EXPECT_FALSE(a->Collapsed());
    int row = control->RowOf(deep);
    ASSERT_GE(row, 0);
    EXPECT_EQ(control->RowAt(row).y + control->RowHeight(), control->height);
    // The offset is how far the first row is pushed above the top edge, always less than a whole
    // row. With a height of 100 and rows of 14, eight rows take 112 and the offset is -12.
    EXPECT_LE(control->Offset(), 0);
    EXPECT_GT(control->Offset(), -control->RowHeight());

    // Back up to the first node: it becomes the first row with offset 0.
    Key(53);
    EXPECT_EQ(CurrentValue(), 1);
    EXPECT_EQ(control->FirstVisible()->value, 1);
    EXPECT_EQ(control->Offset(), 0);
    // Shifted Down goes to the last visible node, shown at the bottom.
    Key(63);
    // Topic 20 was never expanded, so it is itself the last visible node.
    EXPECT_EQ(CurrentValue(), 20);
    row = control->RowOf(control->Current());
    EXPECT_EQ(control->RowAt(row).y + control->RowHeight(), control->height);
}

TEST_F(TreeControlTest, PagesAndDragsKeepTheRowsInRange)
{
    Open(Build(30, -1), false);
    int h = control->RowHeight();
    // The distance of a page in rows. All topics are collapsed and numbered in order, so moving by
    // this many rows raises the value by the same number.
    int page = (control->height - 20) / h;
    Key(114);   // alpha Down: to the last row first
    int lastRow = -1;
    // Entries with a negative y are passed over; the highest index left is the last row on screen.
    for (int i = 0; i < control->RowCount(); ++i)
        if (control->RowAt(i).y >= 0)
            lastRow = i;
    EXPECT_EQ(control->Current(), control->RowAt(lastRow).node);
    int before = CurrentValue();
    Key(114);
    EXPECT_EQ(CurrentValue(), before + page);
    Key(104);   // alpha Up: to the first visible node first
    EXPECT_EQ(control->Current(), control->FirstVisible());

    // Dragging up scrolls; dragging past either end stops there.
    Key(53);
    // The event goes straight to OnPointer, without the touch code. Its y is the distance moved,
    // not a position.
    TEvent drag;
    drag.type = kEventDrag;
    drag.y = std::int16_t(-(2 * h + 3));
    EXPECT_TRUE(control->OnPointer(&drag, false));
    // Two whole rows and 3 pixels have gone past the top: node 3 comes first, pushed up by 3.
    EXPECT_EQ(control->FirstVisible()->value, 3);
    EXPECT_EQ(control->Offset(), -3);
    drag.y = 500;
    EXPECT_TRUE(control->OnPointer(&drag, false));
    EXPECT_EQ(control->FirstVisible()->value, 1);
    EXPECT_EQ(control->Offset(), 0);
    EXPECT_FALSE(control->OnPointer(&drag, false)) << "already at the top";
    drag.y = -5000;
    EXPECT_TRUE(control->OnPointer(&drag, false));
    control->LayoutRows();
    int last = -1;
    for (int i = 0; i < control->RowCount(); ++i)
        if (control->RowAt(i).y >= 0)
            last = i;
    EXPECT_EQ(control->RowAt(last).node->value, 30);
    EXPECT_EQ(control->RowAt(last).y + h, control->height) << "the end sits on the bottom";
}

TEST_F(TreeControlTest, TreeWithCheckBoxesPng)
{
    auto *root = new TTreeNode(u"Exam Mode Configuration", nullptr, 0, 0);
    const char16_t *features[] = {u"Apps", u"CAS", u"Plots", u"Help"};
    for (int i = 0; i < 4; ++i) {
        auto *feature = new TTreeNode(features[i], root, i + 1, 0);
        for (int j = 1; j <= 2; ++j)
            new TTreeNode(Name("Option ", (i + 1) * 10 + j).c_str(), feature, (i + 1) * 10 + j, 0);
    }
    Open(root, false);
    // Static so that the hook, a lambda without captures, can reach them. The count is set again
    // below because statics outlive one run of the test.
    static int hookCalls = 0, hookTextX = -1;
    hookCalls = 0;
    control->rowHook = [](CTreeControl *, TTreeNode *node, int, int, int, int textX, int, int) {
        ++hookCalls;
        if (node->value == 3)
            hookTextX = textX;
    };
    // Expands "CAS" alone, which leaves six rows: the four features and its two options.
    control->Select(root->FindByValue(22));
    root->FindByValue(21)->SetCheck(1);
    root->FindByValue(3)->SetCheck(1);
    control->Select(root->FindByValue(3));
    EXPECT_EQ(root->FindByValue(2)->CheckState(), kTreeCheckMixed);
    SavePng("std_tree_control.png");
    // Compares the whole screen through one number. On a mismatch the new value is printed in hex,
    // the form in which the constant is written.
    EXPECT_EQ(ScreenFingerprint(*desktop), kGoldenTree) << std::hex << ScreenFingerprint(*desktop);

    // The mixed mark of "CAS" is drawn in grey, the set mark of "Plots" in the text colour.
    int h = control->RowHeight();
    // Counts pixels of one colour inside the box cell, leaving out its outermost pixels: 1 above
    // and below, 2 at each side.
    auto markPixels = [&](int value, std::uint16_t colour) {
        int row = control->RowOf(root->FindByValue(value));
        const CTreeControl::TRow &r = control->RowAt(row);
        int count = 0;
        for (int j = r.y + 1; j < r.y + h - 1; ++j)
            for (int i = r.checkX + 2; i < r.checkX + h - 2; ++i)
                count += desktop->Row(j)[i] == colour;
        return count;
    };
    EXPECT_GT(markPixels(2, ThemeColour(kThemeGrey)), 3);
    // The clear box of "Apps" is the baseline, since a box may hold text-coloured pixels even
    // without a mark.
    EXPECT_GT(markPixels(3, ThemeColour(kThemeText)), markPixels(1, ThemeColour(kThemeText)));
    // At depth 1 the expand cell starts at h and the check box at 2 * h, so the text follows at 3
    // * h. The hidden root does not shift the columns.
    EXPECT_EQ(control->RowAt(control->RowOf(root->FindByValue(3))).textX, 3 * h);
    EXPECT_EQ(hookCalls, 2 * 6) << "before and after each of the six rows";
    EXPECT_EQ(hookTextX, 3 * h);

    TTextBuffer copied;
    EXPECT_TRUE(control->Copy(copied));
    EXPECT_EQ(std::u16string(copied.text), u"Plots");
}

TEST_F(TreeControlTest, DeletionGivesTheFocusBack)
{
    Open(Build(2, -1), true);
    // The control takes the focus when it is created, without a call to SetFocus.
    EXPECT_EQ(Focus(), control);
    delete control;
    control = nullptr;
    EXPECT_EQ(Focus(), view.get());
}

} // namespace
