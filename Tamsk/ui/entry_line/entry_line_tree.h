// The entry line's tree form: its content held by the equation writer's
// tree, which lives in a higher layer. The equation writer installs these
// operations at start; until it does, the tree form is not available and
// the entry line keeps its plain text form.
#pragma once

#include <cstdint>

class Cwindow;
struct TEvent;
struct TEntryTree;   // the equation writer's tree, opaque here

// Settings a tree is built with.
enum TEntryTreeSettings : int {
    kEntryTreeStructured = 0,   // SetText
    kEntryTreePlain = 1,        // SetTextPlainInput, PushContext
};

// Selection operations of the tree.
enum TEntryTreeSelection : int {
    kEntryTreeBegin = 0,     // starts a selection at the cursor when there is none
    kEntryTreeAnchor = 1,    // the anchor to the cursor
    kEntryTreeExtend = 2,    // the end to the cursor
    kEntryTreeAll = 3,
    kEntryTreeCopy = 4,      // to the system clipboard
    kEntryTreeCut = 5,       // copy, then delete
    kEntryTreeDrop = 6,      // drops the selection
};

struct TEntryTreeHooks {
    // A tree holding text (null when memory runs out), and its end.
    TEntryTree *(*create)(TEntryTreeSettings settings, const char16_t *text) = nullptr;
    void (*destroy)(TEntryTree *tree) = nullptr;
    // A tree restored from saveToText's text; null when the text is empty or no such text.
    TEntryTree *(*loadFromText)(const char16_t *saved) = nullptr;
    // The saved state (mode, content, cursor) as text (std::malloc).
    char16_t *(*saveToText)(TEntryTree *tree) = nullptr;
    void (*clear)(TEntryTree *tree) = nullptr;
    // The content as linear text (std::malloc); never null.
    char16_t *(*text)(TEntryTree *tree) = nullptr;
    bool (*isEmpty)(TEntryTree *tree) = nullptr;
    void (*setEntryMode)(TEntryTree *tree, int mode) = nullptr;
    // Layout for a window; the laid-out content size.
    void (*layout)(TEntryTree *tree, Cwindow *window) = nullptr;
    void (*size)(TEntryTree *tree, int &width, int &height) = nullptr;
    void (*setViewSize)(TEntryTree *tree, int width, int height) = nullptr;
    void (*draw)(TEntryTree *tree, Cwindow *window, int x, int y, int x0, int y0, int x1, int y1,
                 std::uint16_t colour) = nullptr;
    // The laid-out cursor relative to the content origin.
    void (*cursorBox)(TEntryTree *tree, int &x, int &y, int &height) = nullptr;
    int (*cursorOffset)(TEntryTree *tree) = nullptr;
    bool (*setCursorOffset)(TEntryTree *tree, int offset) = nullptr;
    // 0 and 1 plain, 2 a string, 3 a matrix control, others structured.
    int (*cursorContext)(TEntryTree *tree) = nullptr;
    bool (*keyEvent)(TEntryTree *tree, const TEvent &event, Cwindow *window) = nullptr;
    bool (*textEvent)(TEntryTree *tree, const TEvent &event, Cwindow *window) = nullptr;
    bool (*mouseEvent)(TEntryTree *tree, const TEvent &event, Cwindow *window) = nullptr;
    void (*selection)(TEntryTree *tree, TEntryTreeSelection operation) = nullptr;
    bool (*isSelectionEmpty)(TEntryTree *tree) = nullptr;
};

void SetEntryTreeHooks(const TEntryTreeHooks &hooks);
const TEntryTreeHooks &EntryTreeHooks();
// Whether the tree form can be used (every operation installed).
bool EntryTreeAvailable();
