// Cdialog is the firmware's input form: a 320 x 219 window over the desktop
// showing one page at a time of a chain of static TDialogPage records, each
// with free labels, choose fields, check boxes (optionally radio groups) and
// edit fields. Values are edited in the system's entry line. The form owns
// only the per-page state; the owner's event callback is told about every
// change and may veto, format or redirect it.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>

class Cdialog;
class TStateSerializer;
struct TChooseItem;
struct TMenuDef;

// Field kinds, in the order of focus ties.
enum TDialogKind : std::uint32_t {
    kDialogCheck = 0,
    kDialogChoose = 1,
    kDialogEdit = 2,
};

// Page flags.
namespace dialog_page {
constexpr std::uint32_t kModal = 0x1;         // Cancel/OK menu, entry-line context, On/Esc cancel
constexpr std::uint32_t kStatusRoom = 0x2;    // the title leaves room for the status area
constexpr std::uint32_t kCommitAccepts = 0x4; // committing an edit also accepts the form
constexpr std::uint32_t kNoPrevious = 0x8;    // the previous-page key is refused
} // namespace dialog_page

// Edit-field flags.
namespace dialog_edit {
constexpr std::uint32_t kNumeric = 0x1;
constexpr std::uint32_t kObject = 0x2;
constexpr std::uint32_t kRightAligned = 0x4;
constexpr std::uint32_t kCas = 0x10;
constexpr std::uint32_t kNoColon = 0x20;
constexpr std::uint32_t kOneLine = 0x40;
} // namespace dialog_edit

// Event callback codes.
enum TDialogEventCode : int {
    kDialogInit = 0,
    kDialogLeavePrevious = 1,
    kDialogLeaveNext = 2,
    kDialogChanged = 3,
    kDialogOpened = 4,
    kDialogReset = 5,
    kDialogResetField = 6,
    kDialogFormatValue = 7,
    kDialogCheckValue = 8,
    kDialogKey = 9,
    kDialogPainted = 10,
    kDialogStartEdit = 11,
};

constexpr int kDialogMaxFields = 31;
constexpr int kDialogSlots = 32;

// The label of a field or a free label: callback, then string id, then text.
struct TDialogText {
    const char16_t *(*callback)(const TDialogText *record, Cdialog *form, int index) = nullptr;
    std::uint32_t stringId = 0;
    const char16_t *text = nullptr;
};

struct TDialogLabel {
    std::int32_t x = 0, y = 0, width = 0;
    TDialogText text{};
    std::uint32_t lines = 0;   // 0: one line; n: a wrapped box of n lines that scrolls
    std::uint8_t flags = 0;    // bit 0: centre a one-line label
};

struct TDialogChoose {
    std::int32_t x = 0, y = 0, width = 0;
    std::uint32_t defaultChoice = 0;
    const TChooseItem *list = nullptr;
    std::uint8_t editable = 0;
    std::uint32_t helpId = 0;
    TDialogText label{};
    const char16_t *helpText = nullptr;
};

struct TDialogCheck {
    std::int32_t x = 0, y = 0, width = 0;
    std::uint32_t defaultState = 0;
    std::uint32_t helpId = 0;
    TDialogText label{};
    std::uint8_t radio = 0;    // bit 0 no colon; bit 1 radio member; bits 2-5 members before
    std::uint8_t after = 0;    // low nibble: members after
    const char16_t *helpText = nullptr;
};

struct TDialogEdit {
    std::int32_t x = 0, y = 0, width = 0;
    // The initial text: callback (by field index), string id, inline text.
    const char16_t *(*initialFn)(int index) = nullptr;
    std::uint32_t initialId = 0;
    const char16_t *initialText = nullptr;
    TBcdReal defaultValue{};
    std::uint32_t flags = 0;
    std::uint32_t helpId = 0;
    TDialogText label{};
    const char16_t *helpText = nullptr;
};

struct TDialogPage;
// What an event callback receives with code 7.
struct TDialogFormat {
    const char16_t *text;   // the callback points it at its text
    char16_t *buffer;       // 64 characters the callback may use
    const TBcdReal *value;
    int index;
};

struct TDialogPage {
    using TCloseHook = bool (*)(Cdialog *form, bool accepted);
    using TEventFn = int (*)(Cdialog *form, int code, void *value, int field);
    using TTitleFn = const char16_t *(*)(Cdialog *form, std::uint32_t userData, char16_t *buffer, int room);
    using TLabelHook = bool (*)(Cdialog *form, const TDialogText *text, int kind, int index, int x, int y,
                                int width, bool colon);

    std::uint32_t flags = 0;
    std::uint32_t labelCount = 0;
    const TDialogLabel *labels = nullptr;
    std::uint32_t chooseCount = 0;
    const TDialogChoose *chooses = nullptr;
    std::uint32_t checkCount = 0;
    const TDialogCheck *checks = nullptr;
    std::uint32_t editCount = 0;
    const TDialogEdit *edits = nullptr;
    std::uint32_t initialKind = 0;
    std::uint32_t initialIndex = 0;
    const TDialogPage *previous = nullptr;
    const TDialogPage *next = nullptr;
    TCloseHook closeHook = nullptr;
    TEventFn event = nullptr;
    std::uint32_t userData = 0;
    TTitleFn title = nullptr;
    std::uint32_t helpTopic = kHelpInherit;
    TLabelHook labelHook = nullptr;
    std::uint32_t reserved = 0;
    // The page's own soft menu; null: the form menu.
    const TMenuDef *menu = nullptr;

    std::uint32_t CountOf(std::uint32_t kind) const
    {
        return kind == kDialogCheck ? checkCount : kind == kDialogChoose ? chooseCount : editCount;
    }
};

// The state of one page, kept while the user moves between pages.
struct TDialogPageState {
    std::uint32_t visible[4] = {};   // labels, chooses, checks, edits
    std::uint32_t checkBits = 0;
    char16_t *texts[kDialogSlots] = {};
    TBcdReal values[kDialogSlots] = {};
    std::uint32_t choices[kDialogSlots] = {};
    std::uint16_t editLabelX[kDialogSlots] = {};
    std::uint16_t checkLabelX[kDialogSlots] = {};
    std::uint16_t chooseLabelX[kDialogSlots] = {};
    std::uint16_t labelScroll[kDialogSlots][2] = {};   // maximum, current
    std::uint32_t currentKind = 0;
    std::uint32_t currentIndex = 0;
    TDialogPageState *previous = nullptr;
    TDialogPageState *next = nullptr;
};

// Indexes of the visibility sets.
enum TDialogVisible : int { kVisibleLabels = 0, kVisibleChooses = 1, kVisibleChecks = 2, kVisibleEdits = 3 };

// One edit field bound to a real of the current app's state block.
struct TDialogBinding {
    std::uint32_t wordOffset = 0;
    bool (*validator)(const TBcdReal *value) = nullptr;
    std::uint32_t messageId = 0;
};

class Cdialog : public Cwindow {
public:
    Cdialog(const TDialogPage *page, std::intptr_t userData);
    ~Cdialog() override;

    bool Copy(TTextBuffer &buffer) override;
    int GetHelpTopic() override;
    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    bool OnEscape(Cwindow *window) override;
    void Refresh() override;
    bool StartEditing(const char16_t *firstText) override;

    void SetCurrentField(std::uint32_t kind, std::uint32_t index);
    void SetCheck(int mode);
    void SetChoice(std::uint32_t value);
    void SetFieldText(int index, const char16_t *text);
    const char16_t *GetFieldText(int index) const;
    TBcdReal GetFieldReal(int index) const;
    void SetFieldValue(int index, const TBcdReal &value);
    bool CommitEdit(const TBcdReal &value);
    void SetCurrentText(const char16_t *text);
    void ResetCurrentField();
    void InitPage(int code);
    void InitAllPages(int code);
    void GoToPage(int n);
    // False (the form as it was) when a read block does not check out.
    bool SaveLoadState(TStateSerializer &serializer);
    void ShowFormMenu();
    int GetEntryLineTop();

    // Soft-key actions.
    void PreviousPage();
    void NextPage();
    void Close(bool accepted);
    void ChooseOrToggle();
    void EditAction();
    void OpenDropDown();
    void AcceptEntry();

    static int BindAppData(int code, void *value, int field, int count, const TDialogBinding *bindings,
                           bool keep);

    const TDialogPage *page = nullptr;   // the current page
    TDialogPageState *state = nullptr;   // its state
    TDialogPageState firstState;
    const TDialogPage *firstPage = nullptr;
    bool busy = false;
    std::uint32_t pendingMessage = 0;
    std::uint32_t highlight = 0;
    int drawnLabel = -1;
    TPrefixState typeAhead;
    CChoose2 *dropDown = nullptr;        // the open drop-down, if any
    std::uint64_t dropDownSerial = 0;

    std::intptr_t Owner() const { return classWords[0]; }
    int PageIndex() const;
    int PageCount() const;
    bool IsModal() const { return page && (page->flags & dialog_page::kModal); }
    bool CurrentIsEditable() const;
    bool HasFields() const;
    bool IsVisible(std::uint32_t kind, std::uint32_t index) const;
    // The field box used for focus and taps: x, y, w, h.
    void FieldBox(std::uint32_t kind, std::uint32_t index, int &x, int &y, int &w, int &h) const;
    int SendEvent(int code, void *value, int field);
    bool DropDownOpen() const;
    // One repeat of a held key: 0 stops the repeat.
    int RepeatKey(int code);

private:
    void MoveFocus(int direction);
    void JumpToExtreme(bool largest);
    // True when the choice wrapped around.
    bool StepChoice(int step);
    bool KeyAction(int code, const TEvent *event);
    void DrawLabel(const TDialogText *text, int kind, int index, int x, int y, int width, bool colon);
    void DrawFreeLabel(int index);
    void SyncTextFlag();
    void FreeStates();
    TDialogPageState *extraStates = nullptr;
    int extraCount = 0;
};

// Opens a form on the current desktop; null when memory runs out or the page
// holds more fields of a kind than a page state can keep.
Cdialog *OpenDialog(const TDialogPage *page, std::intptr_t userData);

// An entry-line key hook that refuses view-switching keys with a flash.
bool RefuseViewSwitchKeys(Cwindow *window, TEvent *event, bool before);

// The title of a string id for a view or form: the mark U+25C7 becomes the
// current app's name, cut with an ellipsis to the room the title bar leaves.
// Written into buffer (room units with the terminator) when it changes the text.
const char16_t *FormatViewTitle(Cwindow *window, std::uint32_t stringId, char16_t *buffer, int room);

// The 15-pixel arrow button of a drop-down field that ends at `right`.
void DrawChooseArrow(Cwindow *window, int right, int top, int height);

// The text of a field label or free label (null: none).
const char16_t *DialogTextOf(const TDialogText &text, Cdialog *form, int index);
