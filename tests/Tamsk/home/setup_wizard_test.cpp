// The first-start setup wizard with an injected clock: the hand hint's
// animation, dragging the circle out to the language list, the language
// choice and the "Initial Configuration" pages; a context without input
// never shows it.
#include "Tamsk/home/settings/setup_wizard.h"
#include "Tamsk/language/files/settings_record.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "tests/Tamsk/home/settings_form_fixture.h"
#include "tests/Tamsk/ui/fake_host.h"

#include <string>
#include <vector>

namespace {

using namespace SetupWizard;

// Drives the setup wizard on a fake clock and a private timer table, so the hint animation
// advances only when a test calls Tick. Pointer events go straight to the current wizard; an
// outward drag opens the language list, a chosen row asks for confirmation in a message box, and
// accepting it replaces the wizard with the configuration forms. The helpers find the list through
// the desktop's focus and the forms among its children, so they show whatever is open at that
// moment. SetUp replaces the start hooks and the global timer table, and TearDown puts both back.
class Wizard : public SettingsFormTest {
protected:
    void SetUp() override
    {
        SettingsFormTest::SetUp();
        m_savedStart = SystemStartHooks();
        InstallSetupWizardAtStart();
        InstallFakeHost();
        // The wizard's timers must land in this fixture's table, because Tick runs that one and
        // NextDue is read from it.
        m_savedTimers = g_timers;
        g_timers = &timers;
    }
    void TearDown() override
    {
        // Form() is asked again after each delete, so stacked forms all go, whichever one it
        // returns first.
        for (Cdialog *form; (form = Form());)
            delete form;
        while (auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus()))
            delete box;
        // Deleted while g_timers still points to this fixture's table, the one the wizard was
        // started with. With no wizard left this deletes null, which does nothing.
        delete CurrentWizard();
        g_timers = m_savedTimers;
        SetSystemStartHooks(m_savedStart);
        ResetHostSource();
        SettingsFormTest::TearDown();
    }
    // Time moves first, then the due timers run in a single pass. One long tick is therefore not
    // the same as many short ones: the animation tests step by 13 ms to get each frame.
    void Tick(int ms)
    {
        TFakeTime::ticks += std::uint64_t(ms);
        timers.RunDue();
    }
    // Ticks of the period until the condition holds (at most limit).
    template <class TCondition>
    int TicksUntil(int ms, TCondition done, int limit = 1000)
    {
        // The condition is tested before the first tick, so one that already holds gives 0. A
        // return value equal to the limit can mean that it never came true.
        int n = 0;
        while (!done() && n < limit) {
            Tick(ms);
            ++n;
        }
        return n;
    }
    // Needs a current wizard, as the event bypasses the queue and the desktop. For a drag, the
    // circle's place follows a and b, not x and y.
    void Pointer(int type, int x, int y, int a = 0, int b = 0)
    {
        TEvent event;
        event.type = type;
        event.x = std::int16_t(x);
        event.y = std::int16_t(y);
        event.a = std::int16_t(a);
        event.b = std::int16_t(b);
        CurrentWizard()->OnPointer(&event, false);
    }
    // Collects the forms in child order as they stand now. The pointers are good only until a form
    // closes, so tests call it again after Close.
    std::vector<Cdialog *> Forms()
    {
        std::vector<Cdialog *> out;
        for (Cbitmap *child = g_desktop->firstChild; child; child = child->nextSibling)
            if (auto *form = dynamic_cast<Cdialog *>(child))
                out.push_back(form);
        return out;
    }
    CChoose2 *List() { return dynamic_cast<CChoose2 *>(g_desktop->Focus()); }
    // Drags the circle out to the right: the language list opens.
    void OpenList()
    {
        StartSetupWizard();
        ASSERT_NE(CurrentWizard(), nullptr);
        Pointer(kEventFingerDown, CentreX, CentreY);
        // The offset of 90 in a is what opens the list, though x is only 5.
        Pointer(kEventDrag, 5, 0, 90, 0);
        ASSERT_NE(List(), nullptr);
    }
    // Needs the list to have the focus. Afterwards the confirmation box has it, so List() gives
    // null until that box is closed.
    void ChooseLanguage(int row)
    {
        List()->SetSelection(row);
        List()->SendEvent(kChooseEventChoose, row);
    }

    TTimerTable timers;

private:
    TTimerTable *m_savedTimers = nullptr;
    TSystemStartHooks m_savedStart;
};

TEST_F(Wizard, AContextWithoutInputNeverShowsIt)
{
    queue.SetInputSource(false);
    ASSERT_NE(SystemStartHooks().setupWizard, nullptr);
    // Runs the hook the way the system would, as its deferred action. The hook has to clear that
    // action even when it shows nothing.
    system->deferredAction = SystemStartHooks().setupWizard;
    system->deferredAction(system->deferredArgument);
    EXPECT_EQ(CurrentWizard(), nullptr);
    EXPECT_EQ(system->deferredAction, nullptr);
    EXPECT_EQ(timers.NextDue(), -1) << "no timer runs";
    // A fresh calculator without a "settings" record asks for it at start.
    std::filesystem::remove(PathOf("settings"));
    // Start decides whether to schedule the wizard, so the record has to be gone before this call.
    system->Start(false);
    EXPECT_EQ(system->deferredAction, SystemStartHooks().setupWizard);
    system->deferredAction(nullptr);
    EXPECT_EQ(CurrentWizard(), nullptr);
    EXPECT_EQ(system->deferredAction, nullptr);
}

TEST_F(Wizard, TheHandFadesInMovesFadesOutAndRestarts)
{
    system->deferredAction = RunSetupWizard;
    system->deferredAction(nullptr);
    CWizardScreen *w = CurrentWizard();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(system->deferredAction, nullptr);
    EXPECT_EQ(g_desktop->Focus(), w);
    EXPECT_EQ(w->width, 320);
    EXPECT_EQ(w->height, 240);
    EXPECT_EQ(w->handX, 156);
    EXPECT_EQ(w->handY, 145);
    // The table takes a timer due within 2 ms as due.
    Tick(4997);
    EXPECT_EQ(w->phase, HintWaiting);
    Tick(3);
    EXPECT_EQ(w->phase, HintFadeIn);
    EXPECT_EQ(w->opacity, 0);
    Tick(13);
    EXPECT_EQ(w->opacity, 3);
    // Opacity grows by 3 a tick: it is 3 already, 84 more ticks bring it to 255, and the 85th
    // changes the phase.
    EXPECT_EQ(TicksUntil(13, [&] { return w->phase != HintFadeIn; }), 85);
    EXPECT_EQ(w->opacity, 255);
    // The same margin again, on a pause of 250 ms: 247 leaves 3 ms to go.
    Tick(247);
    EXPECT_EQ(w->phase, HintBeforeMove);
    Tick(3);
    EXPECT_EQ(w->phase, HintMove);
    Tick(13);
    EXPECT_EQ(w->handX, 157);
    TicksUntil(13, [&] { return w->handX > 200; });
    SavePng("wizard_start.png");
    TicksUntil(13, [&] { return w->phase != HintMove; });
    // The hand moves one pixel a tick, and the step that passes HandEndX ends the move.
    EXPECT_EQ(w->handX, HandEndX + 1);
    Tick(250);
    TicksUntil(13, [&] { return w->phase != HintFadeOut; });
    EXPECT_EQ(w->opacity, 0);
    EXPECT_EQ(w->handX, HandRestartX);
    // The second round starts fading in after 250 ms, without the 5000 ms wait of the first.
    Tick(250);
    EXPECT_EQ(w->phase, HintFadeIn);
    Tick(13);
    EXPECT_EQ(w->opacity, 3);
    // Keys do nothing, On and Esc included.
    Key(kKeyOn);
    Key(kKeyEsc);
    Key(kKeyEnter);
    EXPECT_EQ(CurrentWizard(), w);
}

TEST_F(Wizard, OnlyAPressNearTheCircleDragsItAndAReleasePutsItBack)
{
    StartSetupWizard();
    CWizardScreen *w = CurrentWizard();
    ASSERT_NE(w, nullptr);
    Pointer(kEventFingerDown, CentreX + 25, CentreY);
    EXPECT_FALSE(w->dragging);
    Pointer(kEventDrag, 10, 0, 10, 0);
    EXPECT_EQ(w->circleX, CentreX);
    Pointer(kEventFingerUp, CentreX + 35, CentreY);

    // Brings the hint to a visible opacity, so that the reset to 0 after the release can be seen.
    Tick(5000);
    Tick(13);
    EXPECT_EQ(w->opacity, 3);
    // Accepted although it lies about 28 pixels from the centre, farther than the refused press at
    // 25: the reach is not a plain radius.
    Pointer(kEventFingerDown, CentreX + 20, CentreY - 20);
    EXPECT_TRUE(w->dragging);
    // One short of the 90 that opens the list, so the circle moves but the list stays closed.
    Pointer(kEventDrag, 40, 10, 89, 10);
    EXPECT_EQ(w->circleX, 249);
    EXPECT_EQ(w->circleY, 130);
    EXPECT_EQ(List(), nullptr);
    Pointer(kEventFingerUp, 269, 130);
    EXPECT_EQ(w->circleX, CentreX);
    EXPECT_EQ(w->circleY, CentreY);
    EXPECT_EQ(w->opacity, 0) << "the animation starts over";
    EXPECT_EQ(w->phase, HintWaiting);

    Pointer(kEventFingerDown, CentreX, CentreY);
    Pointer(kEventDrag, 90, 0, 90, 0);
    ASSERT_NE(List(), nullptr);
    // The wizard stays behind the list with its height cut from 240 to 219; closing the list
    // restores it.
    EXPECT_EQ(w->height, 219);
    EXPECT_EQ(timers.NextDue(), -1) << "the hint stops";
    EXPECT_EQ(List()->Selection(), 1) << "English";
    SavePng("wizard_languages.png");
}

TEST_F(Wizard, TheLanguageListFollowsTheHighlightAndClosesBackToTheStartScreen)
{
    OpenList();
    // Moves from row 1 to row 2, whose language number is 5: rows and language numbers are not the
    // same thing.
    Key(kKeyDown);
    EXPECT_EQ(system->settings.language, 5u) << "Espanol follows at once";
    Key(kKeyOn);
    EXPECT_EQ(List(), nullptr);
    CWizardScreen *w = CurrentWizard();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(g_desktop->Focus(), w);
    EXPECT_EQ(w->height, 240);
    // Leaving the list undoes the language that the highlight had set.
    EXPECT_EQ(system->settings.language, 1u);
    EXPECT_EQ(w->phase, HintWaiting);
    EXPECT_GE(timers.NextDue(), 0);
}

TEST_F(Wizard, AChosenLanguageIsConfirmedThenTheConfigurationPagesOpen)
{
    OpenList();
    ChooseLanguage(0);
    auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::u16string(box->Text()), u"Deutsch");
    // The list must survive a cancel, since the next choice is made in the same list.
    MessageBoxCancel();
    ASSERT_NE(List(), nullptr) << "cancelling leaves the list";
    ChooseLanguage(1);
    MessageBoxOk();
    EXPECT_EQ(List(), nullptr);
    EXPECT_EQ(CurrentWizard(), nullptr);
    TSettingsRecord record{};
    ASSERT_TRUE(ParseSettingsRecord(FileBytes("settings"), &record));
    EXPECT_EQ(record.language, 1u);
    const std::vector<Cdialog *> forms = Forms();
    ASSERT_EQ(forms.size(), 2u);
    // The last child is the form on top: the number page has the focus and the clock page waits
    // beneath it.
    Cdialog *number = forms.back();
    EXPECT_EQ(g_desktop->Focus(), number);
    EXPECT_EQ(number->page->chooseCount, 3u);
    EXPECT_FALSE(number->IsVisible(kDialogChoose, 1)) << "no digits in Standard";
    // SetChoice acts on the current field, so the field is selected first each time.
    number->SetCurrentField(kDialogChoose, 0);
    number->SetChoice(1);   // Fixed
    EXPECT_EQ(system->settings.format, 1u);
    EXPECT_TRUE(number->IsVisible(kDialogChoose, 1));
    number->SetCurrentField(kDialogChoose, 1);
    // Choice 2 gives two decimals, hence 123.46 in the example below.
    number->SetChoice(2);
    char16_t text[80];
    FormatExampleNumber(1, text);
    EXPECT_EQ(std::u16string(text), u"123.46");
    SavePng("wizard_number_page.png");
    number->Close(true);
    ASSERT_EQ(Forms().size(), 1u);
    Cdialog *clock = Forms()[0];
    EXPECT_EQ(clock->page->editCount, 11u);
    EXPECT_EQ(clock->state->currentKind, std::uint32_t(kDialogEdit));
    EXPECT_EQ(clock->state->currentIndex, 0u) << "the hour first";
    SavePng("wizard_clock_page.png");
    clock->Close(true);
    EXPECT_TRUE(Forms().empty());
}

TEST_F(Wizard, InExamModeOnlyTheNumberPageFollows)
{
    // Set before the language is accepted, because that is when the pages to open are chosen.
    system->examState.active = 1;
    OpenList();
    ChooseLanguage(1);
    MessageBoxOk();
    const std::vector<Cdialog *> forms = Forms();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0]->page->chooseCount, 3u);
    system->examState.active = 0;
}

TEST_F(Wizard, TheClockPageSetsTheTimeOnTheTwelveHourClock)
{
    system->settings.clockDisplay = 0;   // 12 hours
    Cdialog *clock = OpenClockPage();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->state->choices[2], 2u) << "noon is PM";
    clock->SetCurrentField(kDialogEdit, 0);
    // With PM in force a typed 3 means 15 hours.
    Type(u"3");
    int hour = 0, minute = 0, second = 0;
    GetTime(hour, minute, second);
    EXPECT_EQ(hour, 15);
    clock->SetCurrentField(kDialogEdit, 0);
    // 13 is outside the twelve-hour range: closing reports it, and the time keeps the 15 set
    // before.
    Type(u"13");
    EXPECT_EQ(CloseMessage(), u"Invalid input");
    GetTime(hour, minute, second);
    EXPECT_EQ(hour, 15);
    clock->SetCurrentField(kDialogChoose, 2);
    // The same field holds AM/PM and the 24-hour choice: 2 was PM above, and 0 sets the low bit of
    // clockDisplay.
    clock->SetChoice(0);   // 24 hours
    EXPECT_EQ(system->settings.clockDisplay & 1, 1);
    clock->SetCurrentField(kDialogChoose, 0);
    clock->SetChoice(1);   // dark
    EXPECT_EQ(system->settings.theme & 1, 1);
    delete clock;
}

} // namespace
