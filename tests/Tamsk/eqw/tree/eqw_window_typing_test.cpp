// The equation-writer window typed into as a user types: queued keys and
// texts build a fraction, a power and a matrix; the screen is saved.
#include "Tamsk/eqw/tree/eqw_window.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "tests/Tamsk/eqw/editing/eqw_edit_support.h"
#include "tests/Tamsk/eqw/editing/eqw_tree_shape.h"
#include "tests/Tamsk/ui/fake_host.h"
#include "tests/Tamsk/ui/ui_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace eqw_test;

// Types into an editor window piece by piece and checks the tree that results. Key and Text post
// one event and drain the queue at once, so each keystroke acts on the tree and cursor left by the
// one before. The fixture adds its own system object to the fake host. The test then inserts an
// integer the way the integer editor delivers it, and offers a text to a read-only window.
class EqwWindowTyping : public FakeHostTest {
protected:
    void SetUp() override
    {
        FakeHostTest::SetUp();
        FillRoot(*desktop, 0x7FFF);
        system = std::make_unique<CSystem>();
        previousSystem = g_system;
        g_system = system.get();
    }
    void TearDown() override
    {
        // The global goes back first, so that it does not point to a destroyed system while the
        // host is taken down.
        g_system = previousSystem;
        system.reset();
        FakeHostTest::TearDown();
    }
    void Dispatch()
    {
        while (queue->Count() > 0)
            queue->DispatchPending(nullptr);
    }
    void Key(int code)
    {
        ASSERT_TRUE(queue->Post(nullptr, kEventKey, code));
        Dispatch();
    }
    // Texts stay alive while queued: they are literals.
    void Text(const char16_t *text, std::uint32_t options = 0, std::int16_t cursor = 0)
    {
        ASSERT_TRUE(queue->PostText(nullptr, text, options, cursor));
        Dispatch();
    }

    std::unique_ptr<CSystem> system;
    CSystem *previousSystem = nullptr;
};

TEST_F(EqwWindowTyping, AFractionAPowerAndAMatrixTypedIntoTheWindow)
{
    CEqw5 editor(desktop.get(), 0, 0, kScreenWidth, 160, false, u"");
    // Entry mode 0 is what lets a typed slash build a fraction node instead of staying in the
    // line.
    editor.tree->settings.entryMode = 0;
    editor.Paint();
    for (const char16_t *t : {u"2", u"x", u"/", u"3", u"+", u"y", u"^", u"2"})
        Text(t);
    // The slash takes all of 2x as the numerator. The typing after it goes into the denominator,
    // and the 2 after the caret into the exponent, until the cursor is moved out.
    EXPECT_EQ(Shape(editor.tree->root), "frac{2x}{3+ypow{2}}");
    Key(kKeyRight);  // out of the exponent
    Key(kKeyRight);  // out of the fraction
    Text(u"+");
    Text(u"[[,],[,]]");
    // The first comma moves on to the empty second cell. The second comma is typed in the last
    // cell of the row and adds a column to both rows, so the 2 by 2 matrix ends as [[1,2,3],[,,]].
    for (const char16_t *t : {u"1", u",", u"2", u",", u"3"})
        Text(t);
    EXPECT_EQ(TextOf(*editor.tree), u"((2x)/(3+y^2))+[[1,2,3],[,,]]");
    EXPECT_EQ(LineFault(editor.tree->root), "");
    editor.Paint();
    const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, "eqw_typed_fraction_matrix.png");
    EXPECT_TRUE(test_support::WriteRgb555Png(path, desktop->pixels, desktop->width, desktop->height, desktop->stride));
    // The based-integer editor answers later, as typed text.
    TVexaObj *integer = NewInteger(255, 32, 4);
    // The test holds a reference of its own across the insertion and gives it up afterwards.
    RetainObject(integer);
    editor.tree->Clear();
    EqwInsertChosenInteger(&editor, 0, integer);
    ReleaseObjectRef(integer);
    const std::u16string based = TextOf(*editor.tree);
    EXPECT_EQ(based.substr(0, 3), u"#FF");
    EXPECT_EQ(based.back(), u'h');
    // A read-only window takes no typing.
    CEqw5 view(desktop.get(), 0, 170, kScreenWidth, 40, true, u"a");
    // The event is built by hand and passed straight to OnText, because the refusal is read from
    // the return value, which the queue would not hand back.
    TEvent typed;
    typed.type = kEventText;
    typed.text = u"b";
    EXPECT_FALSE(view.OnText(&typed));
}

} // namespace
