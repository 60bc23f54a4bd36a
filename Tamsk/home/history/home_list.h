// CHomeList is the window of every Home history: the scrolling list of
// inputs and results above the entry line (a view), or the "Get from Home"
// pop-up from which another window pastes an entry's text. It keeps no
// entries: it reads them through its virtual operations from the store of
// its kind (CHomeAlg, CHomeRPN) and keeps only their layout in a row cache.
// Scroll offsets are in pixels from the bottom: 0 shows the newest entry at
// the bottom of the history area.
#pragma once

#include "Tamsk/home/history/home_rows.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>

class CEqw5Tree;

namespace HomeScreen {

// Kinds of the pop-up.
enum THistoryPopupKind : int {
    HistoryPopupHome = 0,
    HistoryPopupCas = 1,
};

// Kinds of Home, each with the last text evaluated in it.
enum THomeKind : int {
    HomeKindAlgebraic = 0,
    HomeKindCas = 1,
    HomeKindRpn = 2,
};

inline constexpr int HomeTitleHeight = 20;
inline constexpr int GroupGap = 3;
inline constexpr int PopupX = 10, PopupY = 10, PopupWidth = 300, PopupHeight = 199;

// UI strings.
inline constexpr std::uint32_t StringGetFromHome = 1753;
inline constexpr std::uint32_t StringGetFromCas = 1754;

class CHomeList : public Cwindow, public CHomeRowSource {
public:
    // A view over parent.
    CHomeList(Cbitmap *parent, int px, int py, int w, int h);
    // A pop-up of a kind over the current desktop.
    explicit CHomeList(THistoryPopupKind kind);
    ~CHomeList() override;

    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    bool OnEscape(Cwindow *window) override;
    void Refresh() override;

    // The operations of a kind of history.
    virtual bool ShowsLevelNumbers() const { return false; }
    // A new text (std::malloc) of entry i in a THomeTextMode; null: none.
    virtual char16_t *GetEntry(int, int) { return nullptr; }
    virtual std::uint32_t *GetEntryFlags(int) { return nullptr; }
    virtual bool DeleteEntry(int) { return false; }
    virtual int GetEntryCount() const { return 0; }
    virtual bool OnEntryKey(int, int) { return false; }
    virtual bool Evaluate(const char16_t *, int *, bool, bool) { return false; }
    virtual const TMenuDef *GetIdleMenu() { return nullptr; }
    virtual const TMenuDef *GetSelectionMenu() { return nullptr; }
    virtual void AttachEntryLine(const TEvent *) {}

    int RowEntryCount() const override { return GetEntryCount(); }
    const std::uint32_t *RowEntryFlags(int i) const override;
    void MeasureRow(int i, THomeRow &row) override;

    // i from -1 (a pop-up refuses it) to count - 1; false when out of range.
    bool SetSelection(int i, int keep);
    void UpdateMenu(bool push);
    void FocusEntryLine();
    bool RemoveEntry(int i);
    void EnsureVisible(int i);
    void ScrollRowIntoView(int i);
    // The entry under a point of the window, -1: none.
    int RowAt(int px, int py);
    // 15 while the row moved, 0 at its end or when it fits.
    int ScrollRowHorizontally(int i, int d);
    // Evaluation as from the entry line or, with fromHistory, Enter in the
    // list. What runs may show another view, which deletes this window: the
    // caller uses nothing of it afterwards.
    bool EvaluateFromHome(bool fromHistory);
    void CopyEntryToEntryLine();
    // n entries were added to the store by one of this window's operations.
    void EntriesAdded(int n) { rows.ShiftRows(n); }
    // Closes a pop-up (deleting it); pastes the selection first with paste.
    void ClosePopup(bool paste);

    int Selection() const { return selection; }
    int ScrollOffset() const { return scroll; }
    bool IsPopup() const { return popup; }
    int AreaWidth() const { return popup ? width - 4 : width; }
    int AreaHeight() const { return popup ? height - 24 : height - HomeTitleHeight; }
    // The last text evaluated in this kind of Home (index of lastHomeText).
    virtual int HomeKind() const { return HomeKindAlgebraic; }

    Cwindow *focusBefore = nullptr;
    int newestVisible = -1, oldestVisible = -1;
    bool newestCut = false, oldestCut = false;
    int scroll = 0;
    int contentAbove = 0;
    int confirmedSelection = -1;
    int selection = -1;
    bool popup = false;
    THistoryPopupKind popupKind = HistoryPopupHome;
    CHomeRowCache rows;
    int dragAxis = 0;

protected:
    bool HandleNavigationKey(int code);
    int EntryOrNewest() const { return selection >= 0 ? selection : 0; }

private:
    int AreaX() const { return popup ? 1 : 0; }
    int AreaY() const { return popup ? 21 : HomeTitleHeight; }
    int RowWidthLimit() const { return AreaWidth() - (ShowsLevelNumbers() ? LevelNumberWidth : 0); }
    // Lays out every group up to the one holding entry i.
    void LayoutThrough(int i);
    // Distance from the bottom of the content to the bottom of row i.
    int RowBottom(int i);
    void PaintRows();
    // The laid-out tree of a row with textbook display, else null.
    static CEqw5Tree *RowTree(const THomeRow &row);
    void PaintArrows(int rowY, int rowHeight, int offset, int rowWidth);
};

// The window that the system holds as its current Home window, or null.
CHomeList *CurrentHomeList();
// The row cache of the Home view that shows a kind of Home now, or null.
CHomeRowCache *ShownHomeRows(THomeKind kind);

} // namespace HomeScreen
