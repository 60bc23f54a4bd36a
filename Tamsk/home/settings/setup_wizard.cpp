/*
 * Shows a setup screen with a circle to drag outwards and a hand that acts out the gesture, then a
 * list of languages. Dragging the circle far enough opens the list, and choosing a language asks
 * for confirmation. A yes saves the settings record, deletes the list and the screen and opens the
 * configuration pages; closing the list without one brings back the earlier language and the
 * circle. g_wizard points to the live screen, and g_chosen tells the list's closing event which of
 * the two ways is being taken.
 */
#include "Tamsk/home/settings/setup_wizard.h"

#include "Tamsk/home/settings/home_settings_form.h"
#include "Tamsk/language/files/settings_record.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/popups/message_icons.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/timer_table.h"

#include <algorithm>
#include <new>

namespace SetupWizard {
namespace {

constexpr int kCircleSize = 40;
constexpr int kHandWidth = 30, kHandHeight = 33;
constexpr int kListHeight = 219;
constexpr int kLanguageItems = 8;
// The colours drawn here stay below 0x8000, so this value cannot be mistaken for one of them.
constexpr std::uint16_t kTransparent = 0x8000;
constexpr std::uint16_t kWhite = 0x7FFF;

// The languages of the Home Settings list, in its order (their names' string ids).
constexpr std::uint32_t kLanguageNames[kLanguageItems] = {1421, 77, 1422, 80, 1423, 1424, 81, 82};
constexpr std::uint32_t kStringLanguageTitle = 1399;

// Set by the constructor and cleared by the destructor. StartSetupWizard opens no second screen
// while it is set.
CWizardScreen *g_wizard = nullptr;
// The language list is being closed after a confirmed choice.
bool g_chosen = false;

bool InputCanArrive() { return g_eventQueue && g_eventQueue->HasInputSource(); }

// Step's result goes back to the timer as the wait before the next tick.
int AnimationTick(int, void *user) { return static_cast<CWizardScreen *>(user)->Step(); }

// A ring with a filled middle, on the transparent colour.
const Cbitmap &CircleImage()
{
    static Cbitmap image(kCircleSize, kCircleSize);
    static const bool ready = [](Cbitmap &b) {
        const int r = kCircleSize / 2;
        for (int y = 0; y < kCircleSize && b.pixels; ++y)
            for (int x = 0; x < kCircleSize; ++x) {
                // Coordinates are doubled because the centre of a 40 pixel circle falls between
                // pixels 19 and 20, which get -1 and 1. The radii are doubled to match, hence the
                // factor 4 on their squares.
                const int dx = 2 * x + 1 - kCircleSize, dy = 2 * y + 1 - kCircleSize;
                const int d = dx * dx + dy * dy;
                std::uint16_t c = kTransparent;
                // With r = 20 the disc ends at 1600, the ring covers 1156 to 1600 and the middle
                // goes up to 576. White fills the gap between them, and the corners stay
                // transparent.
                if (d <= 4 * r * r)
                    c = d >= 4 * (r - 3) * (r - 3) ? 0x0153 : d <= 4 * (r - 8) * (r - 8) ? 0x2A7F : kWhite;
                b.Row(y)[x] = c;
            }
        return true;
    }(image);
    (void)ready;
    return image;
}

// A pointing hand: a finger over a palm, outlined.
const Cbitmap &HandImage()
{
    static Cbitmap image(kHandWidth, kHandHeight);
    static const bool ready = [](Cbitmap &b) {
        if (!b.pixels)
            return false;
        for (int y = 0; y < kHandHeight; ++y)
            std::fill_n(b.Row(y), kHandWidth, kTransparent);
        constexpr std::uint16_t outline = 0x2108, skin = 0x7E76;
        // The order matters: the palm covers the lower end of the finger, and the knuckle lines go
        // on top of the palm.
        b.Rect(4, 0, 8, 18, outline, skin);        // the finger
        b.Rect(2, 14, 26, 19, outline, skin);      // the palm
        b.Rect(12, 14, 1, 6, outline, outline);    // knuckle lines
        b.Rect(18, 14, 1, 6, outline, outline);
        b.Rect(23, 14, 1, 6, outline, outline);
        return true;
    }(image);
    (void)ready;
    return image;
}

void WriteSettingsRecord()
{
    if (!g_system)
        return;
    // The record is written as a whole, so the name and the theme go along even when just the
    // language was chosen.
    TSettingsState state;
    state.language = g_system->settings.language;
    std::copy(std::begin(g_system->calcName), std::end(g_system->calcName), state.calcName);
    state.theme = g_system->settings.theme;
    std::copy(std::begin(g_system->settings.themeColours), std::end(g_system->settings.themeColours),
              state.themeColours);
    SaveSettingsFile(state);
}

void FollowHighlight(CChoose2 *box)
{
    const int row = box->Selection();
    // The highlighted language takes effect at once, so the list is repainted in it. Nothing is
    // saved yet, and LanguageListClosed can still undo it.
    if (g_system && row >= 0 && row < kLanguageItems)
        g_system->settings.language = LanguageCodeOfItem(std::uint32_t(row));
    box->flags |= kFlagNeedsRepaint;
}

int LanguageConfirmed(Cwindow *owner, int result, int)
{
    auto *list = dynamic_cast<CChoose2 *>(owner);
    // Any answer but 1 keeps the list open and gives it the focus again, so another language can
    // be picked.
    if (result != 1) {
        if (list && g_desktop)
            g_desktop->SetFocus(list);
        return result;
    }
    WriteSettingsRecord();
    // Must be set before the list is deleted. Its closing event would otherwise call
    // LanguageListClosed, which puts the old language back.
    g_chosen = true;
    if (g_desktop)
        if (auto *focus = dynamic_cast<CChoose2 *>(g_desktop->Focus()))
            delete focus;
    g_chosen = false;
    // The start screen has done its part.
    delete g_wizard;
    OpenConfigurationPages();
    return result;
}

int LanguageEvent(CChoose2 *box, int code, std::intptr_t argument)
{
    switch (code) {
    case kChooseEventChoose: {
        const int row = box->Selection();
        if (row < 0 || row >= kLanguageItems)
            return 0;
        // Set before the question is built, so that its text is fetched in the chosen language.
        if (g_system)
            g_system->settings.language = LanguageCodeOfItem(std::uint32_t(row));
        CMessageBox *message = CMessageBoxNew(UiString(kLanguageNames[row]), QuestionIcon(), LanguageConfirmed, true);
        // The focus is to return to the list when the question closes. The box may be null if it
        // could not be made.
        if (message)
            message->previousFocus = box;
        return 0;
    }
    case kChooseEventUp:
    case kChooseEventDown: {
        const int count = box->Count();
        if (count <= 0)
            return 0;
        const int step = code == kChooseEventDown ? 1 : -1;
        // The highlight wraps around. With 8 rows, up from row 0 gives -1, then 7; adding count
        // keeps the remainder from being negative. Down from row 7 gives 0.
        box->SetSelection(((box->Selection() + step) % count + count) % count);
        box->ScrollToSelection();
        FollowHighlight(box);
        return 0;
    }
    case kChooseEventKey:
        if (reinterpret_cast<const TEvent *>(argument)->KeyCode() == kKeyOn) {
            box->OnEscape(box);
            return 0;
        }
        return code;
    case kChooseEventClosing:
        // A confirmed choice is kept out by g_chosen, and the screen must still exist to take the
        // control back.
        if (!g_chosen && g_wizard && argument == 0)
            g_wizard->LanguageListClosed();
        return code;
    default:
        return code;
    }
}

const char16_t *LanguageTitle(CChoose2 *, int) { return UiString(kStringLanguageTitle); }
const char16_t *LanguageName(CChoose2 *, int index)
{
    return index >= 0 && index < kLanguageItems ? UiString(kLanguageNames[index]) : u"";
}

const TChooseItem &LanguageList()
{
    static const TChooseItem list = [] {
        static TChooseItem entries[kLanguageItems];
        static const TChooseItem *pointers[kLanguageItems];
        for (int k = 0; k < kLanguageItems; ++k) {
            entries[k].word = ChooseWord(kChooseTextEntry, 0);
            // The names and the title are callbacks, not fixed texts, so a repaint fetches them in
            // the language the highlight has just set.
            entries[k].sub.text = LanguageName;
            pointers[k] = &entries[k];
        }
        TChooseItem l;
        l.word = ChooseWord(kChooseList, 0, choose_word::kTitle);
        l.ownText = LanguageTitle;
        l.sub.items = pointers;
        l.count = kLanguageItems;
        return l;
    }();
    return list;
}

} // namespace

CWizardScreen::CWizardScreen() : Cwindow(g_desktop, 0, 0, kScreenWidth, kScreenHeight)
{
    g_wizard = this;
    if (g_system)
        g_system->deferredAction = nullptr;
    // Noted before this screen takes the focus below, since the destructor hands it back from
    // here.
    previousFocus = g_desktop ? g_desktop->Focus() : nullptr;
    if (g_desktop)
        g_desktop->MoveChild(this, 0);
    SaveBackground();
    if (g_desktop)
        g_desktop->SetFocus(this);
    ResetAnimation();
}

CWizardScreen::~CWizardScreen()
{
    // The timer holds a pointer to this object, so it must stop before the object is gone.
    StopTimer();
    g_wizard = nullptr;
    // The focus is given back only if this screen still has it, so a window that took it meanwhile
    // keeps it.
    if (g_desktop && g_desktop->Focus() == this)
        g_desktop->SetFocus(previousFocus);
}

void CWizardScreen::StopTimer()
{
    if (timer && g_timers)
        g_timers->Kill(timer);
    // With the handle at zero a second call does nothing, so callers need not know whether a timer
    // is running.
    timer = 0;
}

void CWizardScreen::ResetAnimation()
{
    StopTimer();
    circleX = width / 2;
    circleY = height / 2;
    // While the screen is shortened for the language list, half its height is not the normal
    // centre, so the fixed one is used.
    if (height != kScreenHeight)
        circleY = CentreY;
    opacity = 0;
    handX = circleX - 4;
    handY = circleY + 25;
    phase = HintWaiting;
    if (g_timers)
        timer = g_timers->Add(FirstDelayMs, AnimationTick, this);
    flags |= kFlagNeedsRepaint;
}

// One tick of the hint: wait, fade the hand in, move it, fade it out and start over. Each phase
// returns the wait before the next tick, and the screen is marked for repainting every time.
int CWizardScreen::Step()
{
    flags |= kFlagNeedsRepaint;
    switch (phase) {
    case HintWaiting:
        phase = HintFadeIn;
        return StepMs;
    case HintFadeIn:
        // The opacity rises from 0 by 3 per tick; the 86th tick reaches 258, which is cut to 255
        // and ends the phase.
        opacity += 3;
        if (opacity >= 256) {
            opacity = 255;
            phase = HintBeforeMove;
            return PauseMs;
        }
        return 1;
    case HintBeforeMove:
        phase = HintMove;
        return StepMs;
    case HintMove:
        ++handX;
        if (handX > HandEndX) {
            phase = HintBeforeFadeOut;
            return PauseMs;
        }
        return 1;
    case HintBeforeFadeOut:
        phase = HintFadeOut;
        return StepMs;
    case HintFadeOut:
        opacity -= 3;
        // From 255 the 85th tick gives 0 and the next -3, which ends the fade. The hand is moved
        // back while it is invisible.
        if (opacity < 0) {
            opacity = 0;
            handX = HandRestartX;
            phase = HintWaiting;
            return PauseMs;
        }
        return 1;
    default:
        return 0;
    }
}

void CWizardScreen::Paint()
{
    const bool froze = g_desktop && g_desktop->FreezeScreen();
    Rect(0, 0, width, height, kWhite, kWhite);
    DrawBitmapAt(circleX - kCircleSize / 2, circleY - kCircleSize / 2, &CircleImage(), kTransparent, 1, 255);
    if (opacity > 0)
        DrawBitmapAt(handX, handY, &HandImage(), kTransparent, 1, opacity);
    // The screen is released only if this call froze it, so a freeze set up elsewhere stays in
    // force.
    if (froze)
        g_desktop->UnfreezeScreen(this, false);
}

bool CWizardScreen::OnKey(TEvent *event)
{
    const int code = event->KeyCode();
    if (code == kKeyOn || code == kKeyEsc)
        OnEscape(this);
    // All keys count as handled, so none reaches the windows behind.
    return true;
}

// Reports the key as handled without closing, so Esc and On do not end the setup screen.
bool CWizardScreen::OnEscape(Cwindow *) { return true; }

bool CWizardScreen::OnPointer(TEvent *event, bool)
{
    switch (event->type) {
    case kEventFingerDown:
        // The test covers a square around the circle's centre, so a touch slightly beside the
        // circle also grabs it.
        if (std::abs(event->x - circleX) <= GrabRadius && std::abs(event->y - circleY) <= GrabRadius)
            dragging = true;
        return true;
    case kEventDrag: {
        if (!dragging)
            return true;
        // Worked out from the fixed centre each time and not from the last position, so the steps
        // do not add up.
        circleX = CentreX + event->a;
        circleY = CentreY + event->b;
        flags |= kFlagNeedsRepaint;
        // The gesture counts once the circle's centre reaches x 70 or 250, or y 30 or 210.
        if (circleX <= 70 || circleY <= 30 || circleX >= 250 || circleY >= 210) {
            dragging = false;
            ResetAnimation();
            // ResetAnimation has just started a new timer, so the stop must follow it; the hint
            // then rests while the list is open.
            StopTimer();
            OpenLanguageList();
        }
        return true;
    }
    case kEventFingerUp:
        // Let go inside the limits, the circle returns to its start and the hint begins again.
        if (dragging) {
            dragging = false;
            ResetAnimation();
        }
        return true;
    default:
        return true;
    }
}

void CWizardScreen::OpenLanguageList()
{
    // A list that already has the focus is not opened a second time.
    if (g_desktop && dynamic_cast<CChoose2 *>(g_desktop->Focus()))
        return;
    MoveTo(kScreenWidth, kListHeight, 0, 0);
    // Noted before the list opens, because moving the highlight overwrites the setting.
    // LanguageListClosed restores it from here.
    language = g_system ? g_system->settings.language : 1;
    listPosition = int(LanguageItemOfCode(language));
    NewChooseBox<CChoose2Fullscreen>(g_desktop, &LanguageList(), LanguageEvent, listPosition, nullptr, 0u);
}

void CWizardScreen::LanguageListClosed()
{
    if (g_system)
        g_system->settings.language = language;
    // The full height must be back before ResetAnimation, which takes the circle's place from it.
    MoveTo(kScreenWidth, kScreenHeight, 0, 0);
    if (g_desktop)
        g_desktop->SetFocus(this);
    ResetAnimation();
}

CWizardScreen *CurrentWizard() { return g_wizard; }

void StartSetupWizard()
{
    // Cleared before the checks, so the request is dropped even if the screen cannot open now.
    if (g_system)
        g_system->deferredAction = nullptr;
    if (!InputCanArrive() || !g_desktop || g_wizard)
        return;
    // The pointer is not kept here, since the constructor stores it in g_wizard. If memory runs
    // out, no screen opens.
    new (std::nothrow) CWizardScreen();
}

void RunSetupWizard(void *) { StartSetupWizard(); }

void InstallSetupWizardAtStart()
{
    // The current hooks are read, one is changed and the set is written back, so the others stay
    // installed.
    TSystemStartHooks start = SystemStartHooks();
    start.setupWizard = RunSetupWizard;
    SetSystemStartHooks(start);
}

void InstallSetupWizard()
{
    TSystemKeyHooks keys = SystemKeyHooks();
    keys.setupWizard = StartSetupWizard;
    SetSystemKeyHooks(keys);
    // The wizard can then be started by key as well as at system start.
    InstallSetupWizardAtStart();
}

} // namespace SetupWizard
