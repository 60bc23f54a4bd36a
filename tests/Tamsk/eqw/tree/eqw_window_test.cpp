// The equation-writer window: a titled program editor driven by queued keys
// and text, the new-program template, read-only views, and the note
// editor's texts and record.
#include "Tamsk/eqw/tree/eqw_window.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/eqw/editing/eqw_edit_support.h"
#include "tests/Tamsk/ui/ui_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Posts keys and texts to an event queue, drains it, and checks the tree's text, the window's
// state or the pixels painted. The fixture gives each test a new desktop and queue behind the
// global pointers and clears those pointers in TearDown; the windows are locals of the tests, so
// they are gone before that. A posted event has no effect until Dispatch runs. The tests take a
// program editor, a view that refuses text, and a note that outlives the editors opened on it.
class EqwWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
        queue = std::make_unique<TEventQueue>();
        g_desktop = desktop.get();
        g_eventQueue = queue.get();
        FillRoot(*desktop, 0x7FFF);
    }
    void TearDown() override
    {
        g_eventQueue = nullptr;
        g_desktop = nullptr;
    }
    void Key(int code) { ASSERT_TRUE(queue->Post(nullptr, kEventKey, code)); }
    void Text(const char16_t *text) { ASSERT_TRUE(queue->PostText(nullptr, text, 0, 0)); }
    // Runs until the queue is empty, so events posted by a handler are delivered as well.
    void Dispatch()
    {
        while (queue->Count() > 0)
            queue->DispatchPending(nullptr);
    }

    std::unique_ptr<CDesktop> desktop;
    std::unique_ptr<TEventQueue> queue;
};

TEqwEditState ProgramState()
{
    TEqwEditState state;
    state.settings = EqwEditingWindowSettings();
    state.settings.mode = 1;
    state.settings.entryMode = 1;
    state.settings.fontSize = 2;
    return state;
}

TEST_F(EqwWindow, TitledProgramEditorTypesTheTemplateAndTakesQueuedKeys)
{
    CEqw5 editor(desktop.get(), 0, 0, kScreenWidth, 220, ProgramState(), u"", u"my prog", 0);
    EXPECT_EQ(desktop->Focus(), &editor);
    // The window's 220 rows less the 20 of the title band.
    EXPECT_EQ(editor.tree->viewHeight, 200);
    editor.WriteProgramTemplate();
    // The space in the title becomes an underscore in the function name. The text ends with a line
    // break, which leaves an empty fifth line for the cursor.
    EXPECT_EQ(eqw_test::TextOf(*editor.tree), u"EXPORT my_prog()\nBEGIN\n\nEND;\n");
    editor.WriteProgramTemplate();  // not into a tree with content
    EXPECT_EQ(eqw_test::TextOf(*editor.tree), u"EXPORT my_prog()\nBEGIN\n\nEND;\n");
    // Typing goes on after the template, in the empty last line.
    Text(u"// ok");
    // Backspace takes off the k and Left steps before the o, so the O typed next lands in front of
    // it: "// ok" becomes "// o" and then "// Oo".
    Key(kKeyBackspace);
    Key(kKeyLeft);
    Dispatch();
    Text(u"O");
    Dispatch();
    EXPECT_EQ(eqw_test::TextOf(*editor.tree), u"EXPORT my_prog()\nBEGIN\n\nEND;\n// Oo");
    // One child for each line: EXPORT, BEGIN, the empty line, END and the comment typed last.
    EXPECT_EQ(editor.tree->root->ChildCount(), 5);
    editor.Paint();
    const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, "eqw_program_editor.png");
    EXPECT_TRUE(test_support::WriteRgb555Png(path, desktop->pixels, desktop->width, desktop->height,
                                             desktop->stride));
    // The title band is drawn over the top 20 rows; the text below it.
    EXPECT_NE(desktop->Row(5)[5], 0x7FFF);
    bool textBelow = false;
    for (int y = 20; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            textBelow |= desktop->Row(y)[x] == ThemeColour(kThemeText);
    EXPECT_TRUE(textBelow);
}

TEST_F(EqwWindow, ReadOnlyViewIgnoresTyping)
{
    CEqw5 view(desktop.get(), 10, 10, 100, 40, true, u"1/2");
    EXPECT_TRUE(view.flags & kFlagNoText);
    EXPECT_EQ(view.tree->settings.alignment, 15);
    Text(u"9");
    Dispatch();
    // The queue is drained by now, so an unchanged text means that the 9 was refused and not that
    // it is still waiting.
    EXPECT_EQ(eqw_test::TextOf(*view.tree), u"1/2");
    view.Paint();
    EXPECT_FALSE(PixelsOf(*desktop, ThemeColour(kThemeText)).empty());
}

TEST_F(EqwWindow, NoteEditorKeepsItsTextsAndHandsOutARecord)
{
    TEqwEditState s;
    s.settings = EqwEditingWindowSettings();
    s.settings.mode = 2;
    // Declared outside the blocks because it must outlive the editors; its fields are checked when
    // the editor over it is gone.
    TNoteData note;
    {
        CEqw5 editor(desktop.get(), 0, 0, kScreenWidth, 220, s, &note, u"Note", 0, false);
        EXPECT_TRUE(editor.tree->IsEmpty());
        // Font size -1: the note wraps at the window's width less 2.
        EXPECT_EQ(static_cast<CEqw5NodeDocument *>(editor.tree->root)->wrapWidth, kScreenWidth - 2);
        Text(u"ab");
        Dispatch();
        std::size_t size = 0;
        std::uint8_t *record = editor.MakeNoteRecord(&size);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(size, 20u);
        // The record belongs to the caller and is released with free.
        std::free(record);
        // The bytes are gone at the end of this statement. The 3 at offset 8 and the 4 at offset
        // 10 come back as view values 0 and 1.
        editor.SetNoteView(std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 4, 0, 0, 0, 0, 0}.data(), 16);
        EXPECT_EQ(editor.viewValues[0], 3);
        EXPECT_EQ(editor.viewValues[1], 4);
    }
    EXPECT_EQ(note.changed, 1);
    ASSERT_NE(note.texts, nullptr);
    EXPECT_EQ(std::u16string(note.texts), u"ab");
    // Reopened from the stored structured text.
    note.changed = 0;
    {
        // Opened and closed without typing, with the changed mark cleared before, so the check
        // after the block shows that closing alone does not mark the note.
        CEqw5 editor(desktop.get(), 0, 0, kScreenWidth, 220, s, &note, u"Note", 0, false);
        EXPECT_EQ(eqw_test::TextOf(*editor.tree), u"ab");
        EXPECT_EQ(editor.tree->root->GetKind(), EqwKindDocument);
    }
    EXPECT_EQ(note.changed, 0);  // unchanged
    {
        // The last argument, true here, turns editing off while the same stored text is still
        // shown.
        CEqw5 viewer(desktop.get(), 0, 0, kScreenWidth, 220, s, &note, u"Note", 0, true);
        EXPECT_FALSE(viewer.tree->settings.editable);
        EXPECT_EQ(eqw_test::TextOf(*viewer.tree), u"ab");
    }
    // The text stays with the note after the last editor, so the test has to free it.
    std::free(note.texts);
}

} // namespace
