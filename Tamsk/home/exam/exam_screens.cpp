/*
 * Runs the settings pages for an exam: one edits the stored configurations, one shows the time
 * left and takes the exit password, and one shows wireless information. PageAfterSettings links
 * them into the settings chain according to the exam state and link mode. Edits reach Store
 * through PageEvent, change the configuration that Selected returns and are saved at once. Start
 * copies that configuration into the system's exam state, and TryExit ends the exam when the
 * password matches. The selected index and the entry line's length limit are shared by the whole
 * namespace; the limit must be installed and removed through its own pair of functions.
 */
#include "Tamsk/home/exam/exam_screens.h"

#include "Tamsk/home/settings/settings_choices.h"
#include "Tamsk/link/link_ends.h"
#include "Tamsk/link/link_senders.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/exam/exam_identity.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/dialog_page_builder.h"
#include "Tamsk/ui/forms/input_form_menu.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <sys/random.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace ExamUi {
namespace {

// Ascending order matters: TimeoutChoice takes the first entry that is long enough. kTimeoutIds
// runs parallel to this table, so a new time-out needs an entry at the same position in both.
constexpr std::uint16_t kTimeouts[TimeoutCount] = {15, 30, 60, 120, 180, 240, 300, 360, 480};
// "15 Minutes" .. "8 Hours".
constexpr std::uint32_t kTimeoutIds[TimeoutCount] = {1716, 1717, 1718, 1720, 1721, 1722, 1723, 1724, 1725};
// "No change", "Radians", "Degrees".
constexpr std::uint32_t kAngleIds[3] = {2017, 2018, 2019};
constexpr std::uint32_t kNoNetwork[1] = {2560};

constexpr std::uint32_t kStringExamMode = 69;
constexpr std::uint32_t kStringConfig = 74;
constexpr std::uint32_t kStringEdit = 13;
constexpr std::uint32_t kStringRandom = 1905;
constexpr std::uint32_t kStringStart = 127;
constexpr std::uint32_t kStringSend = 124;
constexpr std::uint32_t kStringMore = 12;
constexpr std::uint32_t kStringCopy = 86;
constexpr std::uint32_t kStringReset = 122;
constexpr std::uint32_t kStringDelete = 502;
constexpr std::uint32_t kStringOk = 6;
constexpr std::uint32_t kStringDefaultExam = 1758;
constexpr std::uint32_t kStringNoMemory = 691;
constexpr std::uint32_t kStringInvalidInput = 677;
constexpr std::uint32_t kStringDeleteAsk = 1759, kStringResetAsk = 1760;
constexpr std::uint32_t kStringNewConfig = 1756, kStringWireless = 2446;
// The soft key position from which the More list opens; it must agree with the slot kMoreKey_
// takes in ExamMenu.
constexpr int kMoreKey = 5;
// One unit of each buffer is kept for the terminating zero, here and for the password below.
constexpr int kNameUnits = ExamNameUnits - 1;
constexpr int kPasswordUnits = ExamPasswordUnits - 1;

// An index into the system's examModes. Read it through SelectedConfig, which pulls it back into
// range when the list has shrunk.
int g_selected = 0;
// The entry line's filter while a length limit is in force.
bool g_limitInstalled = false;
// The hook found on the entry line when the limit was installed, put back by RemoveLengthLimit. It
// means something only while g_limitInstalled is true, as null is also a possible earlier hook.
TEntryChangeHook g_savedFilter = nullptr;
int g_limit = 0;
// True while CutToLimit rewrites the line, so that a change reported by its own SetText does not
// start a second cut.
bool g_cutting = false;

CSystem *System() { return g_system; }

// Returns an owned copy of at most units characters; null text becomes an empty string. Cutting
// both sides of a comparison or a store with the same limit keeps them consistent.
std::u16string Cut(const char16_t *text, int units)
{
    std::u16string out = text ? text : u"";
    if (out.size() > std::size_t(units))
        out.resize(std::size_t(units));
    return out;
}

bool LimitApplies(const CCommandLine *line);

// The limit holds only while its own field is edited; any other edit gets
// the filter that was in force before.
void CutToLimit(CCommandLine *line)
{
    if (g_cutting || !line)
        return;
    if (!LimitApplies(line)) {
        // The saved hook must be read first, because RemoveLengthLimit sets g_savedFilter to null.
        // It is then called directly, so that the change being reported now still passes through
        // it.
        TEntryChangeHook before = g_savedFilter;
        ExamUi::RemoveLengthLimit();
        if (before)
            before(line);
        return;
    }
    if (line->Length() <= g_limit)
        return;
    g_cutting = true;
    // The text is copied before SetText, so the source does not depend on the buffer being
    // replaced. With a limit of 4, "12345" becomes "1234" and the cursor goes to the end.
    const std::u16string kept = Cut(line->Text(), g_limit);
    line->SetText(kept.c_str());
    line->SetCursor(line->Length());
    g_cutting = false;
}

// ---- the configuration list: the names of the system's configurations ----
const char16_t *ConfigName(CChoose2 *, int index)
{
    const ExamConfig *config = System() ? System()->GetExamMode(index) : nullptr;
    return config ? config->name : u"";
}
int ConfigCount(CChoose2 *, const TChooseItem *) { return System() ? int(System()->examModes.size()) : 0; }
const TChooseItem *ConfigEntry(CChoose2 *, int)
{
    // One entry serves every row: the row's index reaches ConfigName, which looks the name up at
    // that moment. Renamed, added or deleted configurations therefore need no rebuilt list.
    static const TChooseItem entry = [] {
        TChooseItem e;
        e.InitCallbackTextItem();
        e.sub.text = ConfigName;
        return e;
    }();
    return &entry;
}
const TChooseItem &ConfigList()
{
    static const TChooseItem list = [] {
        TChooseItem l;
        l.InitStaticList();
        l.getter.item = ConfigEntry;
        l.countGetter = ConfigCount;
        return l;
    }();
    return list;
}

// ---- keys of the Exam Mode page ----
Cdialog *ExamForm()
{
    // The page is recognized by its address, which works because the page record is a single
    // static object. Null means that the focus is on some other form or on none.
    Cdialog *form = FocusedForm();
    return form && form->page == &ExamModePage() ? form : nullptr;
}

bool OnPassword(const Cdialog *form)
{
    return form && form->state->currentKind == kDialogEdit && form->state->currentIndex == FieldPassword;
}

const char16_t *ConfigLabel(const TMenuKey *) { return UiString(kStringConfig); }
const char16_t *SecondLabel(const TMenuKey *)
{
    // The second key depends on the current field: Random on the password, Edit on another
    // editable field, and an empty label otherwise. SecondKey makes the same password test, so the
    // label and the action must be changed together.
    Cdialog *form = ExamForm();
    if (OnPassword(form))
        return UiString(kStringRandom);
    return form && form->CurrentIsEditable() ? UiString(kStringEdit) : u"";
}
bool SendsOverLink() { return System() && System()->GetLinkMode() == 1 && IsUSBConnected(); }
const char16_t *StartLabel(const TMenuKey *) { return UiString(SendsOverLink() ? kStringSend : kStringStart); }

void ConfigKey(const TMenuKey *, int) { OpenFeatureTree(); }
void SecondKey(const TMenuKey *, int)
{
    Cdialog *form = ExamForm();
    if (!form)
        return;
    if (OnPassword(form))
        RandomPassword(form);
    else
        form->EditAction();
}
void StartKey(const TMenuKey *, int) { Start(); }
void MoreKey(const TMenuKey *, int) { OpenMore(); }

const TMenuKey kConfigKey{ConfigLabel, 0, {}, ConfigKey, nullptr};
const TMenuKey kSecondKey{SecondLabel, 0, {}, SecondKey, nullptr};
const TMenuKey kStartKey{StartLabel, 0, {}, StartKey, nullptr};
const TMenuKey kMoreKey_{nullptr, kStringMore, {}, MoreKey, nullptr};

const TMenuDef &ExamMenu()
{
    static const TMenuDef menu = [] {
        // Starts from the ordinary form menu and replaces only four slots; the other keys keep
        // their usual form behaviour. The key records are namespace constants, so the stored
        // pointers stay valid.
        TMenuDef m = FormMenu();
        m.keys[0] = &kConfigKey;
        m.keys[1] = &kSecondKey;
        m.keys[4] = &kStartKey;
        m.keys[5] = &kMoreKey_;
        return m;
    }();
    return menu;
}

// ---- loading and storing the page ----
void LoadPage(Cdialog *form)
{
    // Fills the page from the selected configuration by writing the form's state directly, without
    // going through Store. With no configuration the form is left as it was.
    const ExamConfig *config = Selected();
    if (!config)
        return;
    form->state->choices[FieldConfiguration] = std::uint32_t(SelectedConfig());
    form->state->choices[FieldTimeout] = std::uint32_t(TimeoutChoice(config->timeout));
    form->state->choices[FieldAngle] = std::uint32_t(AngleChoice(config->options));
    form->SetFieldText(FieldPassword, Cut(config->password, kPasswordUnits).c_str());
    // Each check box owns the bit at its field index, so the option bits are translated one by one
    // rather than copied.
    std::uint32_t bits = 0;
    if (config->options & ExamOptionEraseMemory)
        bits |= 1u << FieldErase;
    if (config->options & ExamOptionLights)
        bits |= 1u << FieldBlink;
    form->state->checkBits = bits;
    // The choices and check marks were written behind the form's back, so the repaint has to be
    // asked for here.
    form->flags |= kFlagNeedsRepaint;
}

void Reload(Cdialog *form)
{
    if (form && form->page == &ExamModePage())
        LoadPage(form);
}

// The settings form showing the Exam Mode page, wherever the focus is.
Cdialog *SettingsForm()
{
    if (!g_desktop)
        return nullptr;
    // After a confirmation or the name page the focused form may not be the settings form, so the
    // desktop's children are searched instead. A null result is fine for Reload, which then does
    // nothing.
    for (Cbitmap *child = g_desktop->firstChild; child; child = child->nextSibling)
        if (auto *form = dynamic_cast<Cdialog *>(child); form && form->page == &ExamModePage())
            return form;
    return nullptr;
}

// Takes one changed field into the selected configuration. The field number carries its kind: from
// 0x200 an edit, from 0x100 a choice, below that a check box. For an edit, value points to text;
// for the other two it is the number itself, packed into the pointer.
void Store(Cdialog *form, void *value, int field)
{
    ExamConfig *config = Selected();
    if (!config)
        return;
    const auto number = static_cast<std::uint32_t>(reinterpret_cast<std::intptr_t>(value));
    if (field >= 0x200) {
        // The shortened password is also written back to the field, so that the page shows what
        // was stored.
        const std::u16string password = Cut(static_cast<const char16_t *>(value), PasswordLimit);
        config->SetPassword(password.c_str());
        form->SetFieldText(FieldPassword, password.c_str());
    } else if (field >= 0x100) {
        switch (field - 0x100) {
        case FieldConfiguration:
            // Choosing another configuration changes what the whole page describes, so every other
            // field is loaded again. No setting of either configuration is altered.
            SelectConfig(int(number));
            LoadPage(form);
            break;
        case FieldTimeout: config->SetTimeout(TimeoutMinutes(int(number))); break;
        case FieldAngle: config->SetOptions(OptionsWithAngle(config->options, int(number))); break;
        default: break;
        }
    } else {
        // The two check boxes map to one option bit each; the remaining bits, including the angle
        // choice, are kept.
        const std::uint8_t bit = field == FieldErase ? ExamOptionEraseMemory : ExamOptionLights;
        config->SetOptions(number ? std::uint8_t(config->options | bit) : std::uint8_t(config->options & ~bit));
    }
    System()->SaveExamModes();
}

// ---- the exam-in-force page ----
const char16_t *RemainingLabel(const TDialogText *, Cdialog *, int)
{
    // Static because the caller receives a bare pointer into it; the text holds until the next
    // call. Once the end time is reached the label is empty.
    static std::u16string text;
    const CSystem *system = System();
    const auto left = system ? RemainingTimeText(GetUnixTime(), system->examState.endTime) : std::nullopt;
    text = left ? *left : u"";
    return text.c_str();
}

// An exam started without a password cannot be left through this page: the OK label is empty and
// ExitKey only flashes.
bool StateHasPassword() { return System() && System()->examState.password[0] != 0; }

const char16_t *ExitLabel(const TMenuKey *) { return StateHasPassword() ? UiString(kStringOk) : u""; }
void ExitKey(const TMenuKey *, int)
{
    Cdialog *form = FocusedForm();
    // The state is tested again here because an empty label alone does not stop this handler from
    // being called.
    if (!form || form->page != &ExamInForcePage() || !StateHasPassword()) {
        FlashForbidden();
        return;
    }
    TryExit(form->GetFieldText(0));
}
const TMenuKey kExitKey{ExitLabel, 0, {}, ExitKey, nullptr};

const TMenuDef &InForceMenu()
{
    static const TMenuDef menu = [] {
        TMenuDef m = FormMenu();
        m.keys[5] = &kExitKey;
        return m;
    }();
    return menu;
}

// Has the signature of a pending action; TryExit queues it so that the page is not left from
// inside its own event.
void LeaveForHome(void *) { if (System()) System()->GoHome(); }

// Clears the password field when the page opens, and tries to leave the exam when the field's edit
// is finished with a new text. The OK key leads to the same TryExit.
int InForceEvent(Cdialog *form, int code, void *value, int field)
{
    if (code == kDialogInit)
        form->SetFieldText(0, u"");
    else if (code == kDialogChanged && field >= 0x200)
        TryExit(static_cast<const char16_t *>(value));
    return 0;
}

// Tells whether the entry line is editing a field that the limit was meant for. The form is found
// through the line's previousFocus: on the Exam Mode page only the password counts, on the new
// configuration page its single edit does.
bool LimitApplies(const CCommandLine *line)
{
    const auto *form = dynamic_cast<const Cdialog *>(line->previousFocus);
    if (!form || form->state->currentKind != kDialogEdit)
        return false;
    if (form->page == &ExamModePage())
        return form->state->currentIndex == FieldPassword;
    return form->page == &NewConfigPage();
}

// ---- the New Exam Configuration page ----
bool NameClosed(Cdialog *form, bool accepted)
{
    // An accepted name that ConfirmNewConfig refuses returns false with the limit still installed,
    // ready for another try. Cancelling skips the check and creates nothing.
    if (accepted && !ConfirmNewConfig(form->GetFieldText(0)))
        return false;
    RemoveLengthLimit();
    return true;
}

int NameEvent(Cdialog *, int code, void *, int)
{
    if (code == kDialogOpened)
        InstallLengthLimit(NameLimit);
    return 0;
}

// ---- the More menu ----
bool SelectedIsDefault()
{
    const ExamConfig *config = Selected();
    // The default configuration is known by its name alone, compared in any language, so it is
    // still recognized after the interface language changes.
    return config && IsStringInAnyLanguage(int(kStringDefaultExam), config->name);
}

const char16_t *MoreSecondText(CChoose2 *, int) { return UiString(SelectedIsDefault() ? kStringReset : kStringDelete); }

const TChooseItem &MoreList()
{
    static const TChooseItem list = [] {
        // The list stores pointers to these entries, so they must be static and outlive the
        // initializer. The second row takes its text from a callback, because the same list offers
        // Reset for the default configuration and Delete for others.
        static TChooseItem entries[2];
        static const TChooseItem *pointers[2] = {&entries[0], &entries[1]};
        entries[0].word = ChooseWord(kChooseFixedEntry, kStringCopy);
        entries[1].word = ChooseWord(kChooseTextEntry, 0);
        entries[1].sub.text = MoreSecondText;
        TChooseItem l;
        l.InitStaticList();
        l.sub.items = pointers;
        l.count = 2;
        return l;
    }();
    return list;
}

int MoreChosen(CChoose2 *box, int code, std::intptr_t)
{
    if (code != kChooseEventChoose)
        return code;
    // The row is read before the box closes, and the box is not touched afterwards. The actions
    // open a dialog or a message of their own, so the list is closed first.
    const int row = box->Selection();
    box->CloseWithParents();
    if (row == 0)
        CopyConfig();
    else if (SelectedIsDefault())
        ResetDefault();
    else
        DeleteConfig();
    return 0;
}

// The answer to the delete question; only result 1 goes on. The default configuration is refused
// here too, so it stays even if this is reached by another way than the More list.
int DeleteConfirmed(Cwindow *, int result, int)
{
    CSystem *system = System();
    if (result != 1 || !system)
        return 0;
    if (SelectedIsDefault()) {
        FlashForbidden();
        return 0;
    }
    system->DeleteExamMode(SelectedConfig());
    // Deleting the last row leaves the index one past the end. With four configurations and row 3
    // selected, three remain and the selection becomes row 2.
    SelectConfig(SelectedConfig());
    system->SaveExamModes();
    Reload(SettingsForm());
    return 0;
}

int ResetConfirmed(Cwindow *, int result, int)
{
    ExamConfig *config = Selected();
    if (result != 1 || !config)
        return 0;
    if (!SelectedIsDefault()) {
        FlashForbidden();
        return 0;
    }
    // The default is emptied in place, keeping its name and position. Its time-out is set to 0,
    // which TimeoutChoice maps to the first choice, so the page shows 15 minutes.
    std::fill(std::begin(config->features), std::end(config->features), std::uint8_t{0});
    config->SetTimeout(0);
    config->SetPassword(u"");
    config->SetOptions(0);
    System()->SaveExamModes();
    Reload(SettingsForm());
    return 0;
}

// Copies every setting but the name.
void CopySettings(const ExamConfig &from, ExamConfig &to)
{
    std::copy(std::begin(from.features), std::end(from.features), std::begin(to.features));
    std::copy(std::begin(from.password), std::end(from.password), std::begin(to.password));
    to.timeout = from.timeout;
    to.options = from.options;
}

// ---- the wireless page ----
const char16_t *WirelessTitle(Cdialog *, std::uint32_t, char16_t *, int) { return UiString(kStringWireless); }

} // namespace

// ---- tables ----
std::uint16_t TimeoutMinutes(int choice) { return kTimeouts[std::clamp(choice, 0, TimeoutCount - 1)]; }

const char16_t *TimeoutText(int choice) { return UiString(kTimeoutIds[std::clamp(choice, 0, TimeoutCount - 1)]); }

// Returns the first choice at least as long as minutes: 0 gives choice 0 (15 minutes), 45 gives
// choice 2 (60 minutes). Anything above 480 gets the last choice, so the result is always a valid
// index.
int TimeoutChoice(std::uint16_t minutes)
{
    for (int i = 0; i < TimeoutCount; ++i)
        if (kTimeouts[i] >= minutes)
            return i;
    return TimeoutCount - 1;
}

int AngleChoice(std::uint8_t options)
{
    // Degrees win if both bits should be set; choice 0, "No change", stands for neither.
    if (options & ExamOptionDegrees)
        return 2;
    return (options & ExamOptionRadians) ? 1 : 0;
}

std::uint8_t OptionsWithAngle(std::uint8_t options, int choice)
{
    // Both angle bits are cleared before one is set, so the two never end up set together. Choice
    // 0, or an unknown choice, leaves them clear.
    auto out = std::uint8_t(options & ~(ExamOptionDegrees | ExamOptionRadians));
    if (choice == 1)
        out |= ExamOptionRadians;
    else if (choice == 2)
        out |= ExamOptionDegrees;
    return out;
}

// Gives the time left as hours and minutes, with part minutes dropped: 5430 seconds left gives 90
// minutes and the text "1:30". At or after the end time there is no text.
std::optional<std::u16string> RemainingTimeText(std::int64_t now, std::int64_t endTime)
{
    if (now >= endTime)
        return std::nullopt;
    const std::int64_t minutes = (endTime - now) / 60;
    std::string text = std::to_string(minutes / 60) + ":" + std::to_string(minutes % 60);
    return std::u16string(text.begin(), text.end());
}

std::uint64_t PcIdentity() { return ComputeExamIdentity(); }

// ---- pages ----
namespace {

// The record is writable because PageAfterSettings sets its links; other code gets it as const
// through ExamModePage. Being static also gives it the fixed address by which forms are
// recognized.
TDialogPage &ExamModePageRecord()
{
    static TDialogPage page = [] {
        // The order of these entries must follow the Field constants, since LoadPage and Store use
        // them as indexes into the choices. The same holds for the check boxes, whose positions
        // are their bits in checkBits.
        static const TDialogChoose chooses[3] = {
            {125, 24, 188, 0, &ConfigList(), 0, 71, {nullptr, 70, nullptr}, nullptr},
            {125, 50, 188, 0, &settings_choices::IdList<kTimeoutIds, TimeoutCount>(), 0, 1728,
             {nullptr, 1729, nullptr}, nullptr},
            {125, 76, 188, 0, &settings_choices::IdList<kAngleIds, 3>(), 0, 2020, {nullptr, 2013, nullptr}, nullptr},
        };
        static const TDialogEdit edits[1] = {
            {125, 102, 188, nullptr, 0, nullptr, {}, 0, 1730, {nullptr, 1731, nullptr}, nullptr},
        };
        static const TDialogCheck checks[2] = {
            {125, 128, 188, 0, 72, {nullptr, 76, nullptr}, 0, 0, nullptr},
            {125, 154, 188, 0, 78, {nullptr, 79, nullptr}, 0, 0, nullptr},
        };
        return TDialogPage(DialogPage(0, kDialogChoose)
                           .Chooses(chooses, 3)
                           .Checks(checks, 2)
                           .Edits(edits, 1)
                           .Event(PageEvent)
                           .UserData(kStringExamMode)
                           .Help(ExamPageHelp)
                           .Menu(&ExamMenu()));
    }();
    return page;
}

TDialogPage &ExamInForcePageRecord()
{
    static TDialogPage page = [] {
        static const TDialogLabel labels[2] = {
            {0, 24, 125, {nullptr, 2603, nullptr}, 0, 0},
            {125, 24, 188, {RemainingLabel, 0, nullptr}, 0, 0},
        };
        static const TDialogEdit edits[1] = {
            {125, 50, 188, nullptr, 0, nullptr, {}, 0, 1730, {nullptr, 1731, nullptr}, nullptr},
        };
        return TDialogPage(DialogPage(0, kDialogEdit)
                           .Labels(labels, 2)
                           .Edits(edits, 1)
                           .Event(InForceEvent)
                           .UserData(kStringExamMode)
                           .Help(ExamPageHelp)
                           .Menu(&InForceMenu()));
    }();
    return page;
}

TDialogPage &WirelessPageRecord()
{
    // Information only: it has no event handler, and its one choice list holds a single row, so
    // nothing on this page is stored.
    static TDialogPage page = [] {
        static const TDialogLabel labels[4] = {
            {0, 50, 125, {nullptr, 2565, nullptr}, 0, 0},
            {125, 50, 188, {nullptr, 2559, nullptr}, 0, 0},
            {0, 76, 125, {nullptr, 2557, nullptr}, 0, 0},
            {125, 76, 188, {nullptr, 2559, nullptr}, 0, 0},
        };
        static const TDialogChoose chooses[1] = {
            {125, 24, 188, 0, &settings_choices::IdList<kNoNetwork, 1>(), 0, 0, {}, nullptr},
        };
        return TDialogPage(DialogPage(0, kDialogChoose)
                           .Labels(labels, 4)
                           .Chooses(chooses, 1)
                           .Title(WirelessTitle)
                           .Help(WirelessHelp));
    }();
    return page;
}

} // namespace

const TDialogPage &NewConfigPage()
{
    static const TDialogPage page = [] {
        static const TDialogEdit edits[1] = {
            {125, 24, 188, nullptr, 0, nullptr, {}, 0, 1757, {nullptr, 581, nullptr}, nullptr},
        };
        TDialogPage p;
        // Modal and opened directly on its only edit. The work happens in the two hooks: NameEvent
        // installs the length limit on opening, and NameClosed creates the configuration on
        // acceptance.
        p.flags = dialog_page::kModal;
        p.editCount = 1;
        p.edits = edits;
        p.initialKind = kDialogEdit;
        p.closeHook = NameClosed;
        p.event = NameEvent;
        p.title = [](Cdialog *, std::uint32_t, char16_t *, int) -> const char16_t * {
            return UiString(kStringNewConfig);
        };
        p.helpTopic = NewConfigHelp;
        return p;
    }();
    return page;
}

const TDialogPage &ExamModePage() { return ExamModePageRecord(); }
const TDialogPage &ExamInForcePage() { return ExamInForcePageRecord(); }

// Links the exam page, and the wireless page if shown, after previous and returns the first of
// them. The links are set afresh on each call because the exam state and the link mode may have
// changed since the last one.
const TDialogPage *PageAfterSettings(const TDialogPage *previous)
{
    const bool active = System() && System()->examState.active;
    TDialogPage &exam = active ? ExamInForcePageRecord() : ExamModePageRecord();
    TDialogPage &wireless = WirelessPageRecord();
    exam.previous = previous;
    // The wireless page follows unless the link mode is 1.
    const bool wirelessShown = !System() || System()->GetLinkMode() != 1;
    exam.next = wirelessShown ? &wireless : nullptr;
    wireless.previous = &exam;
    return &exam;
}

// ---- selection ----
int SelectedConfig()
{
    // Clamps the stored index on every read, so a shorter list needs no separate notice. An empty
    // list gives 0, which is why callers go through Selected and test for null.
    const int count = System() ? int(System()->examModes.size()) : 0;
    g_selected = std::clamp(g_selected, 0, std::max(count - 1, 0));
    return g_selected;
}

void SelectConfig(int index)
{
    // Any index may be passed; the call below brings it into range at once.
    g_selected = index;
    SelectedConfig();
}

ExamConfig *Selected() { return System() ? System()->GetExamMode(SelectedConfig()) : nullptr; }

int PageEvent(Cdialog *form, int code, void *value, int field)
{
    if (!System())
        return 0;
    switch (code) {
    case kDialogInit: LoadPage(form); break;
    case kDialogChanged: Store(form, value, field); break;
    case kDialogStartEdit:
        // The field number is compared in the coded form that Store also uses, kind times 256 plus
        // index. Starting to edit any other field takes the password's limit off the shared entry
        // line.
        if (field == kDialogEdit * 256 + FieldPassword)
            InstallLengthLimit(PasswordLimit);
        else
            RemoveLengthLimit();
        break;
    default: break;
    }
    return 0;
}

// ---- length limits ----
void InstallLengthLimit(int limit)
{
    CCommandLine *line = SystemCommandLine();
    if (!line)
        return;
    // The earlier hook is saved on the first install only. A second install just changes the
    // limit; saving again would record CutToLimit as its own predecessor, and removal would then
    // put the limit back.
    if (!g_limitInstalled) {
        g_savedFilter = line->changeHook;
        g_limitInstalled = true;
    }
    g_limit = limit;
    line->changeHook = CutToLimit;
}

void RemoveLengthLimit()
{
    if (!g_limitInstalled)
        return;
    // The bookkeeping below is cleared even when there is no entry line, so a later install starts
    // anew.
    if (CCommandLine *line = SystemCommandLine())
        line->changeHook = g_savedFilter;
    g_savedFilter = nullptr;
    g_limitInstalled = false;
}

// ---- actions ----
void RandomPassword(Cdialog *form)
{
    // Exit passwords must not be guessable from the time of day: the
    // digits come from the system's random source.
    char16_t text[5] = {};
    int made = 0;
    while (made < 4) {
        std::uint8_t bytes[8];
        // A failed or short read ends the attempt with the field unchanged, so digits from a
        // partly filled buffer are never used.
        if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
            FlashForbidden();
            return;
        }
        // Bytes from 250 up are dropped because 250 is a multiple of 10: each digit then comes
        // from exactly 25 byte values. Byte 237 gives 7. If a batch yields fewer than four digits,
        // the loop draws another.
        for (std::uint8_t b : bytes)
            if (b < 250 && made < 4)
                text[made++] = char16_t(u'0' + b % 10);
    }
    form->SetCurrentText(text);
}

// Fills the exam state from a configuration and marks it active; a running exam is left untouched
// and gives false. endTime receives a duration in seconds, not a clock time: a 30 minute choice
// stores 1800. The caller turns it into a moment.
bool SetExamState(TExamState &state, const ExamConfig &config)
{
    if (state.active)
        return false;
    state.active = 1;
    std::copy(std::begin(config.features), std::end(config.features), std::begin(state.features));
    // The time-out the page shows: a stored 0 runs 15 minutes, not none.
    state.endTime = std::int64_t(TimeoutMinutes(TimeoutChoice(config.timeout))) * 60;
    state.identity = PcIdentity();
    state.options = config.options;
    // The whole buffer is zeroed first, so that nothing of a longer earlier password remains and
    // the copied text ends with a zero.
    std::fill(std::begin(state.password), std::end(state.password), u'\0');
    for (int i = 0; i < kPasswordUnits && config.password[i]; ++i)
        state.password[i] = config.password[i];
    return true;
}

void Start()
{
    CSystem *system = System();
    const ExamConfig *config = Selected();
    if (!system || !config)
        return;
    // With USB connected the state goes out through the link, and endTime is still a duration at
    // that point. The local start further down is not reached.
    if (IsUSBConnected()) {
        if (!CheckUSBConnection())
            return;
        system->saveBeforePowerOff = 1;
        if (SetExamState(system->examState, *config))
            LinkSendExamReport();
        return;
    }
    if (!SetExamState(system->examState, *config))
        return;
    // Adds the present time to the duration, giving the absolute end that RemainingTimeText
    // compares with the clock. This must come before BeginExamMode, so that the exam begins with a
    // complete state.
    system->examState.endTime += GetUnixTime();
    system->BeginExamMode(false);
    system->GoHome();
}

void OpenMore()
{
    if (!Selected()) {
        FlashForbidden();
        return;
    }
    OpenChooseBox(&MoreList(), kMoreKey, MoreChosen, 0, nullptr, 0);
}

// Only opens the name page; the copy itself is made by ConfirmNewConfig when a name is accepted.
void CopyConfig()
{
    if (!System() || System()->GetFreeMemory() == 0) {
        ShowMessage(kStringNoMemory, nullptr, nullptr, false);
        return;
    }
    OpenDialog(&NewConfigPage(), 0);
}

bool ConfirmNewConfig(const char16_t *text)
{
    CSystem *system = System();
    const ExamConfig *source = Selected();
    if (!system || !source)
        return false;
    const std::u16string name = Cut(text, kNameUnits);
    // An empty name or one starting with a space is refused silently, while other invalid names
    // get a message.
    if (name.empty() || name[0] == u' ')
        return false;
    if (!IsValidName(name.c_str())) {
        ShowMessage(kStringInvalidInput, nullptr, nullptr, false);
        return false;
    }
    // Copied by value because the typed name may be that of the selected configuration itself,
    // making source and target the same object, and because push_back may move the elements that
    // source points to.
    const ExamConfig copyOfSource = *source;
    if (ExamConfig *existing = system->FindExamMode(name.c_str())) {
        CopySettings(copyOfSource, *existing);
    } else {
        ExamConfig created;
        created.Init(name.c_str());
        CopySettings(copyOfSource, created);
        system->examModes.push_back(created);
    }
    SelectConfig(int(system->examModes.size()) - 1);
    system->SaveExamModes();
    Reload(SettingsForm());
    return true;
}

void DeleteConfig()
{
    CMessageBoxNew(UiString(kStringDeleteAsk), nullptr, DeleteConfirmed, true);
}

void ResetDefault()
{
    CMessageBoxNew(UiString(kStringResetAsk), nullptr, ResetConfirmed, true);
}

// Ends the exam if the entered text equals its password; true only then. With no exam active it
// returns false quietly, while a wrong entry or an exam without a password flashes.
bool TryExit(const char16_t *entered)
{
    CSystem *system = System();
    if (!system || !system->examState.active)
        return false;
    const std::u16string typed = Cut(entered, kPasswordUnits);
    const std::u16string password = Cut(system->examState.password, kPasswordUnits);
    if (password.empty() || typed != password) {
        FlashForbidden();
        return false;
    }
    system->EndExamMode();
    // The form that asked is still on the call stack: Home shows next pass.
    if (!system->AddPendingAction(nullptr, LeaveForHome, nullptr))
        system->GoHome();
    return true;
}

} // namespace ExamUi
