// Settings and formatting through the edit state: what a note reports at
// its cursor, what applying a state changes, and a mode change that
// replaces the content.
#include "Tamsk/eqw/tree/eqw_tree.h"

#include <gtest/gtest.h>

namespace {

// Moves settings and formatting into a tree and reads them back. NoteState fills a complete state,
// SetDocumentText loads it together with the text, and GetEditState reports what holds at the
// cursor. ApplyEditState and ApplySettings take a full set of values plus a mask, and the mask
// decides which of them count.
TEqwEditState NoteState()
{
    TEqwEditState state;
    state.settings = EqwEditingWindowSettings();
    state.settings.mode = 2;
    state.wrapWidth = 150;
    state.listLevel = 2;
    state.paragraphAlignment = 1;
    state.format = EqwDefaultNoteFormat();
    state.mask = 0x7ffff;
    return state;
}

TEST(EqwEditState, DocumentTextTakesTheStateAndReportsItBack)
{
    const TEqwEditState state = NoteState();
    CEqw5Tree tree(state.settings, nullptr);
    tree.SetDocumentText(state, u"one two");
    const TEqwEditState got = tree.GetEditState();
    EXPECT_EQ(got.wrapWidth, 150);
    EXPECT_EQ(got.listLevel, 2);
    EXPECT_EQ(got.paragraphAlignment, 1);
    EXPECT_EQ(got.format.style, 0x1fe001ffu);
    EXPECT_EQ(got.mask & 0x3ff, 0x3ffu);
    tree.SetEditable(false);
    // Compared whole, unlike the check above, which looks at the low ten bits only: bits 8 and 9
    // must be gone once the tree is not editable.
    EXPECT_EQ(tree.GetEditState().mask, 0xffu);
}

TEST(EqwEditState, ApplyingChangesOnlyWhatTheMaskNames)
{
    const TEqwEditState state = NoteState();
    CEqw5Tree tree(state.settings, nullptr);
    tree.SetDocumentText(state, u"word");
    TEqwEditState change = tree.GetEditState();
    // Sets two style bits although the mask below names only bold, to show that the mask picks
    // single bits within the style word.
    change.format.style |= 1u << 10 | 1u << 11;
    change.format.script = 1;
    change.listLevel = 3;
    change.wrapWidth = 99;
    tree.ApplyEditState(change, EqwStateBold | EqwStateScript);
    const TEqwEditState got = tree.GetEditState();
    EXPECT_TRUE(got.format.style & (1u << 10));
    EXPECT_FALSE(got.format.style & (1u << 11));
    EXPECT_EQ(got.format.script, 1);
    EXPECT_EQ(got.listLevel, 2);
    EXPECT_EQ(got.wrapWidth, 150);
    // The same change is applied again, still holding 3 and 99, so only the mask differs from the
    // first call.
    tree.ApplyEditState(change, EqwStateListLevel | EqwStateWrapWidth);
    EXPECT_EQ(tree.GetEditState().listLevel, 3);
    EXPECT_EQ(tree.GetEditState().wrapWidth, 99);
}

TEST(EqwEditState, ModeChangeReplacesTheContent)
{
    TEqwTreeSettings s = EqwEditingWindowSettings();
    s.entryMode = 0;
    CEqw5Tree tree(s, u"1/2");
    TEqwTreeSettings note = s;
    note.mode = 2;
    tree.ApplySettings(note, EqwStateMode);
    EXPECT_EQ(tree.root->GetKind(), EqwKindDocument);
    EXPECT_TRUE(tree.IsEmpty());
    tree.ApplySettings(s, EqwStateMode);
    EXPECT_EQ(tree.root->GetKind(), EqwKindLine);
    // Same mode: nothing rebuilt.
    tree.Set(u"x");
    // Taken after Set, so that nothing but ApplySettings lies between the two readings of the
    // root.
    const CEqw5Node *root = tree.root;
    tree.ApplySettings(s, EqwStateMode | EqwStateFontSize);
    EXPECT_EQ(tree.root, root);
}

} // namespace
