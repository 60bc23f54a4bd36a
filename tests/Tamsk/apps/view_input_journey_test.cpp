// A view left with a form page turned, a field or cell chosen or a value
// half typed comes back as it was when the user returns to it by its key:
// the graphing apps' Numeric views and setup forms, the statistics apps'
// column editor, the Inference app's Symbolic and Numeric forms, each
// reached by keys on a calculator started as the desktop starts one. The keys leave such a view only while no edit is open
// (they are refused during one); a view with a half-typed value is left by
// a switch from elsewhere, as the link and programs make. A Numeric view
// whose table was changed meanwhile opens anew instead.
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/tables/column_editor.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "Tamsk/ui/windows/view_input_state.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/png_writer.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A shifted key's code is the key's own plus the shift.
constexpr int kShifted = 51;
// The form's soft key that turns to the next page.
constexpr int kNextPageSoftKey = 3;

struct TViewInputCase {
    const char *name;
    const char16_t *app;
    // Stored in the app first (null: nothing), so that the view has rows.
    const char16_t *data;
    int viewKey;
    int nextPages;           // pages turned with the next-page soft key
    std::vector<int> moves;  // keys pressed in the view then
    const char16_t *typed;   // typed and left unfinished (null: nothing)
    int cursorLeft;          // Left presses in the entry line after it
    // What the view shows when it is left: the form's page (-1: no form).
    int page;
};

void PrintTo(const TViewInputCase &c, std::ostream *out) { *out << c.name; }

const TViewInputCase kViewInputCases[] = {
    {"Function_PlotSetupOnPage2", u"Function", u"F1:='X^2'", KeyPlot + kShifted, 1, {}, nullptr, 0, 1},
    {"Function_NumericHalfTyped", u"Function", u"F1:='X^2'", KeyNum, 0, {kKeyDown, kKeyDown}, u"12", 1, -1},
    {"Function_NumSetupHalfTyped", u"Function", u"F1:='X^2'", KeyNum + kShifted, 0, {}, u"25", 0, 0},
    {"Function_SymbSetupField", u"Function", u"F1:='X^2'", KeySymb + kShifted, 0, {kKeyDown}, nullptr, 0, 0},
    {"Polar_NumericHalfTyped", u"Polar", u"R1:='2'", KeyNum, 0, {kKeyDown}, u"7.5", 2, -1},
    {"Polar_PlotSetupOnPage2", u"Polar", u"R1:='2'", KeyPlot + kShifted, 1, {}, nullptr, 0, 1},
    {"Parametric_NumSetupHalfTyped", u"Parametric", u"{X1:='COS(T)',Y1:='SIN(T)'}", KeyNum + kShifted, 0,
     {kKeyDown}, u"3", 0, 0},
    {"Solve_NumericFormHalfTyped", u"Solve", u"E1:='X^2-4'", KeyNum, 0, {}, u"1.5", 1, 0},
    {"Inference_SymbolicField", u"Inference", nullptr, KeySymb, 0, {kKeyDown}, nullptr, 0, 0},
    {"Inference_NumericFormHalfTyped", u"Inference", nullptr, KeyNum, 0, {kKeyDown}, u"31", 1, 0},
    {"Statistics1Var_ColumnEditorHalfTyped", u"Statistics 1Var", u"D1:={1,2,3}", KeyNum, 0, {kKeyRight}, u"12", 1,
     -1},
    {"Statistics2Var_ColumnEditorHalfTyped", u"Statistics 2Var", u"{C1:={1,2,3,4},C2:={3,5,7,9}}", KeyNum, 0,
     {kKeyDown}, u"4", 0, -1},
};

std::string CaseName(const testing::TestParamInfo<TViewInputCase> &info) { return info.param.name; }

// What the user sees of a view's input: the form's page and field, the
// table's or editor's cell, and the entry line's text and cursor while it
// edits for the view.
struct TInputShown {
    int page = -1;
    std::uint32_t fieldKind = 0, fieldIndex = 0;
    int row = 0, column = 0;
    bool editing = false;
    std::string text;
    int cursor = 0;

    bool operator==(const TInputShown &) const = default;
};

void PrintTo(const TInputShown &s, std::ostream *out)
{
    *out << "{page " << s.page << ", field " << s.fieldKind << "/" << s.fieldIndex << ", cell " << s.row << "/"
         << s.column << ", " << (s.editing ? "editing \"" + s.text + "\" at " + std::to_string(s.cursor) : "no edit")
         << "}";
}

class ViewInputJourney : public KeyedStartedCalculator {
protected:
    // Every app as the firmware installs them, whatever an earlier test
    // left in the table.
    void SetUp() override
    {
        InstallFirmwareApps();
        KeyedStartedCalculator::SetUp();
    }

    CSystem &System() { return *m_context->System(); }
    void Paint()
    {
        m_context->Desktop()->flags &= ~kDesktopUnchanged;
        m_context->Desktop()->PaintTree();
    }
    void SoftKey(int index)
    {
        Paint();
        Cmenu *menu = SystemMenu();
        ASSERT_NE(menu, nullptr);
        const TMenuKey *key = menu->current.keys[index];
        ASSERT_NE(key, nullptr);
        key->Press(index);
        Drain();
    }
    void StartApp(const char16_t *name, const char16_t *data)
    {
        CApp *app = m_context->findApp(name);
        ASSERT_NE(app, nullptr) << Narrow(name);
        System().StartApp(app, true);
        if (data) {
            TVexaObj *stored = m_context->evaluate(data, true, false);
            const bool failed = IsErrorObject(stored);
            DropObjectRef(stored);
            ASSERT_FALSE(failed) << Narrow(data);
        }
    }
    static TInputShown Shown()
    {
        TInputShown s;
        bool editing = false;
        Cwindow *view = InputStateView(editing);
        if (auto *form = dynamic_cast<Cdialog *>(view)) {
            s.page = form->PageIndex();
            s.fieldKind = form->state->currentKind;
            s.fieldIndex = form->state->currentIndex;
        } else if (auto *editor = dynamic_cast<CStatEditor *>(view)) {
            s.row = editor->record->currentRow;
            s.column = editor->record->currentColumn;
        } else if (auto *table = dynamic_cast<ABCNumView *>(view)) {
            s.row = table->selectedRow;
            s.column = table->selectedColumn;
        }
        CCommandLine *line = SystemCommandLine();
        s.editing = editing && line;
        if (s.editing) {
            char16_t *text = line->GetText(false);
            s.text = Narrow(text);
            std::free(text);
            s.cursor = line->GetCursor();
        }
        return s;
    }
    void SavePicture(const std::string &name)
    {
        Paint();
        CDesktop *desktop = m_context->Desktop();
        ASSERT_TRUE(test_support::WriteRgb555Png(
            test_support::OutputPath(std::string(LINKDESK_TEST_OUTPUT_DIR) + "/view_input", name), desktop->pixels,
            desktop->width, desktop->height, desktop->stride));
    }
};

class ViewInputComesBack : public ViewInputJourney, public testing::WithParamInterface<TViewInputCase> {};

TEST_P(ViewInputComesBack, WhenTheViewIsOpenedAgainByItsKey)
{
    const TViewInputCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartApp(c.app, c.data));
    Press(c.viewKey);
    const TAppViewEntry *view = System().currentView;
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < c.nextPages; ++i)
        ASSERT_NO_FATAL_FAILURE(SoftKey(kNextPageSoftKey));
    for (int key : c.moves)
        Press(key);
    if (c.typed)
        Type(c.typed);
    for (int i = 0; i < c.cursorLeft; ++i)
        Press(kKeyLeft);
    const TInputShown left = Shown();
    // The journey did what it meant to: the page turned, the value typed
    // and still open.
    ASSERT_EQ(left.page, c.page);
    ASSERT_EQ(left.editing, c.typed != nullptr);
    if (c.typed) {
        ASSERT_EQ(left.text, Narrow(c.typed));
        ASSERT_EQ(left.cursor, int(std::u16string(c.typed).size()) - c.cursorLeft);
    }

    if (c.typed) {
        // Plot is refused while the edit is open: the view and the edit stay.
        Press(KeyPlot);
        ASSERT_EQ(System().currentView, view);
        ASSERT_EQ(Shown(), left);
        // A switch from elsewhere leaves the view with the edit open.
        ASSERT_TRUE(System().ShowAppView(1, nullptr));
    } else {
        Press(KeyPlot);
    }
    ASSERT_NE(System().currentView, view) << "the view was not left";
    ASSERT_EQ(System().currentView->view, 1);
    ASSERT_EQ(dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()), nullptr) << "the Plot view has a message";
    Press(c.viewKey);
    ASSERT_EQ(System().currentView, view);
    SavePicture(std::string(c.name) + ".png");
    EXPECT_EQ(Shown(), left);
}

INSTANTIATE_TEST_SUITE_P(AppsAndViews, ViewInputComesBack, testing::ValuesIn(kViewInputCases), CaseName);

// The Num Setup moves the table's start while the Numeric view is away: the
// view opens on the new table, not on the cell and edit it was left with.
TEST_F(ViewInputJourney, ANumericViewWhoseTableChangedMeanwhileOpensAnew)
{
    ASSERT_NO_FATAL_FAILURE(StartApp(u"Function", u"F1:='X^2'"));
    Press(KeyNum);
    Press(kKeyDown);
    Press(kKeyDown);
    Type(u"12");
    ASSERT_TRUE(Shown().editing);
    ASSERT_TRUE(System().ShowAppView(5, nullptr));   // Num Setup
    auto *form = dynamic_cast<Cdialog *>(m_context->Desktop()->Focus());
    ASSERT_NE(form, nullptr);
    form->SetCurrentField(kDialogEdit, 0);   // NumStart
    Type(u"5");
    Press(kKeyEnter);

    Press(KeyNum);
    bool editing = false;
    auto *table = dynamic_cast<ABCNumView *>(InputStateView(editing));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->range, nullptr);
    EXPECT_FALSE(editing);
    EXPECT_EQ(RealToDouble(&table->range->start), 5.0);
    EXPECT_EQ(table->selectedRow, 0);
}

} // namespace

// The Numeric view is left on F2's column; F2 is then unchecked, so the view
// opened again shows F1 alone: its cursor stays within the columns shown.
TEST_F(ViewInputJourney, ANumericViewWhoseColumnWentOpensWithinItsColumns)
{
    ASSERT_NO_FATAL_FAILURE(StartApp(u"Function", u"{F1:='X',F2:='X^2'}"));
    Press(KeyNum);
    bool editing = false;
    auto *table = dynamic_cast<ABCNumView *>(InputStateView(editing));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetFunctionColumnCount(), 2);
    for (int i = 0; i < 4 && table->selectedColumn < 2; ++i)
        Press(kKeyRight);
    ASSERT_EQ(table->selectedColumn, 2);

    Press(KeyPlot);
    ASSERT_EQ(System().currentView->view, 1);
    TVexaObj *unchecked = m_context->evaluate(u"UNCHECK(2)", true, false);
    DropObjectRef(unchecked);
    Press(KeyNum);
    table = dynamic_cast<ABCNumView *>(InputStateView(editing));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetFunctionColumnCount(), 1);
    EXPECT_LE(table->selectedColumn, 1);
    SavePicture("Function_NumericColumnWent.png");
}
