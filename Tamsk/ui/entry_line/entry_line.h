// CCommandLine is the calculator's entry line: the growing one-line editor
// above the soft keys in which the user types expressions, and which forms,
// numeric views and editors borrow for their values (EditInCommandLine,
// CloseCommandLineEdit). It adds to Cwindow the size modes, "Ans" before a
// leading operator, a text selection with its soft menu, a state slot and a
// context stack. Its content is an equation-writer tree when the tree layer
// is installed (entry_line_tree.h); otherwise it keeps a plain text buffer.
#pragma once

#include "Tamsk/ui/windows/window.h"

#include <cstdint>

class CCommandLine;
class TStateSerializer;
struct TEntryTree;
struct TMenuDef;

// Window flags of the entry line (besides those of Cbitmap and Cwindow).
constexpr std::uint32_t kEntryFramed = 0x2000;        // a one-pixel frame, content inset 2
constexpr std::uint32_t kEntryCursorShown = 0x4000;   // the text cursor is shown
constexpr std::uint32_t kEntrySmall = 0x8000;
constexpr std::uint32_t kEntryLarge = 0x10000;
constexpr std::uint32_t kEntryTopRule = 0x20000;      // a rule along the top edge
constexpr std::uint32_t kEntryStaysShown = 0x80000;   // stays visible when a borrowed edit ends

// Size modes of SetSizeMode.
constexpr int kEntrySizeSmall = 3;
constexpr int kEntrySizeLarge = 4;

using TEntryChangeHook = void (*)(CCommandLine *line);
// Called after every layout with the content size.
using TEntrySizeCallback = void (*)(CCommandLine *line, int width, int height);

// What SaveState keeps and RestoreState puts back. A used record owns its
// text (and tree): SaveState stores a copy of the content, PushState moves
// the content itself into the state slot; RestoreState hands it back and
// clears the record, DropCommandLineState frees it.
struct TCommandLineState {
    std::uint32_t flags = 0;
    Cwindow::TFocusHook focusHook = nullptr;
    Cwindow::TCopyHook copyHook = nullptr;
    int helpTopic = -1;
    Cwindow::THelpFn helpFn = nullptr;
    Cwindow::TPaintHook paintHook = nullptr;
    Cwindow::TEventHook pointerHook = nullptr;
    Cwindow::TEventHook keyHook = nullptr;
    Cwindow::TEventHook textHook = nullptr;
    std::intptr_t classWord = 0;
    Cwindow *previousFocus = nullptr;
    void *ownedBuffer = nullptr;
    char16_t *text = nullptr;       // std::malloc
    int firstShown = 0;
    int cursor = 0;
    int capacity = 0;
    TEntryChangeHook changeHook = nullptr;
    TEntryTree *tree = nullptr;
    TEntrySizeCallback sizeCallback = nullptr;
    int ownerMinimumHeight = 0;
    int ownerHeight = 0;
    bool savedTree = false;         // text is a tree's saved state (SaveContentText)
    bool used = false;              // owns text and tree
};

// Frees what a saved state still owns and clears it.
void DropCommandLineState(TCommandLineState &record);

// One level of PushContext.
struct TCommandLineContext {
    bool shown = false;
    Cwindow::TEventHook keyHook = nullptr;
    Cwindow::TCopyHook copyHook = nullptr;
    TEntrySizeCallback sizeCallback = nullptr;
    int helpTopic = -1;
    Cwindow::THelpFn helpFn = nullptr;
    Cwindow::TEscapeHook escapeHook = nullptr;
    int cursor = 0;
    int firstShown = 0;
    char16_t *saved = nullptr;   // the content as SetTextParsed takes it (std::malloc)
    Cwindow *previousFocus = nullptr;
    int stackingPosition = -1;   // among the parent's children; -1: no parent
    int ownerHeight = 0;
    int ownerMinimumHeight = 0;
    std::uint32_t flags = 0;
};

class CCommandLine : public Cwindow {
public:
    // The line's own text grows in steps of this many characters.
    static constexpr int kGrowth = 16;
    static constexpr int kFreshCapacity = 32;
    // Contexts nest at most this deep; PushContext refuses beyond.
    static constexpr int kMaxContexts = 32;

    CCommandLine(Cbitmap *parentNode, int px, int py, int w, int h);
    ~CCommandLine() override;

    // ---- content (entry_line.cpp) ----
    // Replace the content (structured input, plain input, or a saved-state
    // text of SaveContentText), call the change hook, lay out.
    void SetText(const char16_t *text);
    void SetTextPlainInput(const char16_t *text);
    void SetTextParsed(const char16_t *text);
    // Entry mode 1 with the first flag, 4 with the second when the Home
    // entry setting is RPN, else 3 (tree form only), then lays out.
    void SetMode(bool firstFlag, bool secondFlag);
    void Clear();
    // The text (std::malloc, owned by the caller; never null). With take the
    // line is emptied into a fresh buffer and the Alpha states are cleared.
    char16_t *GetText(bool take);
    // The text without copying; valid until the next change.
    const char16_t *Text();
    int Length();
    bool IsEmpty();
    char16_t CharBeforeCursor();
    int GetCursor();
    // Clamped to 0 .. length; marks the cursor shown.
    void SetCursor(int index);
    // Inserts at the cursor (after "Ans" when asked); control characters
    // become blanks; the cursor moves past it plus cursorAdvance. False when
    // memory runs out (nothing changed).
    bool InsertText(bool prefixAns, const char16_t *text, int cursorAdvance);
    // Deletes the character before the cursor; true while text remains.
    bool Backspace();
    // The content as SetTextParsed takes it back (std::malloc).
    char16_t *SaveContentText();
    bool HasTree() const { return tree != nullptr; }

    // ---- size and layout (entry_line_paint.cpp) ----
    // Lays the content out and gives its size to the size callback.
    void Relayout();
    // The height of one line of the font; the bottom above the soft keys.
    void UpdateHeight();
    void SetSizeMode(int mode);
    // The font size index of the line's text.
    int FontSize() const;

    // ---- states and contexts (entry_line_state.cpp) ----
    void SaveState(TCommandLineState &record);
    void RestoreState(TCommandLineState &record, bool withFlags);
    void PushState();
    void PopState();
    // False (nothing changed) when the stack is full or memory runs out.
    bool PushContext(Cwindow *owner, int topic, TEventHook key, TCopyHook copy, TEntrySizeCallback size);
    bool PopContext();
    int ContextDepth() const { return contextDepth; }
    // The shown flag, the text and cursor while shown, and the line's place;
    // reading gives the text back when the owner starts an edit.
    void TransferState(TStateSerializer &serializer, Cwindow *owner);

    // ---- keys (entry_line_keys.cpp) ----
    // The line's own keys alone: no hooks, help or base handling.
    bool HandleOwnKey(TEvent *event);
    bool HandleOwnKeyCode(int code);

    // ---- selection (entry_line_selection.cpp); refused on an empty line ----
    void SelectionBegin();
    void SelectionEnd();
    void SelectionAll();
    void SelectionCut();
    void SelectionCopy();
    // Selection indexes -1, the selection flags and the length 0.
    void ResetInputState();
    bool HasSelection() const { return selectionStart >= 0 && selectionEnd >= 0; }
    // Both ends marked, or All: what Backspace cuts and Paint highlights.
    bool HasMarkedSelection() const { return HasSelection() && (selectedAll || (beginMarked && endMarked)); }

    // ---- slots ----
    bool Copy(TTextBuffer &buffer) override;
    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    bool OnEscape(Cwindow *window) override;

    // Fields, in the order of the design.
    TCommandLineState stateSlot;
    char16_t *text = nullptr;     // std::malloc; a cached copy while a tree exists
    TEntryTree *tree = nullptr;   // null in the plain form
    int ownerMinimumHeight = 0;
    int ownerHeight = 0;
    int firstShown = 0;
    int cursor = 0;
    int capacity = 0;
    int selectionStart = -1, selectionEnd = -1;
    int selectionPixelStart = 0, selectionPixelEnd = 0;
    std::uint32_t lengthAtSelection = 0;
    bool selectedAll = false, beginMarked = false, endMarked = false;
    bool selectionDirection = false, selecting = false;
    TEntryChangeHook changeHook = nullptr;
    TEntrySizeCallback sizeCallback = nullptr;
    TCommandLineContext *contexts = nullptr;   // std::malloc
    int contextDepth = 0;

private:
    bool Reserve(int units);
    void ReplaceText(const char16_t *text);
    void ChangedContent();
    void FreeContent();
    void ClearForEscape();
    void MarkSelectionEnd(bool begin);
    bool SelectedRange(int &from, int &to);
    void CutSelectedText(bool copy);
};

// The default size callback of a borrowed edit: the line grows upward over
// its owner, which keeps at least the owner minimum height.
void DefaultEntrySizeCallback(CCommandLine *line, int width, int height);

// Lends the system's entry line to window (entry_line_borrow.cpp). A
// non-null text event is sent to the line's OnText. A size callback of null
// with an owner minimum height above 0 takes the default one.
void EditInCommandLine(Cwindow *window, const TMenuDef *menu, Cwindow::TEventHook key,
                       TEvent *initialText, bool firstMode, int ownerMinimumHeight,
                       TEntrySizeCallback size, bool staysShown, bool secondMode);
// Ends the borrowed edit of window: focus, menu, owner height, text.
void CloseCommandLineEdit(Cwindow *window);

// The current system's entry line, null when none.
CCommandLine *SystemCommandLine();
// The selection menu the line pushes (shifted View).
const TMenuDef &EntrySelectionMenu();
