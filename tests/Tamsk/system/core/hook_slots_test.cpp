// Every slot of every process-wide hook table is filled by the start that
// the desktop, its main program and the simulated calculator use. Each
// table's slots are listed here by name; the list must account for the
// whole table, so a slot added later fails to compile until it is listed.
// A slot left empty on purpose stands in the one table of exceptions with
// its reason.
#include "Tamsk/apps/dezizezavure/streamer_engine.h"
#include "Tamsk/builtins/lists_matrices/editor_commands.h"
#include "Tamsk/home/menus/get_from_menu.h"
#include "Tamsk/home/menus/vars_menu.h"
#include "Tamsk/home/variables/memory_manager.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/system/core/entry_evaluation.h"
#include "Tamsk/system/views_keys/event_loop.h"
#include "Tamsk/system/exam/exam_mode.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/entry_line/entry_line_tree.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/system/core/started_calculator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using TAnyHook = void (*)();

// One hook of a table, described without its function type, so that tables whose hooks have
// different signatures can share the same checks.
struct TSlot {
    // The member's own spelling. It is matched against the exceptions and printed when the hook is
    // empty, so renaming a member changes both.
    const char *name;
    // Distance in bytes from the start of the table. Filled adds it to the table's address to
    // reach the pointer.
    std::size_t offset;
};

// Takes the name and the offset from the same member, so the two cannot drift apart. A misspelt or
// removed member does not compile.
#define HOOK_SLOT(Table, member) TSlot{#member, offsetof(Table, member)}

// True when the slots are as many as the table's pointers and each names
// another one of them.
template <class Table, std::size_t N>
constexpr bool CoversTable(const TSlot (&slots)[N])
{
    // The size test catches a missing line. With 8-byte pointers a table of three hooks has 24
    // bytes, and a list of two accounts for only 16, so the result is false. It also means that a
    // table may hold nothing but pointers, since a further data member would change the size.
    if (sizeof(Table) != N * sizeof(TAnyHook))
        return false;
    // Once the sizes agree, N different aligned offsets inside a table of N pointers must hit
    // every pointer, so no separate search for gaps is needed.
    for (std::size_t i = 0; i < N; ++i) {
        // Without this, offsets such as 0 and 4 would count as two different hooks although they
        // touch the same 8-byte pointer.
        if (slots[i].offset % sizeof(TAnyHook) != 0)
            return false;
        // Compares each pair once. For offsets 0, 8 and 8 the third entry meets the second and the
        // result is false: the size was right, but the pointer at 16 would have gone unlisted.
        for (std::size_t j = 0; j < i; ++j)
            if (slots[i].offset == slots[j].offset)
                return false;
    }
    return true;
}

// Positions in a list carry no meaning, because the checks go by offset. A new hook may be added
// on any line.
constexpr TSlot kUiSlots[] = {
    HOOK_SLOT(TUiServices, themeColour),
    HOOK_SLOT(TUiServices, currentAppView),
    HOOK_SLOT(TUiServices, currentViewTitle),
    HOOK_SLOT(TUiServices, showAppView),
    HOOK_SLOT(TUiServices, goHome),
    HOOK_SLOT(TUiServices, openHelp),
    HOOK_SLOT(TUiServices, keyboardState),
    HOOK_SLOT(TUiServices, flashSuppressed),
    HOOK_SLOT(TUiServices, stopBusyIndicator),
    HOOK_SLOT(TUiServices, openVarsMenu),
    HOOK_SLOT(TUiServices, openMathToolbox),
    HOOK_SLOT(TUiServices, openTemplatePalette),
    HOOK_SLOT(TUiServices, openClipboardPopup),
    HOOK_SLOT(TUiServices, openCharChooser),
    HOOK_SLOT(TUiServices, openShiftedTemplMenu),
    HOOK_SLOT(TUiServices, openShifted9Palette),
    HOOK_SLOT(TUiServices, openRelationsPalette),
    HOOK_SLOT(TUiServices, systemMenu),
    HOOK_SLOT(TUiServices, resetEntrySelection),
    HOOK_SLOT(TUiServices, textSize),
    HOOK_SLOT(TUiServices, darkTheme),
    HOOK_SLOT(TUiServices, systemTerminal),
    HOOK_SLOT(TUiServices, getModifiers),
    HOOK_SLOT(TUiServices, setModifiers),
    HOOK_SLOT(TUiServices, examActive),
    HOOK_SLOT(TUiServices, angleMode),
    HOOK_SLOT(TUiServices, setAngleMode),
    HOOK_SLOT(TUiServices, rpnEntry),
    HOOK_SLOT(TUiServices, entryCursorContext),
    HOOK_SLOT(TUiServices, homeFlags),
    HOOK_SLOT(TUiServices, clockByte),
    HOOK_SLOT(TUiServices, keyMode),
    HOOK_SLOT(TUiServices, casViewShown),
    HOOK_SLOT(TUiServices, language),
    HOOK_SLOT(TUiServices, externalPower),
    HOOK_SLOT(TUiServices, batteryWarned),
    HOOK_SLOT(TUiServices, setBatteryWarned),
    HOOK_SLOT(TUiServices, linkMode),
    HOOK_SLOT(TUiServices, returnToHome),
    HOOK_SLOT(TUiServices, simulateKey),
    HOOK_SLOT(TUiServices, isSystemView),
    HOOK_SLOT(TUiServices, showFormPage),
    HOOK_SLOT(TUiServices, openIntegerEditor),
    HOOK_SLOT(TUiServices, setClipboardText),
    HOOK_SLOT(TUiServices, systemCommandLine),
    HOOK_SLOT(TUiServices, helpTopicForWord),
    HOOK_SLOT(TUiServices, leaveEditWithoutView),
    HOOK_SLOT(TUiServices, setEntryScratch),
    HOOK_SLOT(TUiServices, evaluateCommandLine),
    HOOK_SLOT(TUiServices, evaluateCommandLineSequence),
    HOOK_SLOT(TUiServices, checkCasCommandLine),
    HOOK_SLOT(TUiServices, pushCommandLineHistory),
    HOOK_SLOT(TUiServices, parseRpnEntry),
    HOOK_SLOT(TUiServices, evaluateToReal),
    HOOK_SLOT(TUiServices, appStateForWrite),
    HOOK_SLOT(TUiServices, appDefaults),
    HOOK_SLOT(TUiServices, markAppChanged),
    HOOK_SLOT(TUiServices, closeHelp),
    HOOK_SLOT(TUiServices, equationTree),
    HOOK_SLOT(TUiServices, equationHeight),
    HOOK_SLOT(TUiServices, drawEquation),
    HOOK_SLOT(TUiServices, showEquation),
    HOOK_SLOT(TUiServices, currentAppName),
};
// Evaluated by the compiler, so an incomplete list stops the build before any calculator is
// started.
static_assert(CoversTable<TUiServices>(kUiSlots), "every slot of TUiServices is listed once");

constexpr TSlot kEvalSlots[] = {
    HOOK_SLOT(TEvalServices, isExamDisabled),
    HOOK_SLOT(TEvalServices, isKeyHeld),
    HOOK_SLOT(TEvalServices, clearEventQueue),
    HOOK_SLOT(TEvalServices, setAbortFlag),
    HOOK_SLOT(TEvalServices, setLastErrorText),
    HOOK_SLOT(TEvalServices, objectToText),
    HOOK_SLOT(TEvalServices, programCount),
    HOOK_SLOT(TEvalServices, programAt),
    HOOK_SLOT(TEvalServices, programByName),
    HOOK_SLOT(TEvalServices, programFunction),
    HOOK_SLOT(TEvalServices, programExport),
    HOOK_SLOT(TEvalServices, programValueSlot),
    HOOK_SLOT(TEvalServices, markProgramModified),
    HOOK_SLOT(TEvalServices, currentApp),
    HOOK_SLOT(TEvalServices, appCount),
    HOOK_SLOT(TEvalServices, appAt),
    HOOK_SLOT(TEvalServices, findApp),
    HOOK_SLOT(TEvalServices, appIsBuiltIn),
    HOOK_SLOT(TEvalServices, appFeature),
    HOOK_SLOT(TEvalServices, appFunction),
    HOOK_SLOT(TEvalServices, appNameHook),
    HOOK_SLOT(TEvalServices, appProgram),
    HOOK_SLOT(TEvalServices, appReservesName),
    HOOK_SLOT(TEvalServices, userVarCount),
    HOOK_SLOT(TEvalServices, userVarName),
    HOOK_SLOT(TEvalServices, userVarSlot),
    HOOK_SLOT(TEvalServices, homeVarSlot),
    HOOK_SLOT(TEvalServices, complexVarSlot),
    HOOK_SLOT(TEvalServices, casName),
    HOOK_SLOT(TEvalServices, runDebugger),
};
static_assert(CoversTable<TEvalServices>(kEvalSlots), "every slot of TEvalServices is listed once");

// The smallest case with a pair to compare: two hooks fill 16 bytes with 8-byte pointers, so the
// offsets have to be 0 and 8, in either order.
constexpr TSlot kExamSlots[] = {
    HOOK_SLOT(TExamHooks, linkPeerName),
    HOOK_SLOT(TExamHooks, clearCasVariables),
};
static_assert(CoversTable<TExamHooks>(kExamSlots), "every slot of TExamHooks is listed once");

// closeHelp is also a member of TUiServices. The two are separate pointers, and filling one leaves
// the other as it was.
constexpr TSlot kViewSlots[] = {
    HOOK_SLOT(TViewHooks, closeHelp),
    HOOK_SLOT(TViewHooks, closeChat),
    HOOK_SLOT(TViewHooks, openChat),
    HOOK_SLOT(TViewHooks, homeListEditing),
};
static_assert(CoversTable<TViewHooks>(kViewSlots), "every slot of TViewHooks is listed once");

// goHome, returnToHome, rpnEntry, showFormPage and isSystemView exist in TUiServices as well, and
// setupWizard in TSystemStartHooks. Each table is read at its own address, so a start has to
// install such a hook in both places.
constexpr TSlot kKeySlots[] = {
    HOOK_SLOT(TSystemKeyHooks, goHome),
    HOOK_SLOT(TSystemKeyHooks, goCas),
    HOOK_SLOT(TSystemKeyHooks, returnToHome),
    HOOK_SLOT(TSystemKeyHooks, showSystemView),
    HOOK_SLOT(TSystemKeyHooks, openViewMenu),
    HOOK_SLOT(TSystemKeyHooks, openMenuMenu),
    HOOK_SLOT(TSystemKeyHooks, openSpecialCharacters),
    HOOK_SLOT(TSystemKeyHooks, setupWizard),
    HOOK_SLOT(TSystemKeyHooks, showTerminal),
    HOOK_SLOT(TSystemKeyHooks, entryContext),
    HOOK_SLOT(TSystemKeyHooks, entryEmpty),
    HOOK_SLOT(TSystemKeyHooks, charBeforeCursor),
    HOOK_SLOT(TSystemKeyHooks, focusIsEquationEditor),
    HOOK_SLOT(TSystemKeyHooks, focusTakesSpaces),
    HOOK_SLOT(TSystemKeyHooks, focusTakesText),
    HOOK_SLOT(TSystemKeyHooks, focusAllowsSpecialCharacters),
    HOOK_SLOT(TSystemKeyHooks, rpnEntry),
    HOOK_SLOT(TSystemKeyHooks, showFormPage),
    HOOK_SLOT(TSystemKeyHooks, isSystemView),
};
static_assert(CoversTable<TSystemKeyHooks>(kKeySlots), "every slot of TSystemKeyHooks is listed once");

constexpr TSlot kStartSlots[] = {
    HOOK_SLOT(TSystemStartHooks, loadCasSettings),
    HOOK_SLOT(TSystemStartHooks, saveCasSettings),
    HOOK_SLOT(TSystemStartHooks, setupWizard),
    HOOK_SLOT(TSystemStartHooks, applyAccent),
};
static_assert(CoversTable<TSystemStartHooks>(kStartSlots), "every slot of TSystemStartHooks is listed once");

constexpr TSlot kCasContextSlots[] = {
    HOOK_SLOT(TCasContextHooks, create),
    HOOK_SLOT(TCasContextHooks, destroy),
    HOOK_SLOT(TCasContextHooks, setRadians),
};
static_assert(CoversTable<TCasContextHooks>(kCasContextSlots), "every slot of TCasContextHooks is listed once");

constexpr TSlot kEntryLineSlots[] = {
    HOOK_SLOT(TEntryLineHooks, text),
    HOOK_SLOT(TEntryLineHooks, setCursor),
    HOOK_SLOT(TEntryLineHooks, takeText),
};
static_assert(CoversTable<TEntryLineHooks>(kEntryLineSlots), "every slot of TEntryLineHooks is listed once");

// With a single hook the pair comparison never runs. The size and alignment tests alone leave 0 as
// the only possible offset.
constexpr TSlot kCasParseSlots[] = {
    HOOK_SLOT(TCasParseHooks, parse),
};
static_assert(CoversTable<TCasParseHooks>(kCasParseSlots), "every slot of TCasParseHooks is listed once");

constexpr TSlot kEventLoopSlots[] = {
    HOOK_SLOT(TEventLoopHooks, linkDataWaiting),
    HOOK_SLOT(TEventLoopHooks, processLinkCommand),
    HOOK_SLOT(TEventLoopHooks, linkConnected),
};
static_assert(CoversTable<TEventLoopHooks>(kEventLoopSlots), "every slot of TEventLoopHooks is listed once");

// The names create and destroy also occur in TCasContextHooks, and text in TEntryLineHooks, which
// is why an exception has to give the table as well as the slot.
constexpr TSlot kEntryTreeSlots[] = {
    HOOK_SLOT(TEntryTreeHooks, create),
    HOOK_SLOT(TEntryTreeHooks, destroy),
    HOOK_SLOT(TEntryTreeHooks, loadFromText),
    HOOK_SLOT(TEntryTreeHooks, saveToText),
    HOOK_SLOT(TEntryTreeHooks, clear),
    HOOK_SLOT(TEntryTreeHooks, text),
    HOOK_SLOT(TEntryTreeHooks, isEmpty),
    HOOK_SLOT(TEntryTreeHooks, setEntryMode),
    HOOK_SLOT(TEntryTreeHooks, layout),
    HOOK_SLOT(TEntryTreeHooks, size),
    HOOK_SLOT(TEntryTreeHooks, setViewSize),
    HOOK_SLOT(TEntryTreeHooks, draw),
    HOOK_SLOT(TEntryTreeHooks, cursorBox),
    HOOK_SLOT(TEntryTreeHooks, cursorOffset),
    HOOK_SLOT(TEntryTreeHooks, setCursorOffset),
    HOOK_SLOT(TEntryTreeHooks, cursorContext),
    HOOK_SLOT(TEntryTreeHooks, keyEvent),
    HOOK_SLOT(TEntryTreeHooks, textEvent),
    HOOK_SLOT(TEntryTreeHooks, mouseEvent),
    HOOK_SLOT(TEntryTreeHooks, selection),
    HOOK_SLOT(TEntryTreeHooks, isSelectionEmpty),
};
static_assert(CoversTable<TEntryTreeHooks>(kEntryTreeSlots), "every slot of TEntryTreeHooks is listed once");

constexpr TSlot kCasHandleSlots[] = {
    HOOK_SLOT(TCasHooks, acquire),
    HOOK_SLOT(TCasHooks, release),
    HOOK_SLOT(TCasHooks, archiveSize),
    HOOK_SLOT(TCasHooks, archiveWrite),
    HOOK_SLOT(TCasHooks, archiveRead),
};
static_assert(CoversTable<TCasHooks>(kCasHandleSlots), "every slot of TCasHooks is listed once");

constexpr TSlot kCasServiceSlots[] = {
    HOOK_SLOT(TCasServices, objectToCas),
    HOOK_SLOT(TCasServices, casToObject),
    HOOK_SLOT(TCasServices, casValueToText),
    HOOK_SLOT(TCasServices, casValueOfName),
    HOOK_SLOT(TCasServices, evaluateNumerically),
};
static_assert(CoversTable<TCasServices>(kCasServiceSlots), "every slot of TCasServices is listed once");

constexpr TSlot kEditorSlots[] = {
    HOOK_SLOT(TEditorHooks, editMatrixObject),
    HOOK_SLOT(TEditorHooks, editListObject),
    HOOK_SLOT(TEditorHooks, editMatrixVariable),
    HOOK_SLOT(TEditorHooks, editListVariable),
};
static_assert(CoversTable<TEditorHooks>(kEditorSlots), "every slot of TEditorHooks is listed once");

// The macro takes a qualified type as it stands, since the name holds no comma. The run-time list
// below calls this table plain TPollHooks, and messages and exceptions go by that shorter name.
constexpr TSlot kPollSlots[] = {
    HOOK_SLOT(getFrom::TPollHooks, pollViewShown),
    HOOK_SLOT(getFrom::TPollHooks, pollTitle),
    HOOK_SLOT(getFrom::TPollHooks, showPoll),
};
static_assert(CoversTable<getFrom::TPollHooks>(kPollSlots), "every slot of TPollHooks is listed once");

constexpr TSlot kCasVariableSlots[] = {
    HOOK_SLOT(varsMenu::TCasVariableHooks, names),
    HOOK_SLOT(varsMenu::TCasVariableHooks, valueText),
    HOOK_SLOT(varsMenu::TCasVariableHooks, type),
    HOOK_SLOT(varsMenu::TCasVariableHooks, size),
    HOOK_SLOT(varsMenu::TCasVariableHooks, store),
    HOOK_SLOT(varsMenu::TCasVariableHooks, purge),
};
// Six hooks make 48 bytes with 8-byte pointers. A seventh member would make the table 56 bytes,
// and this line would fail until the list has it too.
static_assert(CoversTable<varsMenu::TCasVariableHooks>(kCasVariableSlots),
              "every slot of TCasVariableHooks is listed once");

constexpr TSlot kCatalogSlots[] = {
    HOOK_SLOT(MemoryManager::TCatalogHooks, openPrograms),
    HOOK_SLOT(MemoryManager::TCatalogHooks, openNotes),
};
static_assert(CoversTable<MemoryManager::TCatalogHooks>(kCatalogSlots), "every slot of TCatalogHooks is listed once");

// placeCursor has to be listed here even though it may stay empty. Without it the list would stand
// for 48 bytes against the table's 56, with 8-byte pointers, and would not compile.
constexpr TSlot kStreamerSlots[] = {
    HOOK_SLOT(TStreamerHooks, paint),
    HOOK_SLOT(TStreamerHooks, traceModeFallback),
    HOOK_SLOT(TStreamerHooks, experimentFinished),
    HOOK_SLOT(TStreamerHooks, placeCursor),
    HOOK_SLOT(TStreamerHooks, stopBusy),
    HOOK_SLOT(TStreamerHooks, createPlot),
    HOOK_SLOT(TStreamerHooks, destroyPlot),
};
static_assert(CoversTable<TStreamerHooks>(kStreamerSlots), "every slot of TStreamerHooks is listed once");

#undef HOOK_SLOT

// The slots that stay empty in the started calculator, and why.
struct TEmptySlot {
    // Must be spelt exactly as the name in Tables(), without a namespace. Otherwise the exception
    // matches nothing and the empty slot fails the test.
    std::string_view table;
    // Must equal the member name that HOOK_SLOT turned into text.
    std::string_view slot;
    std::string_view reason;
};
// An entry here makes the test pass over the slot altogether, so add one only when the code copes
// with an empty hook, and say how.
constexpr TEmptySlot kEmptyOnPurpose[] = {
    {"TStreamerHooks", "placeCursor",
     "the engine itself puts the cursor on the trigger line in scope mode, else on the last sample"},
};

// One installed table: its name, where its hooks live and its slot list.
struct TTable {
    std::string_view name;
    // Points at the live process-wide table and not at a copy, so a check sees what is installed
    // at the moment it reads. The type is dropped because every table has its own.
    const void *hooks;
    // Only a view of one of the constant arrays above. These last for the whole program, so the
    // view stays valid after Tables() returns.
    std::span<const TSlot> slots;
};

// Both names must agree, compared by their characters. TStreamerHooks with placeCursor gives true,
// while TStreamerHooks with paint gives false.
bool EmptyOnPurpose(std::string_view table, std::string_view slot)
{
    for (const TEmptySlot &empty : kEmptyOnPurpose)
        if (empty.table == table && empty.slot == slot)
            return true;
    return false;
}

// Tells only whether a pointer is installed. The hook is not called, so its signature and
// behaviour play no part.
bool Filled(const void *hooks, const TSlot &slot)
{
    TAnyHook hook = nullptr;
    // Copies the pointer's bytes instead of casting the table to a type it does not have. At
    // offset 16 with 8-byte pointers it takes bytes 16 to 23. This relies on function pointers of
    // all types having the same size and the same form of null.
    std::memcpy(&hook, static_cast<const char *>(hooks) + slot.offset, sizeof hook);
    return hook != nullptr;
}

// The base fixture's SetUp has already made, selected and started a calculator when a test body
// runs, so the tables are read as that start left them.
class HookSlotsTest : public StartedCalculator {
protected:
    // Pairs each installed table with its slot list. The compile-time checks prove a slot list
    // complete but do not look at this one: a new hook table needs its list, its static_assert and
    // a line here, or its hooks go unread at run time.
    std::vector<TTable> Tables() const
    {
        return {
            {"TUiServices", &UiServices(), kUiSlots},
            {"TEvalServices", &EvalServices(), kEvalSlots},
            {"TExamHooks", &ExamHooks(), kExamSlots},
            {"TViewHooks", &ViewHooks(), kViewSlots},
            {"TSystemKeyHooks", &SystemKeyHooks(), kKeySlots},
            {"TSystemStartHooks", &SystemStartHooks(), kStartSlots},
            {"TCasContextHooks", &CasContextHooks(), kCasContextSlots},
            {"TEntryLineHooks", &EntryLineHooks(), kEntryLineSlots},
            {"TCasParseHooks", &CasParseHooks(), kCasParseSlots},
            {"TEventLoopHooks", &EventLoopHooks(), kEventLoopSlots},
            {"TEntryTreeHooks", &EntryTreeHooks(), kEntryTreeSlots},
            {"TCasHooks", &CasHooks(), kCasHandleSlots},
            {"TCasServices", &CasServices(), kCasServiceSlots},
            {"TEditorHooks", &EditorHooks(), kEditorSlots},
            {"TPollHooks", &getFrom::PollHooks(), kPollSlots},
            {"TCasVariableHooks", &varsMenu::CasVariableHooks(), kCasVariableSlots},
            {"TCatalogHooks", &MemoryManager::CatalogHooks(), kCatalogSlots},
            {"TStreamerHooks", &g_streamerHooks, kStreamerSlots},
        };
    }
};

TEST_F(HookSlotsTest, StartedCalculatorFillsEverySlot)
{
    // The tables are process-wide, so the test first makes sure that the current system is the one
    // this fixture started. If it is not, the test ends here, as the results below would say
    // nothing about this start.
    ASSERT_EQ(g_system, m_context->System());
    for (const TTable &table : Tables()) {
        for (const TSlot &slot : table.slots) {
            // Asked before the pointer is read, so an excepted slot can never be reported.
            if (EmptyOnPurpose(table.name, slot.name))
                continue;
            // Goes on after a failure, so one run names every empty slot, in the form
            // TExamHooks::linkPeerName.
            EXPECT_TRUE(Filled(table.hooks, slot)) << table.name << "::" << slot.name << " is empty";
        }
    }
    // The language settings source is a single pointer and no table of hooks, so no slot list
    // covers it and it gets a check of its own.
    EXPECT_NE(LanguageSettingsSource(), nullptr) << "the language settings source is empty";
}

} // namespace
