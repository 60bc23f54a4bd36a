// The input form: focus movement and its ties, radio groups, choices, the
// accept paths of every edit-field kind, the app-data binding, and the
// saved-state round trip with damaged blocks, all driven by queued keys and
// taps.
#include "Tamsk/ui/forms/input_form.h"

#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/state_serializer.h"
#include "tests/Tamsk/ui/entry_line_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Key codes handed to Key. On a one-page form they jump to the top-most and bottom-most visible
// field; on a chain of pages they turn the page instead, as the paging test relies on.
constexpr int kAlphaUp = 104, kAlphaDown = 114;

// Three entries "Red", "Green", "Blue".
const char16_t *ColourName(CChoose2 *, int index);
// The list refers to its own members: list.sub.items points at pointers, and each pointer at an
// element of rows. A copied object would still point into the one it was copied from, so the list
// is used in place through Colours().
struct TColours {
    TChooseItem rows[3];
    const TChooseItem *pointers[3];
    TChooseItem list;
    // All three rows share one text callback, which tells them apart by the index it is given, so
    // the rows need no text of their own.
    TColours()
    {
        for (int i = 0; i < 3; ++i) {
            rows[i].word = ChooseWord(kChooseTextEntry, 0);
            rows[i].sub.text = ColourName;
            pointers[i] = &rows[i];
        }
        // count has to match the pointer table. It also fixes the valid choices as 0 to 2, which
        // is why a saved choice of 3 counts as damage further down.
        list.word = ChooseWord(kChooseList, 0);
        list.sub.items = pointers;
        list.count = 3;
    }
};
// An index outside 0 to 2 gives "?" instead of reading past the table. The names are string
// literals, so the returned pointer stays valid after the call.
const char16_t *ColourName(CChoose2 *, int index)
{
    static const char16_t *const names[] = {u"Red", u"Green", u"Blue"};
    return index >= 0 && index < 3 ? names[index] : u"?";
}
// Built on the first call and alive until the program ends, so the choose fields of the pages may
// keep the address of its list.
const TColours &Colours()
{
    static const TColours colours;
    return colours;
}

// The value is cleared before IntToReal fills it, so no part of the real is left unset.
TBcdReal IntReal(int n)
{
    TBcdReal r{};
    IntToReal(n, &r);
    return r;
}

std::u16string Str(const char16_t *text)
{
    return text ? std::u16string(text) : std::u16string(u"<null>");
}

// Events the owner saw.
struct TFormEvents {
    // Static because the event callbacks are plain functions with no access to the fixture. SetUp
    // empties it, so each test counts its own events only.
    static inline std::vector<std::pair<int, int>> events;   // (code, field)
    static inline bool formatSeven = false;
};

// Logs the event, then answers for the owner. The result 1 tells the form that the owner has
// supplied the text in format->text; 0 leaves the formatting to the form. An undefined value is
// passed over even while formatSeven is set, so such a field keeps having no text.
int RecordEvent(Cdialog *, int code, void *value, int field)
{
    TFormEvents::events.push_back({code, field});
    if (code == kDialogFormatValue && TFormEvents::formatSeven) {
        // What value points to depends on the code, so this cast holds only inside the check for
        // kDialogFormatValue.
        auto *format = static_cast<TDialogFormat *>(value);
        if (format->value->kind != KindUndefined) {
            format->text = u"seven";
            return 1;
        }
    }
    return 0;
}

// The app state block the binding page works on: four reals.
struct TApp {
    static inline TBcdReal block[4];
    static inline TBcdReal defaults[4];
    static inline int changed = 0;
    static inline int keptChanges = 0;
};

// Compares decimal exponents, not whole values: 5 has a smaller exponent than 100 and passes,
// while 500 has the same exponent as 100 and is refused. A value whose kind is not KindPositive is
// refused whatever its size.
bool BelowHundred(const TBcdReal *value)
{
    TBcdReal hundred = IntReal(100);
    return value->kind == KindPositive && (value->exponent < hundred.exponent);
}

// Ties the first edit field to TApp::block[0] and TApp::defaults[0]. When BelowHundred refuses an
// entry, the form shows UI string 68.
const TDialogBinding kBindings[1] = {{0, BelowHundred, 68}};

// Records the event first and then lets BindAppData do the loading, checking and storing; its
// result goes back to the form unchanged. The count 1 must agree with the size of kBindings.
int BindingEvent(Cdialog *form, int code, void *value, int field)
{
    TFormEvents::events.push_back({code, field});
    (void)form;
    return Cdialog::BindAppData(code, value, field, 1, kBindings, false);
}

// What CloseHook answers: false keeps the form open, true lets it close.
bool s_closeAnswer = true;
int s_closes = 0;
// Holds 0 after a cancel and 1 after an accept. The start value -1 matches neither, so a hook that
// was not called cannot pass for a cancel.
int s_lastClose = -1;
bool CloseHook(Cdialog *, bool accepted)
{
    ++s_closes;
    s_lastClose = accepted;
    return s_closeAnswer;
}

// Focus page: row 30 a check box and a choose field, row 60 two edits, row 90 one edit.
const TDialogCheck kFocusChecks[1] = {{.x = 150, .y = 30, .label = {.text = u"C"}}};
// Built by a function since it needs the address of the list inside the Colours() object. The
// fixture keeps the result in a member for the pages to point to.
TDialogChoose FocusChoose()
{
    TDialogChoose c{.x = 200, .y = 30, .width = 80, .list = &Colours().list, .label = {.text = u"K"}};
    return c;
}
// The positions decide the focus tests: A and B share a row, and D lies at the same x as A, so Up
// from D has one clearly nearest target.
const TDialogEdit kFocusEdits[3] = {
    {.x = 100, .y = 60, .width = 60, .label = {.text = u"A"}},
    {.x = 200, .y = 60, .width = 80, .label = {.text = u"B"}},
    {.x = 100, .y = 90, .width = 180, .label = {.text = u"D"}},
};

// Runs a form against a stubbed application. Keys and taps go to the focused window, entries are
// evaluated by Evaluate through the UI services, and bound values live in TApp. The stubs capture
// nothing, so whatever they share with a test is static and has to be reset in SetUp.
class InputFormTest : public EntryLineTest {
protected:
    // Objects made by Evaluate, each with a reference held by the fixture until TearDown releases
    // it.
    static inline std::vector<TVexaObj *> s_results;
    // The CAS type that the stubbed check reports. A test sets it before pressing Enter, because
    // the check reads it while the entry is being accepted.
    static inline int s_casType = 0;

    void SetUp() override
    {
        EntryLineTest::SetUp();
        // The tests take a visible entry line to mean that a field is being edited, so it must
        // start hidden, with the focus on the view that gets it back when a form closes.
        line->flags |= kFlagHidden;
        desktop->SetFocus(view.get());
        TFormEvents::events.clear();
        TFormEvents::formatSeven = false;
        s_closes = 0;
        s_closeAnswer = true;
        s_lastClose = -1;
        TApp::changed = TApp::keptChanges = 0;
        // Block values are 1, 2, 3, 4 and defaults 10, 20, 30, 40. As no two are equal, a field's
        // text shows where it came from: "1" was loaded from the block, "10" is the default.
        for (int i = 0; i < 4; ++i) {
            TApp::block[i] = IntReal(i + 1);
            TApp::defaults[i] = IntReal(10 * (i + 1));
        }
        TUiServices &services = UiServices();
        services.evaluateCommandLine = [](bool) { return Evaluate(); };
        services.evaluateCommandLineSequence = [](bool) { return Evaluate(); };
        // Reports the type in every case and fails only for the text "bad", so a failed check and
        // a wrong type can be tested apart.
        services.checkCasCommandLine = [](int &type) {
            std::u16string text = s_line->Text();
            type = s_casType;
            return text != u"bad";
        };
        services.appStateForWrite = []() -> void * { return TApp::block; };
        services.appDefaults = []() -> const void * { return TApp::defaults; };
        // Counts the calls, and separately those with keep set, since true adds 1 and false adds
        // 0.
        services.markAppChanged = [](bool keep) {
            ++TApp::changed;
            TApp::keptChanges += keep;
        };
        // Filled afresh for each test, before FocusPage hands out its address.
        choose = FocusChoose();
    }
    void TearDown() override
    {
        // Closing one box may give the focus to another, so this repeats until the focused window
        // is no message box. It comes before the form is deleted, while the window that raised the
        // box still exists.
        while (auto *box = dynamic_cast<CMessageBox *>(Focus()))
            box->Close(0);
        // Deleting null does nothing. A test whose form has already deleted itself must therefore
        // set the pointer to null, or the form would be deleted twice.
        delete form;
        form = nullptr;
        // Released after the form is gone, so no object loses the fixture's reference while the
        // form may still work with it.
        for (TVexaObj *obj : s_results)
            ReleaseObjectRef(obj);
        s_results.clear();
        EntryLineTest::TearDown();
    }

    // The entry line's text: "\"...\"" a string, "err" an error already
    // shown (null), anything else an integer as a real.
    static TVexaObj *Evaluate()
    {
        std::u16string text = s_line->Text();
        if (text == u"err")
            return nullptr;
        // Both quotes are dropped: the three characters "s" start at offset 1 with length 3 - 2 =
        // 1. Any other text must begin with an integer, as std::stoi throws if it finds no number.
        TVexaObj *obj = text.size() > 1 && text[0] == u'"'
                            ? NewStringFromText(text.c_str() + 1, int(text.size()) - 2, false)
                            : NewRealFromInt(std::stoi(std::string(text.begin(), text.end())), true);
        // The fixture takes its own reference, so the result outlives whatever the caller does
        // with it.
        RetainObject(obj);
        s_results.push_back(obj);
        return obj;
    }

    // Keeps the form in the member where TearDown finds it, and also returns it so that a test can
    // assert on the result.
    Cdialog *Open(const TDialogPage *page)
    {
        form = OpenDialog(page, 0);
        return form;
    }
    void Current(std::uint32_t kind, std::uint32_t index)
    {
        EXPECT_EQ(form->state->currentKind, kind);
        EXPECT_EQ(form->state->currentIndex, index);
    }
    // Types a text into the focused window and accepts it with Enter.
    void Enter(const char16_t *text)
    {
        Text(text);
        Key(kKeyEnter);
    }
    // Gives a readable placeholder when the focused window is no message box, so a missing message
    // fails as a text mismatch instead of a null access.
    std::u16string MessageText()
    {
        auto *box = dynamic_cast<CMessageBox *>(Focus());
        return box ? std::u16string(box->Text()) : u"<no message>";
    }
    void DismissMessage()
    {
        if (auto *box = dynamic_cast<CMessageBox *>(Focus()))
            box->Close(1);
    }

    // Returned by value, but its pointers lead to constant arrays and to the fixture's choose
    // member, so copies stay usable for the length of a test. Focus starts on edit 2, the last
    // field, which puts the wrap-around one key away.
    TDialogPage FocusPage()
    {
        TDialogPage page;
        page.flags = dialog_page::kModal;
        page.checkCount = 1;
        page.checks = kFocusChecks;
        page.chooseCount = 1;
        page.chooses = &choose;
        page.editCount = 3;
        page.edits = kFocusEdits;
        page.initialKind = kDialogEdit;
        page.initialIndex = 2;
        page.closeHook = CloseHook;
        page.event = RecordEvent;
        return page;
    }

    // A member rather than a local of FocusPage, because the returned page keeps a pointer to it.
    TDialogChoose choose;
    Cdialog *form = nullptr;
};

TEST_F(InputFormTest, ArrowsWalkTheFieldsAndWrapAroundThePage)
{
    TDialogPage page = FocusPage();
    ASSERT_TRUE(Open(&page));
    // From the last field of the last row: Right wraps to the first field of
    // the page, Down to the top row (nearest x), Up and Left step back.
    struct TStep {
        int key;
        std::uint32_t kind, index;
    };
    // Each step starts where the previous one ended. The first Down leaves edit 2 at x 100 for the
    // top row and takes the check box at x 150 over the choose field at x 200. Up from edit 2
    // takes edit 0, also at x 100, over edit 1 at x 200.
    const TStep steps[] = {
        {kKeyRight, kDialogCheck, 0},  {kKeyRight, kDialogChoose, 0}, {kKeyRight, kDialogEdit, 0},
        {kKeyRight, kDialogEdit, 1},   {kKeyRight, kDialogEdit, 2},   {kKeyDown, kDialogCheck, 0},
        {kKeyUp, kDialogEdit, 2},      {kKeyUp, kDialogEdit, 0},      {kKeyLeft, kDialogChoose, 0},
        {kKeyLeft, kDialogCheck, 0},   {kKeyLeft, kDialogEdit, 2},    {kKeyDown, kDialogCheck, 0},
    };
    for (const TStep &step : steps) {
        Key(step.key);
        SCOPED_TRACE(step.key);
        Current(step.kind, step.index);
        // Clears the held keys, so the key of this step does not count as still down in the next
        // one.
        SetKeysDown(0);
    }
}

TEST_F(InputFormTest, TopAndBottomJumpsPreferCheckBoxesThenChooseFieldsAndSkipHiddenFields)
{
    TDialogPage page = FocusPage();
    ASSERT_TRUE(Open(&page));
    // One page: alpha Up/Down jump to the top-most/bottom-most field.
    Key(kAlphaUp);
    Current(kDialogCheck, 0);   // ties with the choose field at y 30
    Key(kAlphaDown);
    Current(kDialogEdit, 2);
    // visible holds one bit mask for each kind of field. Zero hides the page's only check box,
    // which leaves the choose field alone in the top row.
    form->state->visible[kVisibleChecks] = 0;
    Key(kAlphaUp);
    Current(kDialogChoose, 0);  // before the edits
    // A hidden field is not reached by arrows either.
    Key(kKeyLeft);
    // Left from the choose field would reach the check box if that were visible; with it hidden
    // the focus wraps to the last field of the page.
    Current(kDialogEdit, 2);
}

TEST_F(InputFormTest, SettingARadioMemberClearsExactlyTheMembersItsCountsName)
{
    // 0 plain; 1-3 a radio group (1: 2 after; 2: 1 before, 1 after; 3: 2 before); 4 plain.
    const TDialogCheck checks[5] = {
        {.x = 150, .y = 30},
        {.x = 150, .y = 55, .radio = 0x02, .after = 2},
        {.x = 150, .y = 80, .radio = 0x02 | (1 << 2), .after = 1},
        {.x = 150, .y = 105, .radio = 0x02 | (2 << 2)},
        {.x = 150, .y = 130},
    };
    TDialogPage page;
    page.checkCount = 5;
    page.checks = checks;
    page.event = RecordEvent;
    ASSERT_TRUE(Open(&page));
    // Mode 1 sets the box and mode 0 clears it. before and after are whole check masks, with bit n
    // standing for box n.
    struct TCase {
        std::uint32_t index;
        int mode;
        std::uint32_t before, after;
    };
    // 0x1F has all five bits set. Setting box 2 clears one member before it and one after it, bits
    // 1 and 3, and 0x1F without 0x0A is 0x15. Setting box 1 clears bits 2 and 3, giving 0x13;
    // setting box 3 clears bits 1 and 2, giving 0x19.
    const TCase cases[] = {
        {2, 1, 0x1F, 0x15},  // set the middle member: 1 and 3 cleared, 0 and 4 kept
        {1, 1, 0x1F, 0x13},  // the first member: 2 and 3 cleared
        {3, 1, 0x1F, 0x19},  // the last member: 1 and 2 cleared
        {2, 0, 0x1F, 0x1B},  // clearing one clears nothing else
        {0, 1, 0x0E, 0x0F},  // a plain box touches no member
    };
    for (const TCase &c : cases) {
        // Written straight into the state, since a group with all its members set cannot be
        // reached through SetCheck. It shows exactly which bits one call clears.
        form->state->checkBits = c.before;
        form->SetCurrentField(kDialogCheck, c.index);
        form->SetCheck(c.mode);
        EXPECT_EQ(form->state->checkBits, c.after) << "box " << c.index << " mode " << c.mode;
    }
    // The keys: Plus sets, Minus clears, Neg and Enter toggle; each reports code 3.
    form->state->checkBits = 0;
    // Box 4 is outside the group, so the keys act on one bit only. From 0, Plus sets it, Minus
    // clears it, Neg turns it on and Enter turns it off again, which ends at 0 after four changes.
    form->SetCurrentField(kDialogCheck, 4);
    TFormEvents::events.clear();
    Key(kKeyPlus);
    Key(kKeyMinus);
    Key(27);
    Key(kKeyEnter);
    EXPECT_EQ(form->state->checkBits, 0u);
    // Only the change reports are compared, because RecordEvent logs the other event codes as
    // well.
    std::vector<std::pair<int, int>> changes;
    for (const auto &event : TFormEvents::events)
        if (event.first == kDialogChanged)
            changes.push_back(event);
    // For a check box the reported field number is its plain index, here 4. The int conversion
    // makes the pair's type match the recorded one.
    const std::vector<std::pair<int, int>> expected(4, std::make_pair(int(kDialogChanged), 4));
    EXPECT_EQ(changes, expected);
}

TEST_F(InputFormTest, PlusAndMinusWrapOverTheChoicesAndTypingSearchesTheList)
{
    TDialogPage page = FocusPage();
    page.initialKind = kDialogChoose;
    page.initialIndex = 0;
    ASSERT_TRUE(Open(&page));
    // Starting at the last choice, Plus wraps from 2 to 0, Minus wraps from 0 back to 2, and the
    // second Minus is an ordinary step to 1.
    form->state->choices[0] = 2;
    Key(kKeyPlus);
    EXPECT_EQ(form->state->choices[0], 0u);
    SetKeysDown(0);
    Key(kKeyMinus);
    EXPECT_EQ(form->state->choices[0], 2u);
    SetKeysDown(0);
    Key(kKeyMinus);
    EXPECT_EQ(form->state->choices[0], 1u);
    SetKeysDown(0);
    // Choose field 0 is reported as 0x100, not 0, which keeps it apart from check box 0 in the
    // same event stream.
    EXPECT_EQ(TFormEvents::events.back(), std::make_pair(int(kDialogChanged), 0x100));
    // A choose field that cannot be typed into searches its list instead.
    Text(u"r");
    EXPECT_EQ(form->state->choices[0], 0u);
    // The letter moved the choice from Green to Red and did not open the entry line for typing.
    EXPECT_TRUE(line->IsHidden());
    // Backspace puts the default choice back.
    Key(kKeyBackspace);
    EXPECT_EQ(form->state->choices[0], 0u);
}

TEST_F(InputFormTest, EnterOnAChooseFieldOpensItsDropDownAndAPickSetsTheChoice)
{
    TDialogPage page = FocusPage();
    page.initialKind = kDialogChoose;
    page.initialIndex = 0;
    ASSERT_TRUE(Open(&page));
    Key(kKeyEnter);
    ASSERT_TRUE(form->DropDownOpen());
    // The list opens on the current choice 0, so one Down and Enter pick entry 1.
    Key(kKeyDown);
    Key(kKeyEnter);
    EXPECT_FALSE(form->DropDownOpen());
    EXPECT_EQ(form->state->choices[0], 1u);
    EXPECT_EQ(Focus(), form);
}

TEST_F(InputFormTest, ModalPagesCancelAndAcceptThroughTheCloseHook)
{
    TDialogPage page = FocusPage();
    ASSERT_TRUE(Open(&page));
    s_closeAnswer = false;
    Key(kKeyOn);   // the hook keeps the form
    EXPECT_EQ(s_closes, 1);
    // 0 means that the hook was asked about a cancel. The refusal leaves the form focused and
    // usable.
    EXPECT_EQ(s_lastClose, 0);
    EXPECT_EQ(Focus(), form);
    s_closeAnswer = true;
    form->SetCurrentField(kDialogEdit, 0);
    menu->PressKey(5);   // OK
    EXPECT_EQ(s_lastClose, 1);
    form = nullptr;      // deleted by OK
    EXPECT_EQ(Focus(), view.get());
    // The form's soft-key menu has to go together with the form.
    EXPECT_EQ(menu->Depth(), 0);
}

TEST_F(InputFormTest, UndefinedValuesShowNoTextAndTheOwnerMayFormatValues)
{
    TDialogEdit edits[2] = {
        {.x = 100, .y = 30, .width = 100, .flags = dialog_edit::kNumeric},
        {.x = 100, .y = 60, .width = 100, .flags = dialog_edit::kNumeric},
    };
    // Only the second field gets a default. The first keeps an undefined value, which has no text
    // at all, as opposed to an empty one.
    edits[1].defaultValue = IntReal(7);
    TDialogPage page;
    page.editCount = 2;
    page.edits = edits;
    page.event = RecordEvent;
    ASSERT_TRUE(Open(&page));
    EXPECT_EQ(form->GetFieldText(0), nullptr);
    EXPECT_EQ(Str(form->GetFieldText(1)), u"7");
    TFormEvents::formatSeven = true;
    // The same value is stored again because the text is made when a value is set; switching
    // formatSeven on does not by itself change a text already there.
    form->SetFieldValue(1, IntReal(7));
    EXPECT_EQ(Str(form->GetFieldText(1)), u"seven");
    // formatSeven is still on here, but RecordEvent leaves undefined values alone, so the field
    // goes back to having no text.
    form->SetFieldValue(0, TBcdReal{});
    EXPECT_EQ(form->GetFieldText(0), nullptr);
}

TEST_F(InputFormTest, NumericEntriesGoThroughTheValidatorOfTheBinding)
{
    TDialogEdit edits[1] = {{.x = 100, .y = 30, .width = 100, .flags = dialog_edit::kNumeric}};
    TDialogPage page;
    page.flags = dialog_page::kModal;
    page.editCount = 1;
    page.edits = edits;
    page.initialKind = kDialogEdit;
    page.event = BindingEvent;
    ASSERT_TRUE(Open(&page));
    EXPECT_EQ(Str(form->GetFieldText(0)), u"1");   // loaded from the app block

    // Accepting runs the whole chain: the entry is evaluated, BelowHundred passes it, the field
    // shows it, and the binding writes the block and marks the app changed once.
    Enter(u"5");
    EXPECT_TRUE(line->IsHidden());
    EXPECT_EQ(Focus(), form);
    EXPECT_EQ(Str(form->GetFieldText(0)), u"5");
    EXPECT_EQ(TApp::block[0].mantissa, IntReal(5).mantissa);
    EXPECT_EQ(TApp::changed, 1);

    // Refused: the entry line closes, the validator's message shows, the value stays.
    Enter(u"500");
    EXPECT_TRUE(line->IsHidden());
    EXPECT_EQ(MessageText(), Str(UiString(68)));
    DismissMessage();
    EXPECT_EQ(Str(form->GetFieldText(0)), u"5");
    EXPECT_EQ(TApp::block[0].mantissa, IntReal(5).mantissa);
    // The message has been taken over by the box that showed it, so it will not appear a second
    // time.
    EXPECT_EQ(form->pendingMessage, 0u);

    // Not a real: the entry line keeps the text, 677 shows.
    Enter(u"\"s\"");
    EXPECT_EQ(MessageText(), Str(UiString(677)));
    DismissMessage();
    EXPECT_FALSE(line->IsHidden());
    EXPECT_EQ(LineText(), u"\"s\"");
    Key(kKeyOn);   // ends the edit
    EXPECT_TRUE(line->IsHidden());

    // Backspace: the bound default; shifted Esc: every default and code 5.
    Key(kKeyBackspace);
    EXPECT_EQ(Str(form->GetFieldText(0)), u"10");
    // Fresh numbers make the result clear: 30 can only come from the changed default, neither from
    // the block's 3 nor from the 10 shown before.
    TApp::block[0] = IntReal(3);
    TApp::defaults[0] = IntReal(30);
    Key(kShiftEsc);
    EXPECT_EQ(Str(form->GetFieldText(0)), u"30");
    EXPECT_EQ(TApp::block[0].mantissa, IntReal(30).mantissa);
}

TEST_F(InputFormTest, ObjectCasAndTextFieldsStoreTheEntryTextAndMoveToTheNextEdit)
{
    TDialogEdit edits[3] = {
        // An object field that takes reals only (type 0 + 1 in the first nibble).
        {.x = 100, .y = 30, .width = 100, .flags = dialog_edit::kObject | (1u << 8)},
        // A CAS field that takes CAS type 3 only.
        {.x = 100, .y = 60, .width = 100, .flags = dialog_edit::kCas | (4u << 8)},
        {.x = 100, .y = 90, .width = 100, .initialText = u"hello"},
    };
    TDialogPage page;
    page.flags = dialog_page::kModal;
    page.editCount = 3;
    page.edits = edits;
    page.initialKind = kDialogEdit;
    page.event = RecordEvent;
    ASSERT_TRUE(Open(&page));
    EXPECT_EQ(Str(form->GetFieldText(2)), u"hello");

    // stored uses the literal text "<null>" for a field that still has no text, which is also what
    // Str makes of a null pointer.
    struct TCase {
        std::uint32_t field;
        const char16_t *typed;
        int casType;
        const char16_t *message;   // null: none
        const char16_t *stored;    // the field's text afterwards
        std::uint32_t currentAfter;
    };
    // The rows run in order on one form, so field 0 stays without text through two refusals and
    // then holds 42. A refused entry leaves the same field current; an accepted one moves to the
    // next edit field, and from the last back to the first.
    const TCase cases[] = {
        {0, u"\"s\"", 0, UiString(677), u"<null>", 0},   // a string: not allowed
        {0, u"err", 0, nullptr, u"<null>", 0},           // error already shown: nothing
        {0, u"42", 0, nullptr, u"42", 1},
        {1, u"bad", 3, nullptr, u"<null>", 1},           // the CAS check failed
        {1, u"x+1", 2, UiString(677), u"<null>", 1},     // wrong CAS type
        {1, u"x+1", 3, nullptr, u"x+1", 2},
        {2, u"abc", 0, nullptr, u"abc", 0},              // wraps to the first edit
    };
    for (const TCase &c : cases) {
        // Copies each char16_t into a char, which keeps the text intact because the typed texts
        // are plain ASCII.
        SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
        form->SetCurrentField(kDialogEdit, c.field);
        s_casType = c.casType;
        Enter(c.typed);
        if (c.message) {
            EXPECT_EQ(MessageText(), Str(c.message));
            DismissMessage();
        } else {
            // Without a message there are two good outcomes: an accepted entry returns the focus
            // to the form, a refused one leaves it in the entry line.
            EXPECT_EQ(Focus() == form || Focus() == line.get(), true);
        }
        EXPECT_EQ(Str(form->GetFieldText(int(c.field))), Str(c.stored));
        EXPECT_EQ(form->state->currentIndex, c.currentAfter);
        // A refused entry stays open with its text. On ends that edit, so the next row does not
        // type into the leftover text.
        if (!line->IsHidden())
            Key(kKeyOn);
    }
}

TEST_F(InputFormTest, PagesTurnWithTheSoftKeysAndPageKeysAndRefuseWithoutAPage)
{
    TDialogPage second = FocusPage();
    TDialogPage first = FocusPage();
    first.next = &second;
    second.previous = &first;
    // The link back to the first page exists, so the refusal of Alpha Up below comes from this
    // flag and not from a missing page.
    second.flags |= dialog_page::kNoPrevious;
    ASSERT_TRUE(Open(&first));
    EXPECT_EQ(form->PageCount(), 2);
    menu->PressKey(2);   // previous: none
    EXPECT_EQ(form->PageIndex(), 0);
    Key(kAlphaDown);
    EXPECT_EQ(form->PageIndex(), 1);
    Key(kAlphaUp);        // refused by the page flag
    EXPECT_EQ(form->PageIndex(), 1);
    // The count is taken just before the key, so the comparison afterwards sees only the flash of
    // this refused turn.
    const int flashes = s_flashes;
    menu->PressKey(3);   // next: none
    EXPECT_EQ(form->PageIndex(), 1);
    EXPECT_GT(s_flashes, flashes);
    // One forward turn succeeded and one was refused. A single leave event shows that a turn which
    // cannot happen does not announce itself to the owner.
    EXPECT_EQ(std::count(TFormEvents::events.begin(), TFormEvents::events.end(), std::make_pair(int(kDialogLeaveNext), 0)), 1);
}

TEST_F(InputFormTest, TapsMakeAFieldCurrentThenActOnIt)
{
    TDialogPage page = FocusPage();
    page.initialKind = kDialogEdit;
    page.initialIndex = 0;
    ASSERT_TRUE(Open(&page));
    desktop->PaintTree();   // the label hit areas come from painting
    // The point lies one pixel inside the box at 150, 30. The first tap moves the focus there and
    // leaves the check bit alone; the second one toggles it.
    Tap(form, 151, 31);
    Current(kDialogCheck, 0);
    EXPECT_EQ(form->state->checkBits, 0u);
    Tap(form, 151, 31);
    EXPECT_EQ(form->state->checkBits, 1u);
    Tap(form, 201, 31);
    Current(kDialogChoose, 0);
    EXPECT_FALSE(form->DropDownOpen());
    Tap(form, 201, 31);
    EXPECT_TRUE(form->DropDownOpen());
}

// Four pages; the third has a scrolling label, a choose field and edits.
struct TStatePages {
    TDialogLabel label{.x = 10, .y = 100, .width = 150,
                       .text = {.text = u"A long help text that wraps over many lines of the label box so "
                                        u"that it has to scroll, line after line after line after line."},
                       .lines = 2};
    // All four pages share these descriptions. The values typed into them belong to the state of
    // each page, so page 0 can hold 12 while page 2 holds something else.
    TDialogEdit edits[2] = {
        {.x = 100, .y = 30, .width = 100, .flags = dialog_edit::kNumeric},
        {.x = 100, .y = 60, .width = 100, .initialText = u"text"},
    };
    TDialogChoose choose{.x = 220, .y = 30, .width = 80, .list = &Colours().list};
    // The pages point at each other and at the members above, so an object of this type has to
    // stay where it was built and outlive the form opened on it.
    TDialogPage pages[4];
    TStatePages()
    {
        for (int i = 0; i < 4; ++i) {
            pages[i].flags = dialog_page::kModal;
            pages[i].editCount = 2;
            pages[i].edits = edits;
            pages[i].initialKind = kDialogEdit;
            pages[i].previous = i > 0 ? &pages[i - 1] : nullptr;
            pages[i].next = i < 3 ? &pages[i + 1] : nullptr;
        }
        pages[2].labelCount = 1;
        pages[2].labels = &label;
        pages[2].chooseCount = 1;
        pages[2].chooses = &choose;
    }
};

// Runs the same SaveLoadState twice: first with a measuring serializer to learn the size, then
// with a writer into a block of exactly that size. The form must not change between the two
// passes.
std::vector<std::uint8_t> Save(Cdialog *form)
{
    TStateSerializer measure = TStateSerializer::Measure();
    form->SaveLoadState(measure);
    std::vector<std::uint8_t> block(measure.Size());
    TStateSerializer writer = TStateSerializer::Writer(block.data(), std::uint32_t(block.size()));
    EXPECT_TRUE(form->SaveLoadState(writer));
    return block;
}

// The result tells whether the form accepted the block; it is passed on unchecked because the
// damage tests expect false.
bool Load(Cdialog *form, const std::vector<std::uint8_t> &block)
{
    TStateSerializer reader = TStateSerializer::Reader(block.data(), std::uint32_t(block.size()));
    return form->SaveLoadState(reader);
}

TEST_F(InputFormTest, SavedStateReturnsToThePageFieldScrollsAndOpenDropDown)
{
    TStatePages chain;
    ASSERT_TRUE(Open(&chain.pages[0]));
    // Set on the first page before leaving it, to check at the end that the saved state covers
    // pages that are not on show.
    form->SetFieldValue(0, IntReal(12));
    form->GoToPage(2);
    ASSERT_EQ(form->PageIndex(), 2);
    desktop->PaintTree();   // measures the label's scroll range
    ASSERT_GT(form->state->labelScroll[0][0], 0);
    // Element 0 is the scroll range that painting measured and element 1 the position, here one
    // text line down. The range has to be above 0 for this position to be valid.
    form->state->labelScroll[0][1] = std::uint16_t(GetFontHeight(3));
    form->SetFieldText(1, u"kept");
    form->SetCurrentField(kDialogChoose, 0);
    form->state->choices[0] = 2;
    form->OpenDropDown();
    ASSERT_TRUE(form->DropDownOpen());
    const std::vector<std::uint8_t> block = Save(form);
    // A new form starts with default state, so whatever the checks below find must have come from
    // the block.
    delete form;
    form = nullptr;

    ASSERT_TRUE(Open(&chain.pages[0]));
    ASSERT_TRUE(Load(form, block));
    EXPECT_EQ(form->PageIndex(), 2);
    Current(kDialogChoose, 0);
    EXPECT_EQ(form->state->choices[0], 2u);
    EXPECT_EQ(form->state->labelScroll[0][1], GetFontHeight(3));
    EXPECT_EQ(Str(form->GetFieldText(1)), u"kept");
    EXPECT_TRUE(form->DropDownOpen());
    // firstState keeps the first page's values while page 2 is shown.
    EXPECT_EQ(Str(form->firstState.texts[0]), u"12");
}

TEST_F(InputFormTest, DamagedSavedStatesChangeNothing)
{
    TStatePages chain;
    ASSERT_TRUE(Open(&chain.pages[0]));
    form->GoToPage(2);
    form->SetCurrentField(kDialogEdit, 1);
    const std::vector<std::uint8_t> good = Save(form);
    form->GoToPage(0);
    const std::vector<std::uint8_t> fromFirst = Save(form);
    ASSERT_EQ(good.size(), fromFirst.size());
    std::size_t pagesByte = 0;
    // Finds where the page number is stored by comparing saves made on page 2 and page 0. The loop
    // keeps the last differing byte, as earlier bytes may differ too, and the assertion confirms
    // that it holds 2.
    for (std::size_t i = 0; i < good.size(); ++i)
        if (good[i] != fromFirst[i])
            pagesByte = i;
    ASSERT_EQ(good[pagesByte], 2);

    // Blocks made from a form whose state was altered before saving.
    auto alteredBlock = [&](auto alter) {
        // Puts back only the three members that the cases below change. A new case that alters
        // some other member must have it restored here as well, or the change leaks into the later
        // blocks.
        TDialogPageState saved = *form->state;
        alter(*form->state);
        std::vector<std::uint8_t> block = Save(form);
        form->state->currentKind = saved.currentKind;
        form->state->currentIndex = saved.currentIndex;
        form->state->choices[0] = saved.choices[0];
        return block;
    };
    // Page 2 is the one with a choose field, so the altered choice belongs to a field that exists.
    form->GoToPage(2);
    struct TCase {
        const char *name;
        std::vector<std::uint8_t> block;
    };
    // Each altered value is the first one out of range: the page has edits 0 and 1, so index 2
    // fails, and the list has choices 0 to 2, so choice 3 fails. The cut blocks end at nothing,
    // halfway, and just before the page number.
    std::vector<TCase> cases = {
        {"empty", {}},
        {"half", std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2))},
        {"one short of the page count", std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(pagesByte))},
        {"kind 3", alteredBlock([](TDialogPageState &s) { s.currentKind = 3; })},
        {"index beyond its kind", alteredBlock([](TDialogPageState &s) { s.currentIndex = 2; })},
        {"choice beyond its list", alteredBlock([](TDialogPageState &s) { s.choices[0] = 3; })},
    };
    std::vector<std::uint8_t> pagesOut = good;
    // The byte counts the pages before the current one, so a chain of four allows 0 to 3.
    pagesOut[pagesByte] = 4;
    cases.push_back({"pages before = page count", pagesOut});
    std::vector<std::uint8_t> openOnEdit = good;
    // The byte after the page number says whether the drop-down is open. The good block was saved
    // with edit 1 current, and an edit field here has no list to open.
    openOnEdit[pagesByte + 1] = 1;
    cases.push_back({"drop-down open on an edit field", openOnEdit});

    // Page 1 and the text "before" differ from what the good block holds, so a load that changed
    // something before it failed would show in the checks.
    form->GoToPage(1);
    form->SetCurrentField(kDialogEdit, 1);
    form->SetFieldText(0, u"before");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Load(form, c.block));
        EXPECT_EQ(form->PageIndex(), 1);
        Current(kDialogEdit, 1);
        EXPECT_EQ(Str(form->GetFieldText(0)), u"before");
    }
    // The undamaged block still loads after all the refusals, which shows that the damage caused
    // them and that they left the form usable.
    EXPECT_TRUE(Load(form, good));
    EXPECT_EQ(form->PageIndex(), 2);
}

TEST_F(InputFormTest, OpenDialogRefusesAPageWithMoreThan31FieldsOfAKind)
{
    std::vector<TDialogCheck> checks(32);
    TDialogPage page;
    page.checkCount = 32;
    page.checks = checks.data();
    EXPECT_EQ(OpenDialog(&page, 0), nullptr);
    page.checkCount = 31;
    form = OpenDialog(&page, 0);
    ASSERT_NE(form, nullptr);
    // One bit for each visible field: 31 fields set bits 0 to 30, which is 0x7FFFFFFF.
    EXPECT_EQ(form->state->visible[kVisibleChecks], 0x7FFFFFFFu);
}

TEST_F(InputFormTest, ViewTitlesPutTheAppNameInPlaceOfTheMarkCutToTheRoom)
{
    // Static because the service callback captures nothing and returns a pointer into this string,
    // which has to stay valid while the title is formatted.
    static std::u16string s_name;
    UiServices().currentAppName = [] { return s_name.c_str(); };
    // 1351: the Symbolic setup title, with the mark for the app's name.
    const std::u16string title = UiString(1351);
    const std::size_t mark = title.find(u'\u25C7');
    ASSERT_NE(mark, std::u16string::npos);
    TDialogPage page;
    page.flags = dialog_page::kModal;
    ASSERT_TRUE(Open(&page));
    char16_t buffer[64];
    s_name = u"Function";
    std::u16string want = title;
    // The mark is a single character and the whole name takes its place; the rest of the title
    // stays.
    want.replace(mark, 1, s_name);
    EXPECT_EQ(std::u16string(FormatViewTitle(form, 1351, buffer, 64)), want);
    // A name too long for the bar is cut with an ellipsis.
    s_name = u"An app with a very long name indeed, longer than the bar";
    std::u16string cut = FormatViewTitle(form, 1351, buffer, 64);
    EXPECT_NE(cut.find(u'\u2026'), std::u16string::npos);
    int width = 0;
    MeasureText(cut.c_str(), &width, nullptr, 3, 0x7FFF, 127, false, false, false);
    // The limit works out as 35200 / 128 = 275 pixels.
    EXPECT_LE(width, 320 * 110 / 128);
    // Without the status room (page flag bit 1 clear) the name keeps 46 px more.
    page.flags |= dialog_page::kStatusRoom;
    std::u16string narrower = FormatViewTitle(form, 1351, buffer, 64);
    EXPECT_LT(narrower.size(), cut.size());
}

TEST_F(InputFormTest, TwoPageFormWithEveryFieldKindAndAnOpenDropDown)
{
    const TDialogLabel labels[1] = {{.x = 4, .y = 150, .width = 200, .text = {.text = u"Free label"}}};
    const TDialogCheck checks[2] = {
        {.x = 80, .y = 30, .defaultState = 1, .label = {.text = u"Check"}},
        {.x = 200, .y = 30, .label = {.text = u"Other"}},
    };
    TDialogChoose chooses[1] = {{.x = 80, .y = 60, .width = 120, .defaultChoice = 1, .list = &Colours().list,
                                 .label = {.text = u"Colour"}, .helpText = u"Pick a colour"}};
    TDialogEdit edits[2] = {
        {.x = 80, .y = 90, .width = 120, .flags = dialog_edit::kNumeric, .label = {.text = u"Value"}},
        {.x = 80, .y = 120, .width = 120, .initialText = u"Some text", .label = {.text = u"Name"}},
    };
    // Set after the initializer, since the value comes from a conversion at run time.
    edits[0].defaultValue = IntReal(42);
    TDialogPage second;
    TDialogPage first;
    first.flags = second.flags = dialog_page::kModal;
    first.labelCount = 1;
    first.labels = labels;
    first.checkCount = 2;
    first.checks = checks;
    first.chooseCount = 1;
    first.chooses = chooses;
    first.editCount = 2;
    first.edits = edits;
    first.initialKind = kDialogChoose;
    // Returns a constant text and leaves the buffer it is offered unused; both pages share the
    // callback.
    first.title = [](Cdialog *, std::uint32_t, char16_t *, int) -> const char16_t * { return u"Form"; };
    second.title = first.title;
    first.next = &second;
    second.previous = &first;
    ASSERT_TRUE(Open(&first));
    SavePng("input_form_first_page.png");
    Key(kKeyEnter);
    // Focus started on the choose field, so Enter opens its list, and the second picture is taken
    // with the list over the form.
    ASSERT_TRUE(form->DropDownOpen());
    SavePng("input_form_two_pages.png");
}

} // namespace
