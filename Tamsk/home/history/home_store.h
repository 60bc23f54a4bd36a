// The two Home stores of the system object as the Home windows see them:
// the Home history (algebraic) and the RPN stack, each up to 128 entries,
// index 0 the newest, every entry an object and its flag word. Reading,
// deleting and the texts of entries, the serial counters kept beside each
// store, and the algebraic evaluation that appends an input and its result.
#pragma once

#include "Tamsk/home/history/home_rows.h"

#include <cstdint>

class CSystem;
struct TVexaObj;

enum THomeStoreKind : int {
    HomeStoreAlgebraic = 0,
    HomeStoreRpn = 1,
};

// Texts of GetEntry: the display text (number format of the settings and
// the entry's own override), the standard text for pasting, and the display
// text with the settings' format alone.
enum THomeTextMode : int {
    HomeTextDisplay = 0,
    HomeTextStandard = 1,
    HomeTextPlain = 2,
};

// UI strings.
inline constexpr std::uint32_t StringBadArgumentCount = 698;

int HomeEntryCount(const CSystem &system, THomeStoreKind kind);
// Null when i is out of range.
TVexaObj *HomeEntryObject(CSystem &system, THomeStoreKind kind, int i);
std::uint32_t *HomeEntryFlags(CSystem &system, THomeStoreKind kind, int i);
// Drops the entry's reference and closes the gap; false when out of range.
bool DeleteHomeEntry(CSystem &system, THomeStoreKind kind, int i);
// Replaces entry i's object (the store takes a reference); false when out of range.
bool ReplaceHomeEntry(CSystem &system, THomeStoreKind kind, int i, TVexaObj *obj);
// A new text (std::malloc) of entry i, null when out of range.
char16_t *HomeEntryText(CSystem &system, THomeStoreKind kind, int i, THomeTextMode mode);

// The store's serial counter, set from its newest serial when it is -1
// (it stays -1 while the store is empty); answers the counter.
std::int32_t &HomeSerial(CSystem &system, THomeStoreKind kind);
void InitHomeSerial(CSystem &system, THomeStoreKind kind);

// Parses and evaluates an algebraic text as Home does: what runs may talk
// to the user and show other views. Unless noInput, the parsed object is
// appended as an input; the result becomes Ans and is appended in the same
// group (an error result too). The rows that shownRows finds, when given,
// follow each entry appended. False after a syntax error, which is shown,
// with *errorPosition at it; nothing is appended then.
bool EvaluateHomeText(CSystem &system, const char16_t *text, int *errorPosition, bool noInput,
                      THomeRowsLookup shownRows = nullptr);

// Shows the message of an error object (UI string 653 + code).
void ShowErrorObjectMessage(const TVexaObj *error);
// Shows "Error: Bad argument count".
void ShowBadArgumentCount();
