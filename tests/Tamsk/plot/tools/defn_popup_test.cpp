/*
 * Drives the popup that shows and edits the definition of the traced curve, through its keys,
 * taps, menu and drawing. Open builds a full-screen view in trace mode, swaps in a table of curve
 * operations that records into globals, and returns the popup's editor. Services such as the
 * clipboard, help and palettes are replaced for each test in the same way, so a test reads the
 * effect of a key from a global. The view has to be closed before those globals and the table go
 * away, which TearDown sees to.
 */
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/plot/tools/defn_label_box.h"
#include "Tamsk/plot/tools/defn_popup.h"
#include "Tamsk/plot/curves/object_refs.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/plot/sketch/sketch.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/colour_picker.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/plot/view/plot_view_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies the definition while the popup only shows it, and starts a selection while it is being
// edited.
constexpr int kShiftView = 60;

// The service and curve tables hold plain functions, so what they record has to be global; SetUp
// resets it for each test.
std::u16string g_popupClipboard;
int g_helpTopic = -1;
int g_varsMenus = 0, g_relationPalettes = 0;
// Red is the low byte, so this is pure red.
std::uint32_t g_colour = 0x0000FF;
int g_colourStores = 0;
// What the test's curve ops stored as a definition (null: none yet).
TObjRef *g_stored = nullptr;
// The fixture's own lookup, used until a test has stored a definition.
TVexaObj *(*g_fixtureDefinition)(int, int) = nullptr;

class DefnPopup : public PlotViewTest {
protected:
    void SetUp() override
    {
        PlotViewTest::SetUp();
        // Taken after the base SetUp, so TearDown puts back whatever that had installed.
        saved = UiServices();
        // Reads g_system at each call, and gives null while there is none.
        UiServices().systemMenu = [] { return g_system ? &g_system->menu : nullptr; };
        UiServices().setClipboardText = [](const char16_t *text) { g_popupClipboard = text; };
        UiServices().openHelp = [](int topic) { g_helpTopic = topic; };
        UiServices().openVarsMenu = [] { ++g_varsMenus; };
        UiServices().openRelationsPalette = [] { ++g_relationPalettes; };
        g_varsMenus = g_relationPalettes = 0;
        g_popupClipboard.clear();
        g_helpTopic = -1;
        g_colour = 0x0000FF;
        g_colourStores = 0;
        g_stored = &stored;
    }
    void TearDown() override
    {
        // The view comes first: its curve table is a member here, and that table's functions read
        // g_stored, which is cleared below.
        CloseView();
        stored.Release();
        g_stored = nullptr;
        UiServices() = saved;
        PlotViewTest::TearDown();
    }

    // A full-screen view tracing curve k of the texts, with the popup open.
    CPopupDefn::CEqwin &Open(const std::vector<std::u16string> &texts, int k)
    {
        SetCurves(texts);
        TestGrapher &v = OpenView();
        v.StartPlot(PlotLayoutFull);
        // The curve is chosen before tracing starts, so the popup opens on curve k.
        v.SetCurrentCurve(k);
        v.SetTraceMode(true, true);
        // The curve's colour from this test (red 0x0000FF), the rest as the fixture's.
        ops = *v.curves.ops;
        ops.colour = [](int, int) { return g_colour; };
        ops.setColour = [](int, int, std::uint32_t colour) {
            g_colour = colour;
            ++g_colourStores;
        };
        // Saved before the entry is replaced; the new function falls back to this one and would
        // otherwise call itself without end.
        g_fixtureDefinition = ops.definitionObject;
        ops.definitionObject = [](int curve, int second) {
            return g_stored->IsZeroRef() ? g_fixtureDefinition(curve, second) : g_stored->Get();
        };
        // The slot is ignored: one stored object then stands for every curve, which suffices as
        // the tests edit one curve.
        ops.storeDefinition = [](int, int, TVexaObj *object) {
            g_stored->Set(object);
            return true;
        };
        // The view keeps this address, so the table is a fixture member and not a local of Open.
        v.curves.ops = &ops;
        CPopupDefn *popup = OpenDefinitionPopup(&v);
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
        // void.
        EXPECT_NE(popup, nullptr);
        EXPECT_NE(popup->Editor(), nullptr);
        return *popup->Editor();
    }
    // GetText hands over a new array that the caller must free; a null result is taken as an empty
    // text.
    static std::u16string TreeText(CPopupDefn::CEqwin &e)
    {
        char16_t *text = e.Tree()->GetText();
        std::u16string s = text ? text : u"";
        delete[] text;
        return s;
    }
    // Delivers the whole string in one text event, straight to the window, whatever has the focus.
    static void Type(Cwindow *w, const char16_t *text)
    {
        TEvent event;
        event.type = kEventText;
        event.text = text;
        w->OnText(&event);
    }
    static const char16_t *KeyLabel(int index)
    {
        // Static because the returned label may lie in it. The next call can overwrite it, so the
        // tests copy each label into a string at once.
        static char16_t scratch[11];
        const TMenuKey *key = g_system->menu.current.keys[index];
        return key ? key->Label(scratch) : nullptr;
    }
    // Keys are numbered from 0, so Press(4) is the fifth key of the menu.
    static bool Press(int index) { return g_system->menu.PressKey(index); }
    bool PopupOpen() const { return DefinitionPopupOf(view.get()) != nullptr; }

    TUiServices saved;
    TCurveSetOps ops{};
    TObjRef stored;
};

TEST_F(DefnPopup, OpensOverThePlotWithTheDefinitionAndItsLabelBox)
{
    CPopupDefn::CEqwin &e = Open({u"SIN(X)", u"X^2+1"}, 1);
    TestGrapher &v = *view;
    CPopupDefn *popup = DefinitionPopupOf(&v);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(v.ModeIndex(), DefnPopupModeIndex);
    EXPECT_EQ(v.toolState.popup, popup);
    EXPECT_EQ(popup->y, DefnPopupY);
    EXPECT_EQ(popup->height, DefnPopupHeight);
    EXPECT_EQ(popup->width, 320);
    EXPECT_EQ(e.width, 320);
    EXPECT_EQ(e.height, 78);
    EXPECT_EQ(TreeText(e), u"X^2+1");
    EXPECT_FALSE(e.Editing());
    EXPECT_TRUE(e.LabelOnLeft());
    EXPECT_EQ(desktop->Focus(), &e);
    // The caption gives way while the popup is open.
    EXPECT_TRUE(v.caption->IsHidden());
    EXPECT_EQ(std::u16string(KeyLabel(0)), u"Edit");
    EXPECT_EQ(std::u16string(KeyLabel(1)), u"Trace•") << "trace is on";
    EXPECT_EQ(std::u16string(KeyLabel(5)), u"Menu");

    PaintScreen();
    SavePng("defn_popup.png");
    const std::uint16_t *top = desktop->Row(DefnPopupY);
    // The popup's top edge is two rows: a separator line, then a line in the text colour.
    EXPECT_EQ(top[100], ThemeColour(kThemeSeparator));
    EXPECT_EQ(desktop->Row(DefnPopupY + 1)[100], ThemeColour(kThemeText));
    // The swatch of the label box on the left: the curve's colour.
    EXPECT_EQ(desktop->Row(DefnPopupY + DefnEditorY + 6 + 7)[-1 + 7 + 7], TRgb::FromColourValue(g_colour).ToPixel());
    // The definition is drawn in the text colour somewhere right of the box.
    bool ink = false;
    // Starts below the two edge rows, as the second is itself in the text colour and would count
    // as ink, and at x = 60, right of the label box and its text.
    for (int y = DefnPopupY + 2; y < DefnPopupY + DefnPopupHeight; ++y)
        for (int x = 60; x < 320; ++x)
            ink = ink || desktop->Row(y)[x] == ThemeColour(kThemeText);
    EXPECT_TRUE(ink);
}

TEST_F(DefnPopup, EditingAndOkStoreTheNewDefinition)
{
    CPopupDefn::CEqwin &e = Open({u"X+1"}, 0);
    TestGrapher &v = *view;
    ASSERT_TRUE(Press(0));   // Edit
    EXPECT_TRUE(e.Editing());
    EXPECT_EQ(std::u16string(KeyLabel(0)), u"=");
    EXPECT_EQ(std::u16string(KeyLabel(1)), u"≤,≥,≠");
    EXPECT_EQ(std::u16string(KeyLabel(4)), u"Cancel");
    EXPECT_EQ(std::u16string(KeyLabel(5)), u"OK");
    // Offset 3 is the end of "X+1", so the typed "*" and the X of the third key make "X+1*X".
    e.Tree()->SetCursorOffset(3);
    Type(&e, u"*");
    Press(2);   // types X
    EXPECT_EQ(TreeText(e), u"X+1*X");
    // A text that does not parse keeps the editor open with a message.
    Type(&e, u"+*");
    // The text is now "X+1*X+*", which ends in an operator without an operand.
    EXPECT_FALSE(e.Accept());
    EXPECT_TRUE(e.Editing());
    auto *box = dynamic_cast<CMessageBox *>(desktop->Focus());
    ASSERT_NE(box, nullptr) << "the parse error is shown";
    box->Close(1);
    // The message box had taken the focus; the test returns it to the editor itself before sending
    // more keys.
    desktop->SetFocus(&e);

    // Two backspaces take away the "+*" and leave a text that parses again.
    Key(&e, kKeyBackspace);
    Key(&e, kKeyBackspace);
    EXPECT_EQ(TreeText(e), u"X+1*X");
    EXPECT_TRUE(Key(&e, kKeyEnter));
    EXPECT_FALSE(e.Editing());
    EXPECT_EQ(std::u16string(KeyLabel(0)), u"Edit") << "the popup menu is back";
    TLazyEvalContext lazy;
    // At X = 2 the new definition gives 2 + 1*2 = 4, while the old X+1 would give 3.
    EXPECT_DOUBLE_EQ(Double(v.EvaluateCurve(0, Real(2), lazy)), 4.0) << "the slot holds X+1*X";
    EXPECT_EQ(TreeText(e), u"X+1*X") << "reloaded from the stored definition";
    lazy.Close();
}

TEST_F(DefnPopup, CancelRestoresTheDefinitionAndLabelBox)
{
    CPopupDefn::CEqwin &e = Open({u"X-4"}, 0);
    EXPECT_TRUE(Key(&e, kKeyEnter) == false || !e.Editing()) << "Enter does nothing while not editing";
    // The point is right of the left-hand box and below its rows, so the tap counts as one on the
    // definition.
    Pointer(&e, kEventTap, 160, 40, 0, 0);   // a tap outside the box starts editing
    ASSERT_TRUE(e.Editing());
    Type(&e, u"77");
    // Checked so that the restored text further down proves something.
    EXPECT_NE(TreeText(e), u"X-4");
    EXPECT_TRUE(Key(&e, kKeyEsc));
    EXPECT_FALSE(e.Editing());
    EXPECT_EQ(TreeText(e), u"X-4");
    EXPECT_TRUE(e.LabelOnLeft());
    EXPECT_TRUE(PopupOpen()) << "Esc while editing only cancels";
}

TEST_F(DefnPopup, TheLabelBoxMovesWhenTheCursorReachesItsCorner)
{
    CPopupDefn::CEqwin &e = Open({u"X"}, 0);
    Press(0);
    ASSERT_TRUE(e.Editing());
    // The side of the box is settled while painting, so a new cursor position shows in LabelOnLeft
    // only after a paint.
    auto paintAt = [&e](const char16_t *text, int offset) {
        e.Tree()->Set(text);
        e.Tree()->SetCursorOffset(offset);
        e.flags |= kFlagNeedsRepaint;
        e.Paint();
    };
    // A tall, wide definition scrolled to its start: the cursor in the top
    // numerator at the left edge, under the box.
    const char16_t *wide = u"((X+1)/(X+2))/((X+3)/(X+4))+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X";
    paintAt(wide, 1);
    // These two conditions make sure the layout really puts the cursor under the box; without them
    // the check below could pass or fail for another reason.
    ASSERT_LT(e.Tree()->GetCursorY(), LabelBoxCursorRows);
    ASSERT_LT(e.Tree()->GetCursorX(), LabelBoxReach);
    EXPECT_FALSE(e.LabelOnLeft()) << "the box moved right, out of the cursor's way";
    e.flags |= kFlagNeedsRepaint;
    e.Paint();
    EXPECT_FALSE(e.LabelOnLeft()) << "and stays there on the next repaint";
    desktop->Cwindow::PaintTree();   // also while the text cursor is drawn
    SavePng("defn_popup_editing.png");
    // The right-hand box starts at 320 - 49 = 271, and the probe lies 7 + 3 pixels further in, at
    // x = 281 and y = 9. ToScreen then changes both numbers in place.
    int sx = e.width - 49 + 7 + 3, sy = 6 + 3;
    e.ToScreen(sx, sy);
    EXPECT_EQ(desktop->Row(sy)[sx], TRgb::FromColourValue(g_colour).ToPixel()) << "the swatch on the right";
    // The cursor in the top rows of a centred tall definition: back left.
    paintAt(u"((X+1)/(X+2))/((X+3)/(X+4))", 1);
    // The cursor is still in the box's rows, but the short definition stands in the middle, clear
    // of both corners, so the box returns to its usual side.
    ASSERT_LT(e.Tree()->GetCursorY(), LabelBoxCursorRows);
    EXPECT_TRUE(e.LabelOnLeft());
    // Below the box's rows nothing moves.
    paintAt(wide, 1);
    // Puts the box on the right again first, to show that the single-line text below does not
    // bring it back.
    ASSERT_FALSE(e.LabelOnLeft());
    paintAt(u"X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X", 30);
    // A definition on one line has its cursor below the box's rows, where its x no longer matters.
    ASSERT_GE(e.Tree()->GetCursorY(), LabelBoxCursorRows);
    EXPECT_FALSE(e.LabelOnLeft());
    Key(&e, kKeyEsc);
    EXPECT_TRUE(e.LabelOnLeft()) << "Cancel puts the box back on the left";
}

TEST_F(DefnPopup, ChoosingAPaletteColourStoresItAndRedrawsTheSwatch)
{
    CPopupDefn::CEqwin &e = Open({u"X"}, 0);
    PaintScreen();
    // A tap on the label box opens the chooser with the current colour.
    EXPECT_TRUE(Pointer(&e, kEventTap, 10, 10, 0, 0));
    auto *box = dynamic_cast<CChoose2 *>(desktop->Focus());
    ASSERT_NE(box, nullptr);
    // The chooser opens on the row whose colour equals the stored one: red is the value SetUp gave
    // the curve.
    EXPECT_EQ(box->Selection(), 1) << "red, palette entry 1";
    EXPECT_FALSE(e.Editing()) << "a tap on the box does not start editing";
    box->ChooseRow(0);   // palette entry 0, RGB555 31
    EXPECT_EQ(g_colour, 0xFF0000u);
    EXPECT_EQ(g_colourStores, 1);
    // Only the swatch has changed, so a flag asks for that part and not for a whole repaint.
    EXPECT_TRUE(e.flags & DefnSwatchOnly);
    // With the full repaint flag cleared, the new swatch colour can only come from the swatch-only
    // path.
    e.flags &= ~kFlagNeedsRepaint;
    e.Paint();
    EXPECT_FALSE(e.flags & DefnSwatchOnly);
    // The left-hand box starts at -1, so its swatch is probed at x = 9 and y = 9.
    int sx = -1 + 7 + 3, sy = 6 + 3;
    e.ToScreen(sx, sy);
    EXPECT_EQ(desktop->Row(sy)[sx], 0x001F);
    // The same colour again stores nothing; the picker's "no colour" neither.
    e.ChooseColour(31);
    // Neither call may store: the first repeats blue 31, the second means that nothing was picked.
    e.ChooseColour(NoPickedColour);
    EXPECT_EQ(g_colourStores, 1);
    // The last cell opens the free picker; its colour is widened the same way.
    ASSERT_NE(e.OpenColourChooser(), nullptr);
    box = dynamic_cast<CChoose2 *>(desktop->Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Selection(), 0) << "the colour stored from palette entry 0 is that entry";
    // Palette rows run from 0 to CurvePaletteSize - 1, so this is the extra row after them.
    box->ChooseRow(CurvePaletteSize);
    auto *picker = dynamic_cast<CComplexColorPicker *>(desktop->Focus());
    ASSERT_NE(picker, nullptr);
    picker->MoveCrosshair(0, 64);   // pure red
    // Read before Accept, after which the picker may no longer exist.
    const std::uint16_t red = picker->Colour();
    picker->Accept();
    EXPECT_EQ(g_colourStores, 2);
    EXPECT_EQ(TRgb::FromColourValue(g_colour).ToPixel(), red);
    // The low byte is the widened five-bit red: 31 becomes 248 + 7 = 255.
    EXPECT_EQ(g_colour & 0xFF, ((red >> 10 & 31u) << 3) | ((red >> 10 & 31u) >> 2));
}

TEST_F(DefnPopup, KeysOfThePopupMenu)
{
    CPopupDefn::CEqwin &e = Open({u"2*X"}, 0);
    TestGrapher &v = *view;
    EXPECT_TRUE(Key(&e, kShiftView));
    EXPECT_EQ(g_popupClipboard, u"2*X");
    EXPECT_TRUE(Key(&e, kKeyHelp));
    EXPECT_EQ(g_helpTopic, DefnPopupHelpTopic);
    // The flash count runs on through a test, so it is compared with a value taken just before.
    const int flashes = Flashes();
    Press(1);   // the test view has no trace chooser
    EXPECT_EQ(Flashes(), flashes + 1);

    // Key 5 folds the popup into the caption's trace-info line.
    Press(4);
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(v.toolState.popup, nullptr);
    EXPECT_EQ(v.ModeIndex(), 1) << "back to trace";
    EXPECT_FALSE(v.caption->IsHidden());
    EXPECT_TRUE(v.caption->traceInfo);
    EXPECT_EQ(std::u16string(KeyLabel(5)), u"Menu");
    EXPECT_EQ(g_system->menu.current.keys[0], nullptr) << "the one-key menu";
    EXPECT_EQ(desktop->Focus(), v.primarySketch) << "the focus went back";

    // Esc closes it and returns to the app's menu with the caption hidden.
    CPopupDefn::CEqwin &again = *OpenDefinitionPopup(&v)->Editor();
    EXPECT_TRUE(Key(&again, kKeyEsc));
    EXPECT_FALSE(PopupOpen());
    EXPECT_TRUE(v.caption->IsHidden());

    // Key 6 does the same.
    OpenDefinitionPopup(&v);
    // The sixth key, "Menu", ends in the same state as Esc: popup gone and caption hidden.
    Press(5);
    EXPECT_FALSE(PopupOpen());
    EXPECT_TRUE(v.caption->IsHidden());
}

TEST_F(DefnPopup, EditingKeysSelectionAndRefusals)
{
    CPopupDefn::CEqwin &e = Open({u"X+2"}, 0);
    Press(0);
    const int flashes = Flashes();
    // The key is taken and answered with a flash, so it does not leave the view and the edit goes
    // on.
    EXPECT_TRUE(Key(&e, 1)) << "a key that switches views";
    EXPECT_EQ(Flashes(), flashes + 1);
    EXPECT_TRUE(e.Editing());
    EXPECT_TRUE(Key(&e, 14));   // Vars
    EXPECT_EQ(g_varsMenus, 1);
    // The second key, labelled with the relation signs, opens a palette and types nothing itself.
    Press(1);
    EXPECT_EQ(g_relationPalettes, 1);

    EXPECT_TRUE(Key(&e, kShiftView));
    EXPECT_TRUE(e.Selecting());
    EXPECT_EQ(std::u16string(KeyLabel(0)), u"Begin");
    EXPECT_EQ(g_system->menu.current.keys[2], nullptr);
    // Refused with a flash, the second since the count was taken; the selection menu stays, so the
    // next presses still reach its keys.
    Press(4);   // Cut without a selection
    EXPECT_EQ(Flashes(), flashes + 2);
    Press(3);   // All
    // Copy ends the selection and leaves the text as it was.
    Press(5);   // Copy
    EXPECT_FALSE(e.Selecting());
    EXPECT_EQ(std::u16string(KeyLabel(5)), u"OK") << "the editing menu is back";
    EXPECT_EQ(TreeText(e), u"X+2");
    // Esc ends a selection before it cancels.
    Key(&e, kShiftView);
    // The first Esc is used up by the selection; editing is left by the next key, On.
    EXPECT_TRUE(Key(&e, kKeyEsc));
    EXPECT_FALSE(e.Selecting());
    EXPECT_TRUE(e.Editing());
    EXPECT_TRUE(Key(&e, kKeyOn));
    EXPECT_FALSE(e.Editing());
}

TEST_F(DefnPopup, LeavingTraceOrClosingTheViewDeletesThePopup)
{
    Open({u"X"}, 0);
    TestGrapher &v = *view;
    // The popup belongs to trace mode, so switching tracing off deletes it and leaves mode 0.
    v.SetTraceMode(false, false);
    EXPECT_EQ(v.toolState.popup, nullptr);
    EXPECT_EQ(v.ModeIndex(), 0);
    OpenDefinitionPopup(&v);
    // A tap on the plot closes it (not handled: the tap goes on).
    const TPlotMode *mode = v.Mode();
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(mode->tapHandler, nullptr);
    // False means that the tap was not used up: the popup is gone and the plot can still act on
    // the same tap.
    EXPECT_FALSE(mode->tapHandler(v.primarySketch, TPoint{10, 10}));
    EXPECT_EQ(v.toolState.popup, nullptr);
    OpenDefinitionPopup(&v);
    // TearDown calls CloseView again, so closing has to work when no view is left.
    CloseView();   // the mode's exit deletes it
}

} // namespace
