/*
 * Connects the layers below to whichever CSystem g_system points at, by handing them functions
 * that look g_system up when called, so a change of system needs no new registration.
 * InstallSystemServices registers the sources that cope without a system. PointUiAtSystem fills or
 * clears a second group that reads g_system without a test, so that group may be set only while a
 * system is current. SelectSystem and ForgetSystem keep g_system, that group and the clock's
 * offset pointers in step.
 */
#include "Tamsk/system/core/system_services.h"

#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/system/apps/app_library.h"
#include "Tamsk/system/core/entry_evaluation.h"
#include "Tamsk/system/core/help_topic.h"
#include "Tamsk/system/content/program_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/integer_editor.h"
#include "Tamsk/ui/popups/char_chooser.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdlib>

namespace {

// The system whose settings the host clock points into. It is only compared by address, never read
// through, so ForgetSystem can check it apart from g_system.
const CSystem *g_clockOwner = nullptr;

TNumberSettings NumberSettings()
{
    // Without a system the digits are 11 and the other fields are zero or false.
    if (!g_system)
        return TNumberSettings{0, 0, 0, 11, false, 0, 0};
    const TCalcSettings &s = g_system->settings;
    // The effective format and digits stand for Home's: the app's override
    // is already in them.
    return TNumberSettings{static_cast<int>(s.separator), static_cast<int>(s.fontSize), g_system->GetNumberFormat(),
                           g_system->GetDigits(), false, 0, 0};
}

TLanguageSettings LanguageSettings()
{
    if (!g_system)
        return DefaultLanguageSettings;
    const TCalcSettings &s = g_system->settings;
    // The angle is asked of GetAngleMode() rather than taken from settings.angle; separator, base
    // and bits come straight from the settings.
    return TLanguageSettings{static_cast<std::uint8_t>(s.separator), s.base, s.bits,
                             static_cast<std::uint8_t>(g_system->GetAngleMode())};
}

char16_t QualifierMark()
{
    // Setting 0 stands in without a system, the same separator that NumberSettings() reports then.
    return DecimalMarkOfSetting(g_system ? static_cast<int>(g_system->settings.separator) : 0);
}

bool ComplexPairs() { return g_system && (g_system->settings.complexFlags & ComplexFlagDisplayForm) != 0; }

const char *FolderName() { return g_system ? g_system->folderName : nullptr; }

std::uint16_t ThemeColourOf(int word)
{
    const TCalcSettings &s = g_system ? g_system->settings : DefaultCalcSettings();
    // The index is checked at both ends before the array is read; a word out of range gives colour
    // 0.
    return word >= 0 && word < CalcThemeColourCount ? s.themeColours[word] : 0;
}

int TextSize() { return g_system ? static_cast<int>(g_system->settings.fontSize) : 3; }

// Bit 0 of the theme is the dark flag and the bits above it hold the accent: theme 5 is dark with
// accent 2.
bool DarkTheme() { return g_system && (g_system->settings.theme & 1u) != 0; }

int KeyboardState()
{
    if (!g_system)
        return 0;
    return (g_system->shift ? kKeyboardShift : 0) | (g_system->alpha ? kKeyboardAlpha : 0) |
           (g_system->lowerCase ? kKeyboardLowerCase : 0);
}

bool FeedbackSuppressed() { return g_system && g_system->feedbackSuppressed; }

Cmenu *Menu() { return g_system ? &g_system->menu : nullptr; }

// Lends the address of the slot, not the object in it, so the evaluator can replace the value in
// place. Null without a system or for an index out of range.
TVexaObj **HomeVarSlot(int index)
{
    return g_system && index >= 0 && index < HomeRealVarCount ? &g_system->realVars[index] : nullptr;
}

TVexaObj **ComplexVarSlot(int index)
{
    return g_system && index >= 0 && index < HomeComplexVarCount ? &g_system->complexVars[index] : nullptr;
}

// Where a run's first error happened, kept by the current calculator.
void KeepLastErrorText(char16_t *text)
{
    // The caller gives the text up. With no system to hand it to, it is freed here, which is why
    // it has to come from std::malloc.
    if (g_system)
        g_system->SetLastErrorText(text);
    else
        std::free(text);
}

char16_t *ObjectText(const TVexaObj *obj) { return ObjectToNewText(obj, nullptr, 0); }

// The state the title bar and the boxes read. A UI without a system keeps
// its own modifier and battery bytes, so these go in only while a system is
// current.
void GetModifiers(TKeyboardModifiers &m)
{
    m.alpha = g_system->alpha != 0;
    m.alphaLock = g_system->alphaLock != 0;
    m.lowerCase = g_system->lowerCase != 0;
}

void SetModifiers(const TKeyboardModifiers &m)
{
    g_system->alpha = m.alpha;
    g_system->alphaLock = m.alphaLock;
    g_system->lowerCase = m.lowerCase;
}

// Null pointers tell the UI that there is no system. Both branches must cover the same pointers:
// one that is set below but not cleared above would read through a null g_system once the system
// has gone.
void PointUiAtSystem(bool current)
{
    TUiServices &ui = UiServices();
    if (!current) {
        ui.getModifiers = nullptr;
        ui.setModifiers = nullptr;
        ui.angleMode = nullptr;
        ui.setAngleMode = nullptr;
        ui.homeFlags = nullptr;
        ui.clockByte = nullptr;
        ui.keyMode = nullptr;
        ui.language = nullptr;
        ui.externalPower = nullptr;
        ui.batteryWarned = nullptr;
        ui.setBatteryWarned = nullptr;
        return;
    }
    ui.getModifiers = GetModifiers;
    ui.setModifiers = SetModifiers;
    ui.angleMode = [] { return g_system->GetAngleMode(); };
    ui.setAngleMode = [](int mode) { g_system->SetAngleMode(mode); };
    ui.homeFlags = [] { return g_system->settings.homeFlags; };
    ui.clockByte = [] { return static_cast<int>(g_system->settings.clockDisplay); };
    ui.keyMode = [] { return static_cast<int>(g_system->settings.commandKeyMode); };
    ui.language = [] { return static_cast<int>(g_system->settings.language); };
    ui.externalPower = [] { return g_system->externalPower != 0; };
    ui.batteryWarned = [] { return g_system->batteryWarned != 0; };
    // The UI can only switch this flag on; nothing installed here clears it.
    ui.setBatteryWarned = [] { g_system->batteryWarned = 1; };
}

// The current system's entry line, as the UI framework and the entry-line
// evaluation reach it.
void InstallEntryLineServices(TUiServices &ui)
{
    ui.systemCommandLine = [] { return g_system ? &g_system->commandLine : nullptr; };
    ui.resetEntrySelection = [] {
        if (CCommandLine *line = SystemCommandLine())
            line->ResetInputState();
    };
    ui.helpTopicForWord = FindHelpTopicForWord;
    ui.setEntryScratch = [](const char16_t *text) {
        if (!g_system || !text)
            return;
        constexpr std::size_t kMaxUnits = 31;
        // Copies at most 31 units and then the terminator, so scratchText needs room for 32. A
        // text of 40 units keeps its first 31.
        std::size_t n = 0;
        for (; text[n] && n < kMaxUnits; ++n)
            g_system->scratchText[n] = text[n];
        g_system->scratchText[n] = 0;
    };
    // False without a system; true only when there is one and it has no current view.
    ui.leaveEditWithoutView = [] { return g_system && !g_system->currentView; };

    TEntryLineHooks entry;
    entry.text = [] {
        CCommandLine *line = SystemCommandLine();
        return line ? line->Text() : u"";
    };
    entry.setCursor = [](int position) {
        if (CCommandLine *line = SystemCommandLine())
            line->SetCursor(position);
    };
    // The caller owns what it gets. Without a line that is an allocated single zero unit, an empty
    // text that can be freed like a real one, whereas the text hook above lends a literal.
    entry.takeText = [] {
        CCommandLine *line = SystemCommandLine();
        return line ? line->GetText(true) : static_cast<char16_t *>(std::calloc(1, sizeof(char16_t)));
    };
    SetEntryLineHooks(entry);
}

// The clock receives the addresses of the two offsets, not their values, so the pointers have to
// be withdrawn before the system that holds them is destroyed.
void PointClock(CSystem *system)
{
    g_clockOwner = system;
    if (system)
        SetClockOffsetStorage(&system->settings.clockOffset, &system->settings.dateOffset);
    else
        SetClockOffsetStorage(nullptr, nullptr);
}

} // namespace

void InstallSystemServices()
{
    SetNumberSettingsSource(NumberSettings);
    SetLanguageSettingsSource(LanguageSettings);
    SetQualifierMarkSource(QualifierMark);
    SetComplexPairSource(ComplexPairs);
    SetHostFolderNameSource(FolderName);

    TUiServices &ui = UiServices();
    ui.themeColour = ThemeColourOf;
    ui.textSize = TextSize;
    ui.darkTheme = DarkTheme;
    ui.keyboardState = KeyboardState;
    ui.flashSuppressed = FeedbackSuppressed;
    ui.systemMenu = Menu;
    ui.openCharChooser = OpenCharChooserService;
    ui.openIntegerEditor = OpenNewIntegerEditorFor;
    // The text is copied, never taken, so the cast does not let it be changed.
    ui.setClipboardText = [](const char16_t *text) {
        if (g_system)
            g_system->SetClipboardText(const_cast<char16_t *>(text), false, false);
    };

    // A copy of the present services is changed and put back whole, so entries not named here keep
    // their values. The ui reference above changes its table at once.
    TEvalServices eval = EvalServices();
    eval.homeVarSlot = HomeVarSlot;
    eval.complexVarSlot = ComplexVarSlot;
    eval.setLastErrorText = KeepLastErrorText;
    eval.objectToText = ObjectText;
    // The On key breaks a run; the host tells whether it is held.
    eval.isKeyHeld = IsKeyHeld;
    // The key press that broke a run reaches nobody.
    eval.clearEventQueue = [] {
        if (g_eventQueue)
            g_eventQueue->Clear();
    };
    eval.setAbortFlag = [] {
        if (g_system)
            g_system->abortFlag = 1;
    };
    // The copy goes back before the installers below run; put back after them, it would undo any
    // eval service they had set.
    SetEvalServices(eval);
    InstallProgramServices();
    InstallAppServices();
    InstallViewServices();
    InstallEntryLineServices(ui);
    ui.examActive = [] { return g_system && g_system->examState.active != 0; };
    ui.systemTerminal = [] { return g_system ? &g_system->terminal : nullptr; };
    ui.linkMode = [] { return g_system ? static_cast<int>(g_system->linkMode) : 0; };
    // Language 0 in a string id is the calculator's own language field.
    SetCurrentLanguageSource(
        [] { return g_system ? static_cast<int>(g_system->settings.language) : int(kLanguageEnglish); });
}

// g_system is set before the UI pointers, because the functions behind them read it unchecked.
// Null deselects: the clock loses its offsets and the UI falls back on its own state.
// CSystem::Start calls this before it reads any settings.
void SelectSystem(CSystem *system)
{
    g_system = system;
    PointClock(system);
    PointUiAtSystem(system != nullptr);
}

// Must run while the system's memory still exists. The two tests are separate, so forgetting a
// system that is no longer selected disturbs nothing: after A and then B were selected, forgetting
// A leaves both the clock and the UI with B.
void ForgetSystem(const CSystem *system)
{
    if (g_clockOwner == system)
        PointClock(nullptr);
    if (g_system == system) {
        g_system = nullptr;
        PointUiAtSystem(false);
    }
}
