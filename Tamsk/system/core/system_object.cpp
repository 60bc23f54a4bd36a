/*
 * Builds and tears down the state of one calculator, and answers which modes apply to it at the
 * moment. The mode getters look at the current app's overrides first and fall back to the Home
 * settings; a change of angle goes to whichever of the two is in effect and is then passed on to
 * the CAS. Home variables live twice, as objects and as compact numbers in settings, and the
 * unpack and pack methods carry them across. The free functions at the end read the current system
 * and have fallbacks for when there is none.
 */
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/system/core/system_object.h"

#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/views_keys/event_loop.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/content/program_table.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/timer_table.h"

#include <cstdlib>
#include <iterator>

CSystem *g_system = nullptr;

CApp *CurrentAppNumbered(int number)
{
    return g_system && g_system->currentApp && g_system->currentApp->Number() == number ? g_system->currentApp
                                                                                         : nullptr;
}

namespace {

TCasContextHooks g_casContextHooks;

// The four Home overrides of an app's descriptor copy, 0 = use Home: angle
// + 1, format + 1, digits (with the format), complex (1 = not allowed).
struct TAppOverrides {
    int angle = 0;
    int format = 0;
    int digits = 0;
    int complex = 0;
};

TAppOverrides AppOverrides(const CApp *app)
{
    // Without an app every override stays 0, so the mode getters fall through to Home.
    if (!app)
        return {};
    const TAppDescriptor &d = app->Descriptor();
    return TAppOverrides{d.angle, d.format, d.digits, d.complex};
}

// An app that overrides the angle keeps the new angle as its override (its
// state marked changed, so that the file's header takes it).
bool StoreAppAngleOverride(CApp *app, int angle)
{
    // False tells SetAngleMode that no override took the angle, so it must go to Home's settings.
    if (!app || app->Descriptor().angle == 0)
        return false;
    app->GetDataForWrite();
    app->Descriptor().angle = angle + 1;
    return true;
}

// The slot is emptied as well because some slots are walked twice: the destructor's ReleaseContent
// drops the history and ClearHistories then visits it again, finding null instead of a stale
// pointer.
void Drop(TVexaObj *&slot)
{
    ReleaseObjectRef(slot);
    slot = nullptr;
}

void FreeText(char16_t *&text)
{
    std::free(text);
    text = nullptr;
}

// Resets the size together with the pointer, so that the block never claims bytes it no longer
// has.
void FreeBlock(TByteBlock &block)
{
    std::free(block.bytes);
    block = TByteBlock{};
}

Cbitmap *DesktopNode() { return g_desktop; }

// The entry line starts as a thin strip above the soft keys; its height
// follows its font once the settings are read.
constexpr int kEntryLineStartHeight = 4;

} // namespace

void SetCasContextHooks(const TCasContextHooks &hooks) { g_casContextHooks = hooks; }

const TCasContextHooks &CasContextHooks() { return g_casContextHooks; }

// The three windows attach to the desktop that is current now. The menu takes the bottom row of
// the screen and the entry line sits directly on top of it, so both positions are counted up from
// kScreenHeight.
CSystem::CSystem()
    : menu(DesktopNode(), 0, kScreenHeight - Cmenu::kRowHeight, kScreenWidth, Cmenu::kRowHeight),
      settings(DefaultCalcSettings()),
      terminal(DesktopNode(), 0, 0, kScreenWidth, kScreenHeight),
      commandLine(DesktopNode(), 0, kScreenHeight - Cmenu::kRowHeight - kEntryLineStartHeight, kScreenWidth,
                  kEntryLineStartHeight)
{
    menu.SetMenu(nullptr, false);
    commandLine.Hide();
}

CSystem::~CSystem()
{
    // The Home view's window goes with its calculator. It hands the entry
    // line back to this system as it closes, so this one is current then.
    if (Cwindow *home = homeListWindow) {
        CSystem *const current = g_system;
        g_system = this;
        // Cleared before the delete, so that code reached through this system while the window
        // closes does not find a window that is going away.
        homeListWindow = nullptr;
        delete home;
        g_system = current;
    }
    // An examTimer of 0 means none is running, and the timer table itself may already be gone.
    if (examTimer && g_timers)
        g_timers->Kill(examTimer);
    // A modal loop that ended leaves the busy indicator armed for the work
    // that follows it; with its calculator gone it would draw into the next
    // one's screen.
    StopBusyIndicator();
    ReleaseContent();
    ClearHistories();
    Drop(ans);
    Drop(rpnAns);
    for (TVexaObj *&slot : realVars)
        Drop(slot);
    for (TVexaObj *&slot : complexVars)
        Drop(slot);
    for (TVexaObj *&slot : matrixVars)
        Drop(slot);
    for (TVexaObj *&slot : listVars)
        Drop(slot);
    // Only the first userVarCount records hold a reference; the array is freed after their values
    // are released.
    for (int i = 0; i < userVarCount; ++i)
        ReleaseObjectRef(userVars[i].value);
    std::free(userVars);
    for (int i = 0; i < noteCount; ++i)
        std::free(notes[i].text);
    std::free(notes);
    if (clipboard)
        std::free(clipboard->data);
    std::free(clipboard);
    ClearEntryTexts();
    FreeText(programOrder);
    FreeText(noteOrder);
    FreeText(storedText);
    FreeText(lastErrorText);
    FreeBlock(poll);
    FreeBlock(pollAnswers);
    for (char16_t *&message : chatMessages)
        FreeText(message);
    delete savedView;
    // Actions still waiting are not run; one without a release function leaves its argument
    // untouched.
    for (int i = 0; i < pendingCount; ++i)
        if (pendingActions[i].release)
            pendingActions[i].release(pendingActions[i].argument);
    std::free(pendingActions);
    // The context can only be destroyed through the binding, so its hooks must still be installed
    // when a system goes away.
    if (casContext && g_casContextHooks.destroy)
        g_casContextHooks.destroy(casContext);
    ForgetSystem(this);
}

// Replaces any context the system already has: the old one is destroyed before the new one is
// made. Without a create hook the system ends up with none.
void CSystem::CreateCasContext()
{
    if (casContext && g_casContextHooks.destroy)
        g_casContextHooks.destroy(casContext);
    casContext = g_casContextHooks.create ? g_casContextHooks.create() : nullptr;
}

void CSystem::ReleaseContent()
{
    ReleasePrograms(*this);
    for (TVexaObj *&slot : history)
        Drop(slot);
    ReleaseApps();
}

// Empties the object slots only; the counts and flag words in settings stay as they are, unlike in
// ClearHistory, which also zeroes the count.
void CSystem::ClearHistories()
{
    for (TVexaObj *&slot : history)
        Drop(slot);
    for (TVexaObj *&slot : rpnStack)
        Drop(slot);
}

void CSystem::ClearEntryTexts()
{
    FreeText(homeEntryText);
    for (char16_t *&text : entryHistory)
        FreeText(text);
}

void CSystem::SetStoredText(char16_t *text)
{
    // The held text is freed first, so the new one must not be the same pointer.
    std::free(storedText);
    storedText = text;
}

void CSystem::SetLastErrorText(char16_t *text)
{
    std::free(lastErrorText);
    lastErrorText = text;
}

void CSystem::UnpackHomeVars(bool reals, bool complexes)
{
    for (int i = 0; reals && i < HomeRealVarCount; ++i)
        ReplaceHeld(realVars[i], NewRealFromCompact(settings.realVars[i]));
    for (int i = 0; complexes && i < HomeComplexVarCount; ++i)
        ReplaceHeld(complexVars[i], NewComplexFromCompact(settings.complexVars[i][0], settings.complexVars[i][1]));
}

void CSystem::PackHomeVars(bool reals, bool complexes)
{
    for (int i = 0; reals && i < HomeRealVarCount; ++i) {
        TBcdReal value{}, rounded{};
        // A slot that is empty or yields no real value is skipped, and the image keeps the number
        // it had.
        if (realVars[i] && GetRealValue(realVars[i], &value)) {
            RoundRealCopy(&value, &rounded);
            settings.realVars[i] = PackCompactReal(&rounded);
        }
    }
    for (int i = 0; complexes && i < HomeComplexVarCount; ++i) {
        TBcdComplex value{};
        TBcdReal re{}, im{};
        if (complexVars[i] && GetComplexValue(complexVars[i], &value)) {
            // The two parts are rounded and packed separately, as entries 0 and 1 of the pair
            // UnpackHomeVars reads.
            RoundRealCopy(&value.re, &re);
            RoundRealCopy(&value.im, &im);
            settings.complexVars[i][0] = PackCompactReal(&re);
            settings.complexVars[i][1] = PackCompactReal(&im);
        }
    }
}

int CSystem::GetAngleMode() const
{
    const TAppOverrides app = AppOverrides(currentApp);
    // An override is the mode plus 1: 1 gives mode 0, 2 gives mode 1, and 0 takes Home's angle.
    return app.angle ? app.angle - 1 : static_cast<int>(settings.angle);
}

int CSystem::GetNumberFormat() const
{
    const TAppOverrides app = AppOverrides(currentApp);
    return app.format ? app.format - 1 : static_cast<int>(settings.format);
}

int CSystem::GetDigits() const
{
    const TAppOverrides app = AppOverrides(currentApp);
    // Digits follow the format: an app that overrides the format supplies its own digits too, even
    // when they are 0.
    if (app.format)
        return app.digits;
    // Home's digits count only with a format other than 0; format 0 answers 11 whatever
    // settings.digits holds.
    return settings.format != 0 ? static_cast<int>(settings.digits) : 11;
}

bool CSystem::ComplexAllowed() const
{
    const TAppOverrides app = AppOverrides(currentApp);
    if (app.complex)
        return app.complex != 1;
    return (settings.complexFlags & ComplexFlagAllowed) != 0;
}

void CSystem::SetAngleMode(int angle)
{
    if (!StoreAppAngleOverride(currentApp, angle))
        settings.angle = static_cast<std::uint32_t>(angle);
    // Must come after the store, since SyncCasAngle reads the effective angle back through
    // GetAngleMode.
    SyncCasAngle();
}

void CSystem::SyncCasAngle()
{
    if (!g_casContextHooks.setRadians)
        return;
    // The CAS switch has two positions, so every mode other than degrees is passed on as radians.
    const bool radians = GetAngleMode() != AngleDegrees;
    if (casContext)
        g_casContextHooks.setRadians(casContext, radians);
    // The process-wide default is set even when this system has no context of its own.
    g_casContextHooks.setRadians(nullptr, radians);
}

// Only while the link reports a cable (the PC itself has none).
bool CSystem::CanSend() const
{
    const TEventLoopHooks &hooks = EventLoopHooks();
    // A missing linkConnected hook counts as no cable, and link mode 1 forbids sending even with
    // one.
    return hooks.linkConnected && hooks.linkConnected() && linkMode != 1;
}

int GetLinkProtocolVersion() { return g_system ? g_system->linkProtocolVersion : 1; }

void SetLinkProtocolVersion(int version)
{
    // Without a system the version is dropped, and GetLinkProtocolVersion goes on answering 1.
    if (g_system)
        g_system->linkProtocolVersion = static_cast<std::uint8_t>(version);
}

std::uint16_t GetForegroundColor()
{
    // The default theme stands in until a system exists, so colours can be asked for at any time.
    return g_system ? g_system->settings.themeColours[0] : DefaultCalcSettings().themeColours[0];
}

std::uint16_t GetBackgroundColor()
{
    return g_system ? g_system->settings.themeColours[2] : DefaultCalcSettings().themeColours[2];
}
