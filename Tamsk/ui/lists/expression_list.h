// CEQList is the window of the apps' Symbolic views: a scrolling list of
// numbered rows, each of one or more lines of cells (labels, expressions,
// check boxes, choices), described by a static TEQListDesc whose callbacks
// read and write the owner's data. The list keeps only layout, the current
// cell and the scroll; expressions are edited in the system's entry line and
// drawn as text or, with textbook display, as laid-out equations.
#pragma once

#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>

class CEQList;
class CChoose2;
struct TChooseItem;
struct TMenuKey;
struct TVexaObj;

enum TEQCellKind : std::uint8_t {
    kCellLabel = 0,
    kCellExpression = 1,
    kCellCheck = 2,
    kCellChoice = 3,
};

struct TEQListCell {
    std::uint8_t kind = kCellLabel;
    std::uint8_t selectable = 0;
    std::uint8_t widthShare = 0;
    std::uint8_t order = 0;
    std::uint32_t textId = 0;
    const char16_t *(*text)(int row, int cell) = nullptr;
    // Soft keys 3 and 4 of the list's menu (0, 1) and keys 1 and 2 of the
    // editing menu (2, 3); null entries keep the defaults.
    const TMenuKey *const *extraKeys = nullptr;
    // Check boxes.
    bool (*checkState)(int row, int cell) = nullptr;
    // Expressions: mode 1 the text to edit, mode 0 the text to show.
    const char16_t *(*getText)(int row, int cell, int mode) = nullptr;
    // Stores an object (taking it) or refuses.
    bool (*setObject)(int row, int cell, TVexaObj *object) = nullptr;
    void (*clear)(int row, int cell) = nullptr;
    // Choices.
    const char16_t *(*getTextInto)(int row, int cell, char16_t *buffer, int room) = nullptr;
    void (*setChoice)(int row, int cell, std::uint32_t value) = nullptr;
    int (*getChoice)(int row, int cell) = nullptr;
    void (*reset)(int row, int cell) = nullptr;
    const TChooseItem *choices = nullptr;
    const TChooseItem *(*choicesFn)(int row, int cell) = nullptr;
    std::uint16_t (*rowColour)(int row, int unused) = nullptr;
};

struct TEQListDesc {
    std::uint32_t title = 0;
    const char16_t *(*titleFn)(CEQList *list, std::uint32_t title, char16_t *buffer, int room) = nullptr;
    std::uint32_t helpTopic = kHelpInherit;
    std::int8_t rows = 0;
    std::int8_t cellsPerLine = 0;
    std::int8_t linesPerRow = 0;
    std::uint8_t spare = 0;
    void (*toggleCheck)(int row, int cell) = nullptr;
    bool (*mayCheck)(int row, int cell) = nullptr;
    void (*show)(int row, int cell) = nullptr;
    void (*evaluate)(int row, int cell) = nullptr;
    bool (*finish)(CEQList *list, bool accept) = nullptr;
    // linesPerRow x cellsPerLine cells, line by line; null: no cell.
    const TEQListCell *const *cells = nullptr;

    // The list over the current desktop (null when memory runs out or the
    // counts do not fit: at most 256 cells in a row).
    CEQList *CreateList(bool takeFocus) const;
};

// What a view keeps of its list across view switches.
struct TEQListViewState {
    std::uint32_t view[2] = {};
    std::int32_t row = 0, cell = 0, scroll = 0;
    std::int32_t cursor = 0;
    std::int32_t textUnits = 0;   // text length + 1
    bool editing = false;
    char16_t *text = nullptr;     // std::malloc; the owner frees it
};

class CEQList : public Cwindow {
public:
    static constexpr std::int32_t kNoLine = 0x7FFFFFFF;

    CEQList(const TLayout &layout, const TEQListDesc *description, bool takeFocus);
    ~CEQList() override;

    bool Copy(TTextBuffer &buffer) override;
    int GetHelpTopic() override;
    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    bool OnEscape(Cwindow *window) override;
    void Refresh() override;
    bool StartEditing(const char16_t *firstText) override;

    void Relayout();
    void ScrollToCurrent();
    void UpdateSoftKeys();
    void Move(int row, int cell, int direction);
    void EditCurrent();
    void ToggleCheck();
    void ShowCurrent();
    void EvaluateCurrent();
    void SaveViewState(TEQListViewState &record);
    void RestoreViewState(const TEQListViewState &record);
    // Row x 256 + cell, or -1.
    int CellAt(int px, int py) const;
    std::uint16_t GetRowColour(CChoose2 *box);
    static void SetRowColour(std::uint32_t value, Cwindow *window);

    // Editing: commit and cancel of the entry-line edit.
    void CommitEdit();
    void EndEdit();
    void ClearAll();
    bool Finish(bool accept);

    const TEQListCell *CellOf(int cell) const;
    bool Eligible(int row, int cell) const;
    int Lines() const { return description->rows * description->linesPerRow; }
    int CellCount() const { return description->linesPerRow * description->cellsPerLine; }
    // The label text of a cell in a row (the mark replaced by the row digit).
    void LabelText(int row, int cell, char16_t *out, int limit) const;

    const TEQListDesc *description = nullptr;
    std::int32_t row = 0, cell = 0;
    std::int32_t scroll = 0;
    std::int32_t boxX = -1, boxY = -1, boxW = -1, boxH = -1;
    std::int32_t firstVisible = 0, lastVisible = kNoLine;
    bool firstCut = false, lastCut = false;
    bool scrollBar = false;
    std::int32_t contentHeight = 0;
    std::int32_t savedHeight = 0;
    std::uint16_t *lineHeights = nullptr;
    std::uint8_t *enabled = nullptr;
    struct TGeometry {
        std::uint16_t x, width;
    } *geometry = nullptr;
    std::int32_t paintedRow = 0, paintedCell = 0;

private:
    int LineTop(int line) const;
    int CellIndexInList(int r, int c) const { return r * CellCount() + c; }
    void StepChoice(int step, const TEvent *event);
    bool ModifierKey(int code, const TEvent *event);
    int MaxScroll() const;
    TMenuDef m_menu{};
    TMenuDef m_editMenu{};
    bool m_menuPushed = false;
};

// The list the soft keys act on: the focused list, or the owner of the
// focused entry line.
CEQList *FocusedList();

// Whether a description fits the list: counts above 0, at most 256 cells in a row.
bool EQListDescriptionFits(const TEQListDesc &description);
