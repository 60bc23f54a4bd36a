// The list windows of the Geometry app's Symbolic view (objects) and
// Numeric view (measures): rows of 26 pixels under the title bar, each
// with a check box, a colour swatch and one or two text columns, the
// selected row's detail text in a band at the bottom, and an empty row
// after the last one for a new entry. The base keeps the cursor, the
// scrolling, the keys, the pointer and the editing of a row's text in the
// system's entry line; a subclass says what the rows are and what editing
// them does.
#pragma once

#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>
#include <string>
#include <vector>

struct TAppClass;
struct TAppViewEntry;
struct TMenuDef;

// The texts and marks of one row.
struct TGeoRowTexts {
    std::u16string first;
    std::u16string second;
    std::u16string detail;
    bool checked = false;
    std::uint16_t colour = 0x8000;
};

// What a list view is beyond its rows: where its state is kept, its text
// columns, its title, the toolbox groups its "Cmds" offers (from group
// `firstGroup` on, leaving the last `leftOutGroups` out) and its help.
struct TGeoListDesc {
    geometry::TGeoListViewState geometry::TGeoAppData::*state;
    bool secondColumn;
    int firstColumnShare;   // the first column's share of the width, out of 128
    std::uint32_t titleId;  // string id with the app's mark
    int firstGroup;
    int leftOutGroups;
    int helpTopic;
};

class CGeoView : public Cwindow {
public:
    static constexpr int kRowHeight = 26;
    static constexpr int kTop = 20;
    static constexpr int kTextLeft = 46;

    // Horizontal scrolling of one row's text (views with one text column).
    struct TRowScroll {
        std::int32_t offset = 0;
        std::int32_t largest = 0;
        std::int32_t arrowRow = 0;
    };

    // The subclass brings the state into range once its rows are known.
    CGeoView(Cbitmap *parentNode, int px, int py, int w, int h, const TGeoListDesc &desc);
    ~CGeoView() override;

    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    void Refresh() override;

    // What a list is made of.
    // Deletes row i; false when nothing was deleted.
    virtual bool DeleteRow(int i) = 0;
    virtual int GetRowCount() = 0;
    virtual bool HasFirstColumn() { return true; }
    bool HasSecondColumn() const { return desc.secondColumn; }
    int GetFirstColumnShare() const { return desc.firstColumnShare; }
    virtual void GetRow(int i, TGeoRowTexts &row) = 0;
    // Moves row a to position b, the rows between moving one place towards a.
    virtual bool MoveRow(int a, int b) = 0;
    // mode 0 toggles, 1 sets, other values clear.
    virtual void SetChecked(int i, int mode) = 0;
    virtual void SetColour(int i, std::uint16_t colour) = 0;
    // Commits an edited text of a column (0 first, 1 second): 0, or the
    // message's string id with the error's position in the text.
    virtual int CommitText(int column, const char16_t *text, bool newRow, int row, int *errorAt) = 0;
    virtual std::u16string GetEditText(int i, int column) = 0;
    virtual void AfterEditStart() {}
    virtual void PrepareNewRow() {}
    // The colour field of a row, which the colour grid writes.
    virtual std::uint16_t *GetColourField(int i) = 0;
    std::uint32_t TitleId() const { return desc.titleId; }
    // The third soft key of the list's menu: its label (null: none) and action.
    virtual const char16_t *ThirdKeyLabel() { return nullptr; }
    virtual void ThirdKey() {}
    void GetCommandGroups(int &first, int &leftOut) const
    {
        first = desc.firstGroup;
        leftOut = desc.leftOutGroups;
    }

    // The cursor.
    int SelectedRow() const { return state->row; }
    int FocusPart() const { return state->focusPart; }
    int Scroll() const { return state->scroll; }
    int LastPart() { return HasSecondColumn() ? 3 : 2; }
    // Clamped to the rows and the empty row; scrolled just enough.
    void SelectRow(int r);
    void SetFocusPart(int part);
    // The first column's right end (the text columns' split).
    int FirstColumnEnd() { return kTextLeft + GetFirstColumnShare() * (width - kTextLeft) / 128; }
    int RowsHeight() const { return height - 46; }

    // Editing.
    bool Editing() const { return editing; }
    void EditRow();
    // A new entry on the empty row, or inserted before the selected row.
    void StartNewRow() { StartEntry(GetRowCount()); }
    void StartInsertRow() { StartEntry(SelectedRow()); }
    // Commit of the entry line's text; false while the edit stays open.
    virtual bool CommitEdit();
    virtual void CancelEdit();
    // Steps the row's colour through the palette (+1 or -1).
    void StepPaletteColour(int step);
    void OpenColourGrid();
    // Moves the selected row up or down by one.
    void MoveSelected(int step);
    void ClearAll();
    void PageUp();
    void PageDown();
    // The step of an arrow or page key (they repeat while held); false for
    // other keys.
    bool StepKey(int code);

    const TGeoListDesc &desc;
    geometry::TGeoAppData *appData = nullptr;
    geometry::TGeoListViewState *state = nullptr;
    bool reorderDrag = false;
    bool inserting = false;
    bool newRow = false;
    std::int32_t editedRow = 0;
    TGeoRowTexts editTexts;
    TGeoRowTexts newRowTexts;
    std::vector<TRowScroll> rowScroll;
    std::int32_t dragAxis = 0;
    std::int32_t dragStartY = 0;

protected:
    // Opens the entry line on a text with the editing soft menu; false
    // when there is no entry line.
    bool OpenEntry(const char16_t *text, const TMenuDef *menu);
    bool editing = false;

private:
    void StartEntry(int row);
    void PaintRow(int y, const TGeoRowTexts &row, bool highlighted, int logicalRow);
    void ScrollRowsText(int pointerY, int dx);
};

namespace geometry {

// The list view of the current Geometry app, null when none is open.
CGeoView *CurrentListView();

// The view table's hooks of the two views.
void GeoCreateSymbolicView(const TAppViewEntry *entry);
void GeoCreateNumericView(const TAppViewEntry *entry);
void GeoLeaveListView(const TAppViewEntry *next);

} // namespace geometry

// The Symbolic view (view 0) and the Numeric view (view 2) of the app.
void InstallGeometryListViews(TAppClass &appClass);
