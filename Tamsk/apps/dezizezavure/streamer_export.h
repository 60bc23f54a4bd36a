// The data streamer's export into a statistics app: the target app (an app
// of number 2, columns D1..D0, or 3, columns C1..C0, found by name), the
// column names, the export of the marked range as whole lists, the event
// rows appended one by one, and the stored settings applied to the engine
// when a view opens. Every store goes through the language as call objects
// built here (an identifier made from the target's name, never text that
// is parsed), so a name cannot run anything.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>
#include <string>

class CApp;
struct TStreamerApp;

// UI strings of the export.
inline constexpr std::uint32_t kStringExportError = 652;        // "Error:"
inline constexpr std::uint32_t kStringDuplicateColumns = 1685;  // "Duplicate columns selected!"
inline constexpr std::uint32_t kStringUnequalColumns = 1686;    // "Data column length not equal. Overwrite data?"

// The statistics apps of the system's app list (number 2 or 3), in order.
int StreamerStatisticsAppCount();
CApp *StreamerStatisticsApp(int position);

// The target app of the streamer app self: the app its state names when
// that is a statistics app; otherwise the name goes back to "Statistics
// 2Var" first. Null when there is none.
CApp *StreamerTargetApp(CApp *self);
// Its position among the statistics apps; -1 when there is none.
int StreamerTargetIndex(CApp *self);
// "C1".."C0", or "D1".."D0" when the target is Statistics 1Var.
std::u16string StreamerColumnText(CApp *self, int index);
// The assignment target of a column, as text ("Statistics_2Var.C1").
std::u16string StreamerColumnTarget(CApp *self, int index);

enum class TStreamerExport { Done, Duplicate, Failed, NoTarget };

// The OK of "Export to Statistics": the time column and the active
// channels' columns receive the export points as lists. The messages are
// shown here; the caller closes the list (and switches apps) on Done.
TStreamerExport StreamerExportRange(CApp *self, TStreamerApp &engine);

// The next auto number: the time column's length + 1.
TBcdReal StreamerNextEntry(CApp *self);
// Appends one row: entry e to the time or entry column, each channel with a
// trace its live value; false when a store failed (then "Error:" shows).
bool StreamerAppendRow(CApp *self, TStreamerApp &engine, const TBcdReal &entry);
// The review menu's Add: the row of the cursor's time.
bool StreamerAddCursorPoint(CApp *self, TStreamerApp &engine);

enum class TStreamerEventCheck { Accept, Duplicate, AskOverwrite };
// The OK of the plain capture list (distinct columns) and of the event list
// (also equal lengths of the exported columns).
bool StreamerCheckColumns(CApp *self);
TStreamerEventCheck StreamerCheckEventExport(CApp *self);
// The yes answer of the length question: every exported column is emptied,
// then key 5 is posted (the list handles it when the queue runs next).
void StreamerClearEventColumns(CApp *self);

// The Numeric view's Stats key: starts the target app.
bool StreamerShowTargetApp(CApp *self);

// Applies the stored state to the engine when a view opens.
void StreamerApplyState(CApp *self, TStreamerApp &engine);
