// CEqw5Tree is the equation writer's editing engine: one node tree with its
// settings and cursor, which the entry line, histories, forms, views and the
// program and note editors fill from text, lay out, draw and read back.
// The root's x and y are the scroll offsets of the content in the view;
// layout never changes them.
#pragma once

#include "Tamsk/eqw/eqw_node_kinds.h"
#include "Tamsk/eqw/eqw_position.h"

#include <cstdint>

class Cbitmap;
class Cwindow;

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
    // A copy of other: its settings, a clone of its root, the cursor at the
    // end of the last text run. Null when memory runs out.
    static CEqw5Tree *NewCopy(const CEqw5Tree &other);

    // Content.
    void Set(const char16_t *text);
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
    void SetViewSize(int w, int h) { viewWidth = w; viewHeight = h; }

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
    // Inserts node at the cursor (a line's children in turn, a text run's
    // characters into the cursor's run; another node between the two halves
    // of the cursor's run). The tree takes node.
    void InsertNode(CEqw5Node *node);

    CEqw5Node *root = nullptr;
    TEqwTreeSettings settings;
    TEqwPosition cursor;
    void *selection = nullptr;  // selection record; none kept by this engine yet
    std::int32_t viewWidth = 0, viewHeight = 0;
    std::int32_t cursorX = 0, cursorY = 0, cursorWidth = 0, cursorHeight = 0;
    std::int32_t selectionRect[4] = {};

private:
    void ReplaceRoot(CEqw5Node *newRoot);
    void CursorToEnd();
    void NewEmptyContent();
    void MergeDocument(CEqw5Node *document);
};
