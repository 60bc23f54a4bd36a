// CChoose2 is the firmware's popup for picking one entry of a list or a grid
// of TChooseItem records: toolbox and variables menus, soft-key menus, the
// drop-down lists of forms, palettes, catalogs. It takes the focus while
// open, reports what happens through one selection callback with event
// codes, and by default types a chosen plain entry into the window that had
// the focus; an entry that is a list opens a cascaded sub-box. The variants
// below differ only in placement. Open boxes with NewChooseBox (or the
// opening helpers): when ten popups are open already it gives null.
#pragma once

#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class TStateSerializer;

// Window flags of a choose box.
namespace choose_flag {
constexpr std::uint32_t kOwnsUserData = 0x200;
constexpr std::uint32_t kGrid = 0x1000;
constexpr std::uint32_t kDropDown = 0x2000;
constexpr std::uint32_t kCheckColumn = 0x4000;
constexpr std::uint32_t kTitle = 0x8000;
constexpr std::uint32_t kFullScreen = 0x10000;
constexpr std::uint32_t kCascaded = 0x20000;
constexpr std::uint32_t kScrollBar = 0x40000;
constexpr std::uint32_t kOwnMenu = 0x80000;
constexpr std::uint32_t kPersistent = 0x100000;
constexpr std::uint32_t kCentred = 0x200000;
constexpr std::uint32_t kFromSoftKey = 0x400000;
constexpr std::uint32_t kNoShortcuts = 0x800000;
constexpr std::uint32_t kOnBackground = 0x1000000;
constexpr std::uint32_t kMultiSelect = 0x4000000;
constexpr std::uint32_t kDotMark = 0x8000000;
constexpr std::uint32_t kAlphaLock = 0x10000000;
constexpr std::uint32_t kTapSelectsFirst = 0x20000000;
} // namespace choose_flag

// Event codes of the selection callback.
enum TChooseEvent : int {
    kChooseEventChoose = 1,
    kChooseEventClosing = 2,
    kChooseEventKey = 3,
    kChooseEventLeft = 4,
    kChooseEventRight = 5,
    kChooseEventUp = 6,
    kChooseEventDown = 7,
    kChooseEventPageUp = 8,
    kChooseEventPageDown = 9,
    kChooseEventFirst = 10,
    kChooseEventLast = 11,
    kChooseEventCreated = 14,
    kChooseEventOpened = 15,
    kChooseEventPaint = 17,
    kChooseEventToggleCheck = 18,
};

constexpr int kNoSelection = 0xFFFF;
constexpr int kTitleBarHeight = 20;
constexpr int kFullScreenHeight = 219;
constexpr int kCentredBoxMode = 6;

// Layout and position of a box, rebuilt on every layout.
struct TChooseListState {
    bool moreAbove = false, moreBelow = false;
    int visibleHeight = 0, visibleWidth = 0;
    int scroll = 0;
    int selection = kNoSelection;
    int markedRow = 0;
    int count = 0;
    int titleHeight = 0;
    int contentWidth = 0, contentHeight = 0;
    int innerHeight = 0, innerWidth = 0;
    std::vector<int> rowEnds;
    std::vector<std::uint32_t> checkBits;
};

// Type-to-search state of a list without a box (input forms keep one).
struct TPrefixState {
    char16_t prefix[8] = {};
    std::uint64_t lastTyped = 0;
};

// Icon callback of a title bar: stores an image in the slot and returns its
// x offset (low 16 bits) and width (high 16 bits), or -1 after the last.
using TTitleIconFn = int (*)(const TBitmap **slot, int index, int titleWidth);

class CChoose2 : public Cwindow {
public:
    using TCallback = int (*)(CChoose2 *box, int code, std::intptr_t argument);

    ~CChoose2() override;

    // Each box has its own serial number; a deleted box is no longer live.
    std::uint64_t Serial() const { return m_serial; }
    static bool IsLive(const CChoose2 *box, std::uint64_t serial);

    // False when the box could not open (the popup stack was full).
    bool IsOpen() const { return !m_failed; }

    int SendEvent(int code, std::intptr_t argument);
    Cwindow *CloseWithParents();
    CChoose2 *GetRootChooser();
    Cwindow *GetOwnerWindow() const { return previousFocus; }
    const TChooseItem *GetCurrentItem();
    const char16_t *GetEntryText(int i);
    void SetSelection(int i);
    void SetSelectionAndMark(int i);
    void SetMarkedRow(int i);
    bool ChooseRow(int i);
    void ScrollToSelection();
    void ScrollGridToSelection();
    void Relayout();
    int GetRowHeight(int i) const;
    int GetRowEnd(int i) const;
    bool IsRowChecked(int i) const;
    void CheckRow(int i);
    void UncheckRow(int i);
    bool ToggleRowCheck(int i);
    void SaveLoadState(TStateSerializer &serializer);
    void SetTitleIconCallback(TTitleIconFn callback) { m_titleIcons = callback; }
    // The one-character label of row i in this box's style ("" for none).
    void GetShortcutLabel(int i, char16_t (&out)[2]) const;
    bool HandleShortcutKey(int code);

    // Paints the whole root list or grid (DrawItem with the whole-list flag).
    void PaintRoot(int drawFlags);

    bool Copy(TTextBuffer &buffer) override;
    int GetHelpTopic() override;
    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    bool OnEscape(Cwindow *window) override;
    void Refresh() override;

    const TChooseItem *Items() const { return m_items; }
    const TChooseListState *State() const { return m_state.get(); }
    int Selection() const { return m_state ? m_state->selection : kNoSelection; }
    int MarkedRow() const { return m_state ? m_state->markedRow : 0; }
    int Scroll() const { return m_state ? m_state->scroll : 0; }
    int Count() const { return m_state ? m_state->count : 0; }
    int Depth() const { return m_depth; }
    int SoftKey() const { return m_softKey; }
    int GridColumns() const { return m_gridColumns; }
    int GridRows() const { return m_gridRows; }
    int LastEvent() const { return m_lastEvent; }
    void *UserData() const { return ownedBuffer; }
    const char16_t *TypedPrefix() const { return m_prefix.prefix; }
    int RequestedX() const { return m_requestedX; }
    int RequestedY() const { return m_requestedY; }
    // The user data of the depth-0 box (sub-boxes carry it in their copy).
    void *RootUserData();

protected:
    // What a variant's constructor asks of the common opening.
    struct TPlan {
        std::uint32_t flags = 0;
        bool popup = true;
        bool grid = false;
        bool fullScreen = false;
        bool gridDropDown = false;
        bool centred = false;
        bool centredGrid = false;
        int x = 0, y = 0, anchor = 0;
        int minWidth = 0;
        int selection = 0;
    };

    CChoose2(Cwindow *parentWindow, const TChooseItem *items, TCallback callback, void *userData,
             int px, int py, int w, int h);
    void Build(const TPlan &plan);

    int m_softKey = -1;
    int m_depth = 0;

private:
    friend class CChoose2Submenu;
    friend class CChoose2GridSubmenu;

    bool Open(bool popup);
    void Init(int selection);
    void Measure();
    void Place(int anchor, int &px, int &py, int &w, int &h);
    void DistributeColumns(int w);
    int RowAt(int px, int py) const;
    int DefaultHandler(int code, std::intptr_t argument);
    int ListHandler(int code, std::intptr_t argument);
    int GridHandler(int code, std::intptr_t argument);
    void ChooseEntry(bool grid);
    void OpenSubBox(const TChooseItem *entry, int row);
    void StepSelectable(int direction);
    void TypeToSearch(const char16_t *text);
    void PaintFrame();
    void PaintTab();
    // The frame, then the item area pushed as the geometry; false, with
    // nothing pushed, when no room is left. itemsWidth leaves out the bar.
    bool PushItemArea(int &itemsWidth, int &areaHeight);
    // The draw flags every item gets: the size, the focus, no shortcut labels.
    int ItemDrawFlags(int drawFlags) const;
    // Fills the area below bottom, draws the scroll bar and pops the area.
    void PopItemArea(int bottom, int itemsWidth, int areaHeight);
    void PaintList(int drawFlags);
    void PaintGrid(int drawFlags);
    bool OnPopupTap(TEvent *event);
    void CloseCascadeTo(Cwindow *tapped);
    bool OnDrag(TEvent *event);
    std::uint16_t RowColour() const;
    int AreaTop() const;

    TCallback m_callback = nullptr;
    int m_top = 1, m_right = 2, m_left = 1, m_bottom = 2;
    int m_requestedX = 0, m_requestedY = 0;
    int m_cellWidth = 0, m_cellHeight = 0;
    int m_gridRows = 0, m_gridColumns = 0;
    std::vector<int> m_columnWidths;
    bool m_hasSubLists = false;
    int m_lastEvent = kChooseEventCreated;
    const TChooseItem *m_items = nullptr;
    TKeyboardModifiers m_savedModifiers;
    TPrefixState m_prefix;
    std::unique_ptr<TChooseListState> m_state;
    TTitleIconFn m_titleIcons = nullptr;
    bool m_failed = false;
    std::uint64_t m_serial = 0;
};

// Tells a caller whether the box it works on was deleted meanwhile (by a
// callback, a choice or a key).
struct TAliveGuard {
    explicit TAliveGuard(const CChoose2 *b) : box(b), serial(b->Serial()) {}
    bool Dead() const { return !CChoose2::IsLive(box, serial); }
    const CChoose2 *box;
    std::uint64_t serial;
};

class CChoose2Centered : public CChoose2 {
public:
    CChoose2Centered(Cwindow *parentWindow, const TChooseItem *items, TCallback callback,
                     int selection, void *userData, std::uint32_t flags);
};

class CChoose2Auto : public CChoose2 {
public:
    CChoose2Auto(Cwindow *parentWindow, const TChooseItem *items, TCallback callback, int px,
                 int py, void *userData, std::uint32_t flags);
};

class CChoose2DropDown : public CChoose2 {
public:
    CChoose2DropDown(Cwindow *parentWindow, const TChooseItem *items, TCallback callback, int px,
                     int py, int minWidth, int selection, void *userData, std::uint32_t flags);
};

class CChoose2Grid : public CChoose2 {
public:
    CChoose2Grid(Cwindow *parentWindow, const TChooseItem *items, TCallback callback,
                 int selection, void *userData, std::uint32_t flags);
};

class CChoose2GridDropdown : public CChoose2 {
public:
    CChoose2GridDropdown(Cwindow *parentWindow, const TChooseItem *items, TCallback callback,
                         int px, int py, int w, int selection, void *userData, std::uint32_t flags);
};

class CChoose2Fullscreen : public CChoose2 {
public:
    CChoose2Fullscreen(Cwindow *parentWindow, const TChooseItem *items, TCallback callback,
                       int selection, void *userData, std::uint32_t flags);
};

class CChoose2FullscreenGrid : public CChoose2 {
public:
    CChoose2FullscreenGrid(Cwindow *parentWindow, const TChooseItem *items, TCallback callback,
                           int selection, void *userData, std::uint32_t flags);
};

class CChoose2MenuSelection : public CChoose2 {
public:
    CChoose2MenuSelection(Cwindow *parentWindow, const TChooseItem *items, TCallback callback,
                          int softKey, int selection, void *userData, std::uint32_t flags);
};

class CChoose2Submenu : public CChoose2 {
public:
    CChoose2Submenu(Cwindow *parentWindow, const TChooseItem *items, TCallback callback,
                    int depth, int px, int py, int anchor, void *userData, std::uint32_t flags);
};

class CChoose2GridSubmenu : public CChoose2 {
public:
    CChoose2GridSubmenu(Cwindow *parentWindow, const TChooseItem *items, TCallback callback,
                        int depth, int px, int py, void *userData, std::uint32_t flags);
};

// Builds a box; null (with the refusal feedback) when it could not open.
template <class TBox, class... TArgs>
TBox *NewChooseBox(TArgs &&...args)
{
    TBox *box = new (std::nothrow) TBox(std::forward<TArgs>(args)...);
    if (box && !box->IsOpen()) {
        delete box;
        box = nullptr;
    }
    if (!box)
        FlashForbidden();
    return box;
}

// Mode 6: a centred box; any other mode: the soft key the box opens from.
CChoose2 *OpenChooseBox(const TChooseItem *items, int mode, CChoose2::TCallback callback,
                        int selection, void *userData, std::uint32_t flags);
CChoose2 *OpenGridDropdown(const TChooseItem *items, int px, int py,
                           CChoose2::TCallback callback, int selection);

// Type-to-search over a list without a box; the found index, or start.
int FindItemByPrefix(const TChooseItem *list, int start, TPrefixState &state,
                     const char16_t *text);
// True when text starts with prefix, A-Z without case; an empty prefix matches.
bool MatchPrefixNoCase(const char16_t *text, const char16_t *prefix);
