// CSystem is the firmware's whole state of one calculator: Home settings
// (the calc.settings image), variables, histories, entry texts, apps,
// programs, notes and the windows every calculator screen has. All firmware
// code reaches the current one through g_system, which the firmware context
// switches together with g_desktop. Construct it with its CDesktop current,
// then Start it; destroying it releases everything it owns.
#pragma once

#include "Tamsk/language/files/settings_record.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/core/cas_history_store.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/content/name_index.h"
#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/text/terminal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CApp;
class CProgram;
class CSystem;
struct TAppDescriptor;
struct TAppViewEntry;
struct TNote;
struct TViewStates;

inline constexpr int EntryHistoryCount = 4;
inline constexpr int ChatCapacity = 32;
inline constexpr int UserVarNameUnits = 32;   // 31 characters and a NUL
inline constexpr int UserVarRecordBytes = 68; // a user-variable record on disk
inline constexpr int HomeMatrixVarCount = 10; // M0-M9
inline constexpr int HomeListVarCount = 10;   // L0-L9
inline constexpr std::uint32_t SystemFreeMemory = 33554432;
inline constexpr std::uint8_t VarDefault = 0;
inline constexpr std::uint8_t VarPending = 1;
inline constexpr std::uint8_t VarLoaded = 2;

// One user variable: its name and one reference to its value.
struct TUserVar {
    char16_t name[UserVarNameUnits];
    TVexaObj *value;
};

// The clipboard: a kind (0 text, 1 equation-writer text, 2 cells, 3 an
// equation-writer selection), a sub-kind and its data (std::malloc).
struct TClipboardRecord {
    std::uint32_t kind;
    std::uint32_t subKind;
    std::uint32_t length;
    std::uint8_t *data;
};

// An owned byte block (std::malloc) kept as read: the poll record and its
// answers until the poll form takes them.
struct TByteBlock {
    std::uint32_t size = 0;
    std::uint8_t *bytes = nullptr;
};

// An action posted by the calculator side of the link, run by the
// outermost event loop: the view it belongs to and its callback. An action
// still waiting when its system goes away hands its argument to release.
struct TPendingAction {
    const void *viewEntry;
    void (*callback)(void *argument);
    void *argument;
    void (*release)(void *argument);
};

// The view to show again after a start: app number (-1 for system views)
// and the view's index.
struct TSavedView {
    std::int32_t app;
    std::int32_t view;
};

// The CAS binding's side of a system's own CAS context; installed by the
// binding. Without it a system has no CAS context.
struct TCasContextHooks {
    // A new context set up for the calculator (its calc mode and language).
    void *(*create)() = nullptr;
    void (*destroy)(void *context) = nullptr;
    // The radian switch of a context; null: the CAS's process-wide default.
    void (*setRadians)(void *context, bool radians) = nullptr;
};
void SetCasContextHooks(const TCasContextHooks &hooks);
const TCasContextHooks &CasContextHooks();

// What the start asks of the layers above: the CAS settings file (read at
// the start, written with everything else by SaveAll), the setup wizard
// (run as the deferred action) and the accent colours.
struct TSystemStartHooks {
    void (*loadCasSettings)() = nullptr;
    void (*saveCasSettings)(CSystem &system) = nullptr;
    void (*setupWizard)(void *argument) = nullptr;
    void (*applyAccent)(int accent, bool dark) = nullptr;
};
void SetSystemStartHooks(const TSystemStartHooks &hooks);
const TSystemStartHooks &SystemStartHooks();

class CSystem {
public:
    CSystem();
    ~CSystem();
    CSystem(const CSystem &) = delete;
    CSystem &operator=(const CSystem &) = delete;

    // Makes the system current and fills it from its content folder; reset
    // starts from defaults (calc.settings is left on disk unread and
    // cas.settings is deleted).
    void Start(bool reset);
    void CreateCasContext();
    // Packs the home variables into the image and writes calc.settings.
    void SaveRealVars();
    void SaveComplexVars();
    // Writes everything that can change, the CAS history and settings too.
    void SaveAll();
    // Frees programs, Home history objects and apps.
    void ReleaseContent();
    // Takes the Home settings of an image received from a calculator: the
    // system's own image when the version differs (nothing applied), else
    // the received image once applied.
    const TCalcSettings &ApplyCalcSettings(const TCalcSettings &received, bool withReals, bool withComplex);

    // Effective modes: the current app's override, else Home's.
    int GetAngleMode() const;
    int GetNumberFormat() const;
    int GetDigits() const;
    bool ComplexAllowed() const;
    void SetAngleMode(int angle);
    void SyncCasAngle();

    std::uint32_t GetFreeMemory() const { return SystemFreeMemory; }
    std::uint8_t GetLinkMode() const { return linkMode; }
    bool CanSend() const;

    // Unpacks A-Z and θ and Z0-Z9 from the image into new objects, and
    // packs them back rounded to 12 digits.
    void UnpackHomeVars(bool reals, bool complexes);
    void PackHomeVars(bool reals, bool complexes);
    void ClearHistories();
    void ClearEntryTexts();
    // Takes the text (std::malloc), freeing the one held.
    void SetStoredText(char16_t *text);
    // Takes the text (std::malloc) that tells where the last run's error
    // happened, freeing the one held; null forgets it.
    void SetLastErrorText(char16_t *text);

    // --- Variables: M0-M9 and L0-L9 read on first use, user variables ---
    // Slots of Mn and Ln (n 0-9), read from their files on first use; null
    // for another n.
    TVexaObj **MatrixVarSlot(int n);
    TVexaObj **ListVarSlot(int n);
    // A new 1 x 1 zero matrix or empty list in slot n (-1: all ten),
    // answered with one more reference (null for -1).
    TVexaObj *ResetMatrixVar(int n);
    TVexaObj *ResetListVar(int n);
    // Writes Mn or Ln (-1: all ten) when it was loaded.
    void SaveMatrixVar(int n);
    void SaveListVar(int n);
    // The matrix library's insertion or deletion of rows [r0, r1) and
    // columns [c0, c1) in Mn: 0, or the error code (the slot unchanged).
    int InsertMatrixRowsCols(int n, int r0, int r1, int c0, int c1);
    int DeleteMatrixRowsCols(int n, int r0, int r1, int c0, int c1);
    // Items [from, to) of Ln inserted or deleted by the list operations:
    // 0, or the error code of the error they answered (the slot unchanged).
    int InsertListItems(int n, int from, int to);
    int DeleteListItems(int n, int from, int to);
    // Null when the name is empty or longer than 31 characters or memory
    // runs out; else the object.
    TVexaObj *StoreUserVar(const char16_t *name, TVexaObj *obj);
    int FindUserVar(const char16_t *name) const;
    int FindUserVarByValue(const TVexaObj *obj) const;
    void DeleteUserVar(int index);
    // The real value of the evaluated text, else zero.
    TBcdReal EvaluateToReal(const char16_t *text);
    // Start: placeholders for the M and L files that exist; defaults else.
    void LoadMatrixAndListVars(bool reset);

    // --- Histories, clipboard and chat ---
    bool AddHistoryEntry(TVexaObj *obj, std::uint32_t flags, bool toRpn);
    void ClearHistory(bool toRpn);
    // Takes a text (std::malloc) as the newest of the four entry texts.
    void PushEntryText(char16_t *text);
    // Takes text (std::malloc); an empty text clears the unread mark.
    void AddChatMessage(char16_t *text, bool flag);
    void SetClipboardObject(TClipboardRecord *record, bool take, bool quiet);
    void SetClipboardText(char16_t *text, bool take, bool quiet);

    // --- Entry-line evaluation (the entry line's hooks) ---
    // Takes the entry line's text as the newest entry text.
    void PushCommandLineHistory();
    // Parses and evaluates the line; a syntax error puts the cursor at it.
    // Errors show their message. The result holds no reference.
    TVexaObj *EvaluateCommandLine(bool push);
    bool CheckCasCommandLine();
    TVexaObj *EvaluateCommandLineSequence(bool push);
    TBcdReal EvaluateCommandLineToReal(bool push);

    // --- Notes and programs ---
    void SearchPrograms();
    void SearchNotes();
    const char16_t *GetNoteText(int i);
    TNote *GetNote(int i);
    int FindNoteIndex(const char16_t *name) const;
    // Appends a note (the table copies name, takes text); its index or -1.
    int AddNote(const char16_t *name, char16_t *text, std::uint32_t size, bool changed);
    void DeleteNote(int i, bool all);
    void DeleteNoteByName(const char16_t *name);
    int FindProgramIndex(const char16_t *name, int lengthBytes) const;
    CProgram *FindProgram(const char16_t *name, int lengthBytes) const;
    int FindProgramIndexByName(const char16_t *name) const;
    CProgram *ProgramByName(const char16_t *name) const;
    // The list takes ownership; false (program deleted) when memory runs out.
    bool AddProgram(CProgram *program);
    void DeleteProgram(int i, bool all);
    void DeleteProgramByName(const char16_t *name);
    void SaveNotes();
    void SavePrograms();

    // --- App library ---
    // The built-in apps, then every app file not in the list, the first app
    // made current.
    void LoadApps();
    void AddBuiltinApp(const TAppDescriptor &descriptor);
    // Rebuilds the library positions unless each of 0..count-1 occurs once.
    void CheckAppOrder();
    // The newest app matching the name that exam mode leaves usable.
    CApp *FindApp(const char16_t *name) const;
    void StartApp(CApp *app, bool run);
    // A view of the current app (index) or its program's function (name);
    // false, with the refusal feedback, when neither can be shown.
    bool ShowAppView(int index, const char16_t *functionName);
    // A copy goes (its files deleted), a built-in instance is reset; false,
    // nothing changed, when one of its views is shown and cannot be left.
    bool DeleteApp(CApp *app);
    // Before an app's state goes: when the shown view is one of the app's,
    // or the App Info note of the current app, leaves it for Home, so that
    // no window, editor or form keeps a pointer into that state, and no
    // edited note goes to the app that follows. False (the view stays) when
    // a nested loop keeps it open; the state must then stay too.
    bool LeaveViewsOf(const CApp *app);
    void ResetBuiltInApps();
    void SaveApps();
    // Appends to the list at a library position; false when memory runs out.
    bool AppendApp(CApp *app, std::uint32_t position);
    int AppIndex(const CApp *app) const;
    // Frees every app instance and the list.
    void ReleaseApps();

    // --- Exam mode ---
    void LoadExamModes();
    void SaveExamModes();
    int FindExamModeIndex(const char16_t *name) const;
    ExamConfig *GetExamMode(int i);
    ExamConfig *FindExamMode(const char16_t *name);
    void DeleteExamMode(int i);
    void BeginExamMode(bool overLink);
    void EndExamMode();
    void CheckExamAtStart();
    // testmode.settings: the exam state read at start (missing: inactive)
    // and written back.
    void LoadExamState();
    bool WriteExamState() const;

    // --- Views, popups and the modal event loop (views.cpp, event_loop.cpp) ---
    // Shows a view (null: Home); false when a nested loop refuses to close
    // the popups. A view exam mode disables gives Home and the refusal.
    bool SetView(const TAppViewEntry *entry);
    // The current view keeps its state and leaves for next (it stays current).
    void LeaveView(const TAppViewEntry *next);
    void GoHome();
    bool GoCAS();
    bool IsSystemView(int index) const;
    // Entry is read as RPN: the RPN entry mode, outside the CAS view and the
    // program and note editors.
    bool IsRPNEntry() const;
    // Closes help, the terminal and the focused popups; false (nothing
    // closed) inside a nested loop. terminalClosed tells whether the
    // terminal was shown.
    bool CloseAllPopups(bool *terminalClosed);
    bool ReturnToHome();
    // Runs passes until *done is set (forever without a flag while input
    // can arrive); without an input source it returns at once.
    void RunEventLoop(bool *done);
    // Posts a key press and dispatches it; whether anything took it.
    bool SimulateKey(int code);
    // Queues an action for the outermost loop; false when the queue is full
    // or memory runs out. Each pass runs the entries queued before it, in
    // order: the callback with its argument (it may queue itself again to
    // wait for a later pass), or without a callback SetView(viewEntry).
    bool AddPendingAction(const void *viewEntry, void (*callback)(void *argument), void *argument,
                          void (*release)(void *argument) = nullptr);

    // --- Fields ---
    void *casContext = nullptr;
    std::int32_t eventLoopDepth = 0;
    std::uint8_t shift = 0, alpha = 0, alphaLock = 0, lowerCase = 0;
    std::uint8_t feedbackSuppressed = 0;
    std::uint8_t externalPower = 0, batteryWarned = 0;
    std::uint8_t casViewShown = 0;
    std::uint8_t saveBeforePowerOff = 0;
    std::uint8_t powerOffRequest = 0;
    std::uint8_t redrawRequest = 0;
    std::uint8_t unreadMessage = 0;
    std::uint8_t pendingCapacity = 0, pendingCount = 0;
    TPendingAction *pendingActions = nullptr;  // std::malloc
    TSavedView *savedView = nullptr;   // owned
    std::int32_t idleTimerSlot = 0;
    // Called at the start of every turn of the event loop (background work).
    void (*idleHook)(void *argument) = nullptr;
    void *idleArgument = nullptr;
    CApp *currentApp = nullptr;
    CApp **apps = nullptr;             // settings.appCount of them (std::malloc)
    std::uint32_t *appOrder = nullptr; // library position per app (std::malloc)
    Cmenu menu;
    Cwindow *homeListWindow = nullptr; // owned by the Home view
    TCalcSettings settings;
    // RANDNORM's second deviate of its last pair, unscaled (undefined: none
    // kept); drawn from this calculator's seed, dropped by RANDSEED.
    TBcdReal keptNormalDeviate = {};
    TVexaObj *ans = nullptr;
    TVexaObj *rpnAns = nullptr;
    TVexaObj *realVars[HomeRealVarCount] = {};
    TVexaObj *complexVars[HomeComplexVarCount] = {};
    TVexaObj *history[HistoryCapacity] = {};
    TVexaObj *rpnStack[HistoryCapacity] = {};
    TClipboardRecord *clipboard = nullptr;
    char16_t *homeEntryText = nullptr;
    char16_t *entryHistory[EntryHistoryCount] = {};
    std::uint32_t casSettingsWords[3] = {};
    std::int32_t noteCount = 0;
    TNote *notes = nullptr;
    std::int32_t programCount = 0;
    CProgram **programs = nullptr;
    // The names of the notes and of the programs, for finding one without
    // a search (FindNoteIndex, FindProgramIndexByName); the routines above
    // that change either list forget its table.
    mutable CNameIndex noteNames;
    mutable CNameIndex programNames;
    TVexaObj *matrixVars[HomeMatrixVarCount] = {};
    TVexaObj *listVars[HomeListVarCount] = {};
    std::int32_t userVarCount = 0;
    TUserVar *userVars = nullptr;      // std::malloc
    CTerminal terminal;
    // The entry line above the soft keys, hidden until a view shows it.
    CCommandLine commandLine;
    std::uint32_t debuggerWords[3] = {};
    std::uintptr_t openDocument[6] = {};
    void *gallery = nullptr;           // kept for an app
    void *currentGrapher = nullptr;    // owned by the open plot view
    std::uint8_t linkProtocolVersion = 1;
    std::uint8_t linkMode = 0;
    // The calculator side of the link: set when a PC said hello, and the
    // argument of its last key-209 command.
    std::uint8_t linkHello = 0;
    std::uint8_t linkArgument = 0;
    std::uint32_t menuPosition = 0;
    char16_t scratchText[34] = {};
    char16_t *storedText = nullptr;
    // Where the latest evaluation error happened: the failing call and the
    // program around it (std::malloc); a program run from the catalog
    // starts without one.
    char16_t *lastErrorText = nullptr;
    // Set to 1 when an evaluation ends by a user abort or an interruption
    // (the On key, KILL, a BREAK outside any loop).
    std::uint8_t abortFlag = 0;
    void (*deferredAction)(void *argument) = nullptr;
    void *deferredArgument = nullptr;
    char16_t *programOrder = nullptr;  // read from calc.settings, for the program scan
    char16_t *noteOrder = nullptr;
    std::int32_t examTimer = 0;
    TExamState examState;
    std::vector<ExamConfig> examModes;
    // The view shown now (an app's or a system view), null: none.
    const TAppViewEntry *currentView = nullptr;
    // The state records of the views left, given back when they show again
    // (views.h).
    std::shared_ptr<TViewStates> viewStates;
    TByteBlock poll;
    TByteBlock pollAnswers;
    // The poll screens' held form, its pages and answers (the Home layer's).
    std::shared_ptr<void> pollScreen;
    char16_t *chatMessages[ChatCapacity] = {};
    std::int32_t chatCount = 0;
    std::uint32_t chatFlags = 0;
    // The content folder's name (8-bit, at most 258 characters), written by
    // the owner of the firmware context.
    char folderName[260] = {};
    // The calculator's name, kept with the "settings" record.
    char16_t calcName[CalcNameUnits + 1] = {};
    // M0-M9 and L0-L9: VarDefault (never read or written), VarPending (a
    // file waits to be read on first use) or VarLoaded.
    std::uint8_t matrixState[HomeMatrixVarCount] = {};
    std::uint8_t listState[HomeListVarCount] = {};
    std::int32_t noteCapacity = 0;
    // The line of the last program syntax error waiting to be shown.
    std::int32_t programErrorLine = 0;
    // Serial numbers of the last evaluation of the Home history and of the
    // RPN stack, one beside each store; -1: taken from the store's newest
    // serial at the next evaluation.
    std::int32_t homeSerial = -1;
    std::int32_t rpnSerial = -1;
    // The last text evaluated in each kind of Home (0 algebraic, 1 CAS, 2 RPN).
    std::u16string lastHomeText[3];
    // The list and matrix catalogs: the entry their editor view opens (list
    // catalog row + 1, 0: none; or the matrix catalog's row), and the rows
    // they remember (lists in the high four bits, matrices in the low four,
    // each modulo 16).
    std::int32_t editorEntry = 0;
    std::uint8_t catalogSelection = 0;
    // The sort orders of the note and program catalogs: 0 chronological,
    // 1 alphabetical.
    std::uint8_t noteSortFlag = 0;
    std::uint8_t programSortFlag = 0;
    // The CAS view's history, its serial and last answer, read once from
    // this calculator's own cas.settings.
    TCasHistoryStore casHistory;
    // The command and variable menus: the marks of the menus each key
    // reopens, value mode, and the rows they remember.
    std::uint32_t menuMarks = 0;
    std::int32_t menuRows[8] = {};

private:
    void LoadSettingsRecord();
};

extern CSystem *g_system;

// The current app when it is app number `number`; null otherwise and
// without a system.
CApp *CurrentAppNumbered(int number);

// 1 when no system is current.
int GetLinkProtocolVersion();
void SetLinkProtocolVersion(int version);
std::uint16_t GetForegroundColor();
std::uint16_t GetBackgroundColor();
