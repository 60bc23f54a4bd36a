// The start of a system from its content folder, saving it back, and the
// settings image received from a calculator. Steps that belong to the
// variables, app, program, note, exam and view stores are named functions
// here; each leaves the defaults until its store takes it over.
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/system/core/system_object.h"

#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/native/host_writing_folder.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/content/calc_settings_file.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

constexpr const char16_t *kCasSettingsName = u"cas.settings";

// Image fields that ApplyCalcSettings takes.
constexpr std::uint32_t kAppliedComplexBits = ComplexFlagAllowed | ComplexFlagDisplayForm;
constexpr std::uint32_t kAppliedHomeFlags =
    HomeFlagTextbook | HomeFlagDescriptiveMenus | HomeFlagTitleTime | HomeFlagCarried6 | HomeFlagEntryMask;
constexpr std::uint8_t kAppliedThemeBits = 0x01;
constexpr std::uint8_t kAppliedClockBits = 0x3F;

TSystemStartHooks g_startHooks;

template <class T>
T Merge(T own, T received, T mask)
{
    return static_cast<T>((own & ~mask) | (received & mask));
}

// --- Steps of the stores that take them over (they leave defaults) ---

// The entry line draws a rule along its top edge and takes the height of
// one line of its font once the settings are read.
void PrepareEntryLine(CSystem &system) { system.commandLine.flags |= kEntryTopRule; }
void FitEntryLine(CSystem &system) { system.commandLine.UpdateHeight(); }
// The key filter of the keypad map, as the event queue's pre-dispatch hook.
void InstallKeyFilter(CSystem &) { InstallSystemKeyFilter(); }

// Replaces the settings image keeping the app count, which the app list
// held by the system goes with.
void ResetSettingsImage(CSystem &system)
{
    const std::uint32_t apps = system.settings.appCount;
    system.settings = DefaultCalcSettings();
    system.settings.appCount = apps;
}
// The Home view as the current view.
void ShowHomeView(CSystem &system) { system.SetView(nullptr); }

// The title that views without their own show: the current view's name.
std::uint32_t CurrentViewTitle()
{
    const TAppViewEntry *view = GetCurrentView();
    return view ? view->nameId : 0;
}
void InstallViewTitle(CSystem &) { UiServices().currentViewTitle = CurrentViewTitle; }

} // namespace

void SetSystemStartHooks(const TSystemStartHooks &hooks) { g_startHooks = hooks; }

const TSystemStartHooks &SystemStartHooks() { return g_startHooks; }

void CSystem::LoadSettingsRecord()
{
    TSettingsState state;
    state.language = settings.language;
    std::copy(std::begin(calcName), std::end(calcName), state.calcName);
    state.theme = settings.theme;
    std::copy(std::begin(settings.themeColours), std::end(settings.themeColours), state.themeColours);
    LoadSettingsFile(state);
    // A missing record is written from the current state as well as a bad one.
    if (state.wizardPending)
        SaveSettingsFile(state);
    settings.language = state.language;
    std::copy(std::begin(state.calcName), std::end(state.calcName), calcName);
    settings.theme = state.theme;
    std::copy(std::begin(state.themeColours), std::end(state.themeColours), settings.themeColours);
    // The saved accent goes onto the theme's colours just taken.
    if (!state.wizardPending && g_startHooks.applyAccent)
        g_startHooks.applyAccent(settings.theme >> 1, (settings.theme & 1u) != 0);
    if (state.wizardPending && g_startHooks.setupWizard) {
        deferredAction = g_startHooks.setupWizard;
        deferredArgument = nullptr;
    }
}

void CSystem::Start(bool reset)
{
    InstallFirmwareHooks();
    SelectSystem(this);
    reset = reset || IsKeyHeld(kKeyBackspace);
    CreateCasContext();

    ClearHistories();
    PrepareEntryLine(*this);
    InstallKeyFilter(*this);
    InstallViewTitle(*this);

    // A write cut off by the end of a program leaves its piece aside: it
    // never becomes content.
    RemoveAbandonedWrites();
    ReleaseContent();
    settings = DefaultCalcSettings();
    for (int i = 0; i < noteCount; ++i)
        std::free(notes[i].text);
    std::free(notes);
    notes = nullptr;
    noteCount = noteCapacity = 0;
    delete savedView;
    savedView = nullptr;
    // A start shows every view afresh.
    viewStates.reset();
    SetStoredText(nullptr);
    linkMode = 0;

    if (!reset) {
        ReadCalcSettingsFile(*this);
        if (g_startHooks.loadCasSettings)
            g_startHooks.loadCasSettings();
    } else {
        FileDelete(FileKindSystem, kCasSettingsName);
    }
    if (EvalIsExamDisabled(ExamFeatureCas))
        settings.casMode = 0;
    if (!IsKeyHeld(kKeyBackspace))
        LoadApps();
    if (settings.version != CalcSettingsVersion)
        ResetSettingsImage(*this);

    if (!ans)
        ReplaceHeld(ans, StaticZero());
    if (!rpnAns)
        ReplaceHeld(rpnAns, NewList(1));
    UnpackHomeVars(true, true);

    LoadSettingsRecord();
    LoadExamModes();
    LoadApps();
    CheckAppOrder();
    LoadMatrixAndListVars(reset);
    SearchPrograms();
    SearchNotes();
    LoadExamState();
    FitEntryLine(*this);
    ShowHomeView(*this);
}

void CSystem::SaveRealVars()
{
    PackHomeVars(true, false);
    WriteCalcSettingsFile(*this);
}

void CSystem::SaveComplexVars()
{
    PackHomeVars(false, true);
    WriteCalcSettingsFile(*this);
}

void CSystem::SaveAll()
{
    PackHomeVars(true, true);
    WriteCalcSettingsFile(*this);
    SaveApps();
    SaveMatrixVar(-1);
    SaveListVar(-1);
    SaveNotes();
    SavePrograms();
    if (g_startHooks.saveCasSettings)
        g_startHooks.saveCasSettings(*this);
}

const TCalcSettings &CSystem::ApplyCalcSettings(const TCalcSettings &received, bool withReals, bool withComplex)
{
    if (received.version != settings.version)
        return settings;
    settings.separator = received.separator;
    settings.complexFlags = Merge(settings.complexFlags, received.complexFlags, kAppliedComplexBits);
    settings.angle = received.angle;
    settings.format = received.format;
    settings.digits = received.digits;
    settings.language = received.language;
    settings.theme = Merge(settings.theme, received.theme, kAppliedThemeBits);
    settings.homeFlags = Merge(settings.homeFlags, received.homeFlags, kAppliedHomeFlags);
    settings.fontSize = received.fontSize;
    settings.bits = received.bits;
    settings.base = received.base;
    settings.clockDisplay = Merge(settings.clockDisplay, received.clockDisplay, kAppliedClockBits);
    if (withReals)
        std::copy(std::begin(received.realVars), std::end(received.realVars), settings.realVars);
    if (withComplex)
        std::copy(&received.complexVars[0][0], &received.complexVars[0][0] + 2 * HomeComplexVarCount,
                  &settings.complexVars[0][0]);
    UnpackHomeVars(withReals, withComplex);
    SyncCasAngle();
    return received;
}
