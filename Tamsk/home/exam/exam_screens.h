// The calculator's exam mode screens: the "Exam Mode" page of the Home
// settings form over the system's exam configurations (configuration,
// time-out, default angle, password, erase memory, blink LED) with its keys
// Config, Random, Start and More; the New Exam Configuration page; the
// "Exam Mode Configuration" feature tree; the page shown while an exam is in
// force (time remaining and the exit password); and the wireless page that
// ends the settings form.
#pragma once

#include "Tamsk/ui/forms/input_form.h"

#include <cstdint>
#include <optional>
#include <string>

class ExamConfig;
struct TExamState;
struct TTreeNode;

namespace ExamUi {

inline constexpr int TimeoutCount = 9;
inline constexpr int PasswordLimit = 10;
inline constexpr int NameLimit = 32;
inline constexpr std::uint32_t ExamPageHelp = 1306;
inline constexpr std::uint32_t NewConfigHelp = 1307;
inline constexpr std::uint32_t WirelessHelp = 8;
inline constexpr int NoFeature = -1;   // node value of a container without a bit

// Field indexes of the Exam Mode page.
enum TExamField : int {
    FieldConfiguration = 0,   // choose fields
    FieldTimeout = 1,
    FieldAngle = 2,
    FieldPassword = 0,        // the edit field
    FieldErase = 0,           // check boxes
    FieldBlink = 1,
};

// The nine time-outs in minutes and their texts.
std::uint16_t TimeoutMinutes(int choice);
const char16_t *TimeoutText(int choice);
// The choice a stored time-out shows: the first whose minutes are not
// smaller; above the longest, the longest.
int TimeoutChoice(std::uint16_t minutes);
// The default-angle choice of an options byte: 2 degrees, 1 radians, 0 none.
int AngleChoice(std::uint8_t options);
std::uint8_t OptionsWithAngle(std::uint8_t options, int choice);

// "h:m" of the whole minutes left, none once the end time is reached.
std::optional<std::u16string> RemainingTimeText(std::int64_t now, std::int64_t endTime);
// The identity of this computer, as exam mode stores it.
std::uint64_t PcIdentity();

// The settings form's page after its own pages: the Exam Mode page, or the
// exam-in-force page while an exam runs, followed by the wireless page
// unless the link mode is 1.
const TDialogPage *PageAfterSettings(const TDialogPage *previous);
const TDialogPage &ExamModePage();
const TDialogPage &ExamInForcePage();
const TDialogPage &NewConfigPage();

// The configuration the page shows (kept in range of the system's list).
int SelectedConfig();
void SelectConfig(int index);
ExamConfig *Selected();

// The page callback (codes 0 load, 3 changed, 11 edit starts).
int PageEvent(Cdialog *form, int code, void *value, int field);
// Actions of the page's keys and menus.
void Start();
// Four random decimal digits into the password field.
void RandomPassword(Cdialog *form);
void OpenMore();
void CopyConfig();
void DeleteConfig();
void ResetDefault();
void OpenFeatureTree();
// The exam-in-force page: ends the exam when the text is its exit password.
bool TryExit(const char16_t *entered);

// Fills the exam state from a configuration for a start; false (nothing
// changed) while an exam is active.
bool SetExamState(TExamState &state, const ExamConfig &config);
// The New Exam Configuration page's confirmation: false keeps the page.
bool ConfirmNewConfig(const char16_t *name);

// The feature tree of a configuration: System Apps, the fixed features and
// Mathematics, each node checked when its feature is disabled, containers
// mixed when their children differ. The caller owns the root.
TTreeNode *BuildFeatureTree(const ExamConfig &config);
// Writes the nodes' marks back: checked sets a bit, clear clears it, mixed
// leaves it.
void ApplyFeatureTree(const TTreeNode *root, ExamConfig &config);

// The entry line's length limit while the password or a new name is edited;
// the filter in force before the first limit is put back.
void InstallLengthLimit(int limit);
void RemoveLengthLimit();

} // namespace ExamUi
