// CEqw5Tree is the equation writer's editing engine: one node tree with its
// settings and cursor, which the entry line, histories, forms, views and the
// program and note editors fill from text, lay out, draw and read back.
// The root's x and y are the scroll offsets of the content in the view;
// layout never changes them.
#pragma once

#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/nodes/eqw_position.h"

#include <cstdint>

class Cbitmap;
class Cwindow;
class CVexaPrintData;
struct TEvent;
struct TEqwSelection;
struct TVexaObj;

// Settings presets.
TEqwTreeSettings EqwEditingWindowSettings();
TEqwTreeSettings EqwEntryLineSettings();
TEqwTreeSettings EqwDisplaySettings();
TEqwTreeSettings EqwCentredDisplaySettings();

// The format of a run that has none of its own.
TEqwFormat EqwDefaultNoteFormat();

// How the note editor reads and sets formatting: the settings, the
// document's wrap width, the paragraph's list level and alignment, the run
// format, and a mask of what is meant.
struct TEqwEditState {
    TEqwTreeSettings settings;
    std::int32_t wrapWidth = 0;
    std::int32_t listLevel = 0;
    std::int32_t paragraphAlignment = 0;
    TEqwFormat format;
    std::uint32_t mask = 0;
};

// Mask bits of TEqwEditState and ApplySettings.
enum : std::uint32_t {
    EqwStateEditable = 0x1,
    EqwStateSelection = 0x2,
    EqwStateEditView = 0x4,
    EqwStateMode = 0x8,
    EqwStateEntryMode = 0x10,
    EqwStateAlignment = 0x20,
    EqwStateFontSize = 0x40,
    EqwStateWrapWidth = 0x80,
    EqwStateListLevel = 0x100,
    EqwStateParagraphAlignment = 0x200,
    EqwStateBold = 0x1000,
    EqwStateItalic = 0x2000,
    EqwStateUnderline = 0x4000,
    EqwStateStrike = 0x8000,
    EqwStateScript = 0x40000,
};

class CEqw5Tree {
public:
    explicit CEqw5Tree(const TEqwTreeSettings &settings, const char16_t *text = u"");
    ~CEqw5Tree();
    CEqw5Tree(const CEqw5Tree &) = delete;
    CEqw5Tree &operator=(const CEqw5Tree &) = delete;

    // A display tree of a text, laid out on bitmap (which may be null).
    static CEqw5Tree *NewDisplayTree(const char16_t *text, Cbitmap *bitmap);

    // Content.
    void Set(const char16_t *text);
    // Clear, then the object in print's number format (null: the current
    // one): converted into nodes (InsertObject; approximate marks the
    // numbers of a CAS value), or in one-line entry and notes its printed
    // text (printFlags as the printer takes them) typed. A null object
    // leaves the tree empty.
    void SetFormatted(const TVexaObj *object, const CVexaPrintData *print, unsigned printFlags,
                      bool approximate = false);
    // SetFormatted with the default print settings of plain (Standard with
    // 11 digits) or of the current format.
    void SetObject(const TVexaObj *object, bool plain);
    // A CAS value (a handle of the CAS binding), shown through its object or,
    // when it converts to none, its CAS text; number-format setting 3 ("."
    // and ",") holds while it is converted and printed.
    void SetCasValue(const void *handle);
    void Clear();
    // The root's linear text, owned by the caller (new[]); "" when there is none.
    char16_t *GetText() const;
    bool IsEmpty() const;
    int GetWidth() const { return root ? root->width : 0; }
    int GetHeight() const { return root ? root->height : 0; }
    int GetBaseline() const { return root ? root->baseline : 0; }
    // Takes root as the tree's content; the cursor goes to the end of its
    // last text run. False (root destroyed) when it holds no text run.
    bool TakeRoot(CEqw5Node *newRoot);

    // A document from the state's wrap width, paragraph and run format
    // holding text (Set(text) in expression mode).
    void SetDocumentText(const TEqwEditState &state, const char16_t *text);

    // Settings.
    void ApplySettings(const TEqwTreeSettings &newSettings, std::uint32_t mask);
    TEqwEditState GetEditState() const;
    void ApplyEditState(const TEqwEditState &state, std::uint32_t mask);
    int GetEffectiveEntryMode() const;
    bool IsLinearEntry() const { return GetEffectiveEntryMode() != 0; }
    void SetEditable(bool on);
    void SetEntryMode(int mode);
    void SetFontSize(int index) { settings.fontSize = index; }
    // Stores the view size and scrolls to the cursor when it changed.
    void SetViewSize(int w, int h);
    void SetAlignment(int flags);

    // Layout and drawing.
    void Layout(Cbitmap *bitmap);
    void Draw(Cbitmap *bitmap, int x, int y, std::uint16_t colour);
    void DrawWithColours(Cbitmap *bitmap, int x, int y, std::uint16_t colour, std::uint16_t background);
    void DrawClipped(Cwindow *window, int x, int y, int x0, int y0, int x1, int y1, std::uint16_t colour);
    void DrawClipped(Cwindow *window, int x, int y, int x0, int y0, int x1, int y1, std::uint16_t colour,
                     std::uint16_t background);

    // Inserts plain text at the cursor: in a note, a space ends a word run
    // and a line end starts a new paragraph.
    void InsertPlainText(const char16_t *text, int count);
    // Inserts up to maxLength characters of text (-1: all) at the cursor,
    // then adds cursorShift to the cursor's offset (a negative shift leaves
    // the cursor inside what was inserted). In a note a space ends a word
    // run and a line end starts a new paragraph with the current one's
    // attributes. An empty selection is dropped; a non-empty one stays.
    void InsertText(const char16_t *text, int maxLength, int cursorShift);
    // One character as text; nothing for character 0.
    void InsertChar(char16_t character);
    // Text that the equation writer's parser lays out where the cursor takes
    // structures; otherwise (and when the parser reads nothing) plain text.
    void PasteExpressionText(const char16_t *text);
    // Inserts object at the cursor as the nodes a user would type for it
    // (eqw_from_object*.cpp): print gives the number format (null: the
    // current one), approximate marks numbers of CAS values as approximate,
    // inSlot tells an object that fills a slot of a structure.
    void InsertObject(const TVexaObj *object, const CVexaPrintData *print, bool approximate, bool inSlot);
    // A plotted CAS curve (pnt(curve(...))) as a small picture; false, with
    // nothing inserted, for anything else.
    bool InsertCurveThumbnail(const TVexaObj *object, const CVexaPrintData *print);

    // Inserts node at the cursor (a line's children in turn, a text run's
    // characters into the cursor's run; another node between the two halves
    // of the cursor's run). The tree takes node.
    void InsertNode(CEqw5Node *node);

    // The cursor (eqw_tree_cursor.cpp). The offset is the cursor's place
    // in the linear text (-1 when the cursor is not in it); setting one
    // beyond the text answers false and leaves the cursor.
    int GetCursorOffset() const;
    bool SetCursorOffset(int position);
    // 0 "2D", 1 "... flattened to 1D" (18 or more ancestors), 2 "String",
    // 3 "2D matrix control", 4 "1D", 5 "Document".
    unsigned GetCursorContext() const;
    // A cursor outside the tree goes to the end of its last run.
    void EnsureCursor();
    int GetCursorX() const { return GetRootX() + cursorX; }
    int GetCursorY() const { return GetRootY() + cursorY; }
    int GetCursorHeight() const { return cursorHeight; }
    int GetRootX() const { return root ? root->x : 0; }
    int GetRootY() const { return root ? root->y : 0; }
    void SetRootX(int x) { if (root) root->x = x; }
    void SetRootY(int y) { if (root) root->y = y; }
    // Moves the cursor one step in a direction (0 left, 1 right, 2 down,
    // 3 up) with the motion memory; false when there is no place that way.
    bool MoveCursor(int direction);

    // Selection (eqw_tree_selection.cpp).
    void BeginSelection();
    void ResetSelection();
    void SetSelectionAnchor();
    void ExtendSelection();
    void SelectAll();
    void ClearSelection();
    void DropEmptySelection();
    bool IsSelectionEmpty() const;
    // Removes what record (null: the tree's own) covers; false without an
    // actual selection.
    bool DeleteSelection(TEqwSelection *record = nullptr);
    // The linear text of the selection (new[], the caller frees it); null
    // without a non-empty selection.
    char16_t *GetSelectionText() const;
    void CopySelection();
    void CutSelection();
    void GetSelectionRect(int rect[4]) const;

    // Events (eqw_tree_keys.cpp, eqw_tree_pointer.cpp). Both answer whether
    // they handled the event; window is what the tree is laid out for.
    bool KeyEvent(const TEvent &event, Cwindow *window);
    bool MouseEvent(const TEvent &event, Cwindow *window);
    // Typed text (a text event) at the cursor: the structure templates,
    // the separator in matrices and piecewise definitions, other text laid
    // out by the parser (eqw_typing*.cpp); laid out for window after.
    bool TextEvent(const TEvent &event, Cwindow *window);
    // Applies the scroll rule to both axes of the root's position.
    void ScrollToCursor();
    // A note's view: the first line cut by the view's top edge is put with
    // its top (or its bottom) at that edge; the document, or null when the
    // root is none.
    CEqw5Node *SnapToLineTop();
    CEqw5Node *SnapToLineBottom();
    // Removes an emptied run of a note that the cursor left.
    void DropEmptyRun(CEqw5Node *left);
    // Styles the selection, or the word at the cursor (eqw_tree_style.cpp).
    void ApplyStyle(const TEqwFormat &format, std::uint32_t mask);

    CEqw5Node *root = nullptr;
    TEqwTreeSettings settings;
    TEqwPosition cursor;
    TEqwSelection *selection = nullptr;  // owned; null when there is none
    std::int32_t viewWidth = 0, viewHeight = 0;
    std::int32_t cursorX = 0, cursorY = 0, cursorWidth = 0, cursorHeight = 0;
    std::int32_t selectionRect[4] = {};
    // Motion memory: 0 none, 1 a vertical position kept for Left and Right,
    // 2 a horizontal one for Up and Down.
    std::int32_t motionKind = 0;
    std::int32_t motionCoordinate = 0;
    // Pointer state: 0 idle, 1 pressed, 2 scrolling, 3 long-pressed,
    // 4 selecting, 5 scrolled.
    std::int32_t pointerState = 0;
    std::int32_t pressX = 0, pressY = 0;
    TEqwPosition cursorAtPress;
    TEqwPosition pressPosition;

private:
    // After an edit that did not go through an edit context: the
    // selection's ends are brought back into their texts and it rebuilds.
    void RevalidateSelection();
    void InsertPlainTextAtCursor(const char16_t *text, int count);
    void InsertNodeAtCursor(CEqw5Node *node);
    void ReplaceRoot(CEqw5Node *newRoot);
    void CursorToEnd();
    void NewEmptyContent();
    void MergeDocument(CEqw5Node *document);
};
