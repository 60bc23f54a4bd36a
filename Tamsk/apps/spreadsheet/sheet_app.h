// The Spreadsheet app as the system sees it: its class (the Numeric
// variables ColWidth, RowHeight, Row, Col and Cell, the function group, the
// state file's chunk hooks, the release of a sheet with the state), the
// sheet of each app instance, and the hooks through which evaluation finds
// references and the clipboard prints lists of cells.
#pragma once

#include "Tamsk/apps/spreadsheet/sheet_data.h"

class CApp;
struct TAppHandle;
struct TBuiltinDesc;

namespace spreadsheet {

// The app behind a handle when it is a Spreadsheet app, else null.
CApp *SpreadsheetApp(TAppHandle *handle);
// The current app of the current system when it is a Spreadsheet app.
CApp *CurrentSpreadsheetApp();
// The sheet of an instance, made once its state is valid; null for an
// app that is no spreadsheet or when memory runs out.
TSheetAppData *SheetOf(CApp *app);
// The current Spreadsheet app's sheet, or null.
TSheetAppData *CurrentSheet();
// The sheet of the instance whose state block this is, or null.
TSheetAppData *SheetOfState(const void *state);
// The app's state has changed (it is saved on the next save).
void MarkChanged(CApp *app);
// Replaces the instance's sheet by the one restored from chunks for its
// state block (RestoreChunk); false, with the sheet as it was, when there
// is none.
bool AdoptRestoredSheet(CApp *app);

// The app's name hook: the length of the reference or name that begins
// text (0: none), with a new descriptor for it when out is given (freed
// with FreeDescriptor).
int NameHook(const char16_t *text, const TBuiltinDesc **out, TAppHandle *app);

} // namespace spreadsheet

// Installs the app's class and the evaluation, clipboard hooks. Called once
// by InstallFirmwareHooks; calling it again does no harm.
void InstallSpreadsheetApp();
