// spreadsheet::CSpreadsheet is the Spreadsheet app's Numeric view: the grid
// of the current sheet with its title bar, column and row headers, cells,
// cursor, selection and, while the entry line is hidden, a status line. It
// keeps no sheet state: cursor, selection, scroll position and formats live
// in the sheet, so leaving and re-entering shows the same place. The keys,
// soft keys, entry-line edits, copy and paste are its commands.
#pragma once

#include "Tamsk/ui/windows/window.h"

#include <chrono>
#include <cstdint>
#include <string>

class CApp;
class CTitle;
struct TAppViewEntry;
struct TSheetAppData;

struct TSheetCell;
struct TVexaObj;

namespace spreadsheet {

class TSheetGrid;

// The format a cell is shown in: the sheet's, then its row's, its
// column's and its own, each over the one before.
TSheetCell EffectiveFormat(TSheetAppData &sheet, int row, int column);
// A cell's value as the grid prints it in that format: a real within
// width (pixels in font), anything else whole.
std::u16string CellValueText(const TVexaObj *value, const TSheetCell &format, int width, int font);

class CSpreadsheet : public Cwindow {
public:
    CSpreadsheet();
    ~CSpreadsheet() override;
    CSpreadsheet(const CSpreadsheet &) = delete;
    CSpreadsheet &operator=(const CSpreadsheet &) = delete;

    bool Copy(TTextBuffer &buffer) override;
    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    // choice is a TSheetChoice.
    bool InsertChoice(const void *choice) override;

    // The sheet shown (that of the current Spreadsheet app), marked changed.
    TSheetAppData *Sheet();
    // The grid bottom: above the status line while the entry line is hidden.
    int GridBottom() const;
    bool StatusLineShown() const;

    // Commands of the keys and soft keys.
    void StartEdit(const char16_t *text, bool fromEdit);
    void EditCursorCell();
    void Commit();
    void CancelEdit();
    void NameFromLine();
    void ToggleSelection();
    void ToggleGoDown();
    void CopySelection();
    bool PasteBlock(int choice);
    void ShowValue();
    void AskReset();
    bool Editing() const;
    void Moved();

    bool casEntry = false;
    bool dragSelect = false;
    int autoScrollTimer = -1;
    int lastPointerX = 0, lastPointerY = 0;
    int resizeAxis = 0;            // 0 none, 1 row height, 2 column width
    int resizeStartSize = 0;
    std::uint64_t lastTapTime = 0;
    bool tapSeen = false;
    int pressX = 0, pressY = 0;
    bool editFromEdit = false;
    CTitle *title = nullptr;
    const CApp *owner = nullptr;   // the app whose sheet is shown

    // Set by an entry for the repaint that shows it, which evaluates the
    // sheet within what is left of the entry's time limit.
    bool repaintOfEntry = false;
    std::chrono::steady_clock::time_point entryDeadline{};

private:
    void Tap(int x, int y);
    void ResizeLines(int dx, int dy);
    void DragSelectAt(int x, int y);
    void FitSize(int row, int column);
    void StopAutoScroll();
    static int AutoScrollTick(int id, void *user);
};

// What InsertChoice takes: a paste of the clipboard's block (choice 0-4,
// with the clipboard holding a block) or a text typed as a commit.
struct TSheetChoice {
    int choice;
    const char16_t *text;
};

// The view on the current screen, or null.
CSpreadsheet *CurrentGridView();
// The Numeric view's hooks: create the view, and close the focused window
// (the one under the entry line while it edits).
void EnterGridView(const TAppViewEntry *entry);
void LeaveGridView(const TAppViewEntry *next);
// Closes the view when it shows the app's sheet (the app's state goes).
void CloseGridViewOf(const CApp *app);

} // namespace spreadsheet

struct TAppClass;
struct TClipboardRecord;

namespace spreadsheet {

// Gives the app's class its views with the Numeric view's hooks.
void InstallGridView(TAppClass &appClass);

// The Numeric view's state record: an unfinished entry-line edit (its text
// and cursor) kept while another view shows, typed back when it returns.
void GridViewGetState(const TAppViewEntry *entry, std::uint32_t *length, void **data);
void GridViewSetState(const TAppViewEntry *entry, std::uint32_t length, const void *data);
// The clipboard popup's paste into a grid view: a block of cells on the
// clipboard goes to the view's paste choice; false for any other window or
// record.
bool AcceptClipboardBlock(Cwindow *window, const TClipboardRecord &record);
// Installs the two above for the view entry.
void InstallGridViewHooks(TAppViewEntry &entry);

} // namespace spreadsheet
