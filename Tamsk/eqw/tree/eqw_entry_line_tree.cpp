/*
 * Adapts the equation writer's tree to the table of functions through which the entry line works
 * with it. Most functions pass straight on to the tree; the others choose settings, convert text
 * to malloc memory, or save a tree as text and build it again. InstallEntryLineTreeHooks fills the
 * table and hands it over in one call. The tree pointers are not checked here, so callers must
 * pass a live tree from Create or LoadFromText and give it back through Destroy.
 */
#include "Tamsk/eqw/tree/eqw_entry_line_tree.h"

#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/ui/entry_line/entry_line_tree.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// The opaque entry-line tree is the equation writer's tree.
struct TEntryTree : CEqw5Tree {
    using CEqw5Tree::CEqw5Tree;
};

namespace {

// Saved states: this mark, the entry-mode digit, the cursor offset, ';', the text.
constexpr char16_t kSavedMark = u'\u0001';

// The plain form has the fixed entry mode 1. Any other value gets the editing window's settings,
// whose mode 3 follows the system's entry mode.
TEqwTreeSettings SettingsOf(TEntryTreeSettings settings)
{
    return settings == kEntryTreePlain ? EqwEntryLineSettings() : EqwEditingWindowSettings();
}

// A std::malloc copy of a new[] text, which is freed.
char16_t *ToMalloc(char16_t *text)
{
    // Null text becomes an empty string, so a null result means that malloc failed. The input is
    // freed in either case.
    const std::size_t n = text ? std::char_traits<char16_t>::length(text) : 0;
    auto *out = static_cast<char16_t *>(std::malloc((n + 1) * 2));
    if (out) {
        if (n)
            std::memcpy(out, text, n * 2);
        out[n] = 0;
    }
    delete[] text;
    return out;
}

TEntryTree *Create(TEntryTreeSettings settings, const char16_t *text)
{
    return new (std::nothrow) TEntryTree(SettingsOf(settings), text ? text : u"");
}

void Destroy(TEntryTree *tree) { delete tree; }

// Returns a malloc block for the caller to free, or null. With entry mode 1, cursor offset 12 and
// content "x+1" the text after the mark is "112;x+1": the first digit is the mode, the rest up to
// the semicolon the offset.
char16_t *SaveToText(TEntryTree *tree)
{
    char16_t *content = tree->GetText();
    if (!content)
        return nullptr;
    std::u16string saved(1, kSavedMark);
    // The mask keeps the mode to one digit from 0 to 7, the range LoadFromText accepts.
    saved += char16_t(u'0' + (tree->settings.entryMode & 7));
    // A negative offset is saved as 0, since the loader reads digits only and would refuse a minus
    // sign.
    for (char c : std::to_string(std::max(tree->GetCursorOffset(), 0)))
        saved += char16_t(c);
    saved += u';';
    saved += content;
    delete[] content;
    auto *out = static_cast<char16_t *>(std::malloc((saved.size() + 1) * 2));
    if (out)
        std::memcpy(out, saved.c_str(), (saved.size() + 1) * 2);
    return out;
}

TEntryTree *LoadFromText(const char16_t *saved)
{
    // Anything without the mark and a valid mode digit gives null. The tests run from left to
    // right, so a text that ends early is refused before saved + 2 is read.
    if (!saved || saved[0] != kSavedMark || saved[1] < u'0' || saved[1] > u'7')
        return nullptr;
    const int mode = saved[1] - u'0';
    long cursor = 0;
    const char16_t *p = saved + 2;
    // The limit keeps the value from overflowing. 1000000 is still read in full, but a further
    // digit then stands where the semicolon is expected, and the text is refused.
    for (; *p >= u'0' && *p <= u'9' && cursor < 1000000; ++p)
        cursor = cursor * 10 + (*p - u'0');
    if (*p != u';')
        return nullptr;
    // Only the entry mode comes from the saved text. It is set before the tree is built because
    // the constructor already reads the content in that mode.
    TEqwTreeSettings settings = EqwEntryLineSettings();
    settings.entryMode = mode;
    // Everything behind the first semicolon is content, which may itself contain semicolons.
    TEntryTree *tree = new (std::nothrow) TEntryTree(settings, p + 1);
    // Building the tree leaves the cursor at the end of the content, so the saved offset is
    // applied afterwards.
    if (tree)
        tree->SetCursorOffset(int(cursor));
    return tree;
}

void Clear(TEntryTree *tree) { tree->Clear(); }
// The tree's text comes from new[], while this hook gives out malloc memory, hence the conversion.
char16_t *Text(TEntryTree *tree) { return ToMalloc(tree->GetText()); }
bool IsEmpty(TEntryTree *tree) { return tree->IsEmpty(); }
void SetEntryMode(TEntryTree *tree, int mode) { tree->SetEntryMode(mode); }
void Layout(TEntryTree *tree, Cwindow *window) { tree->Layout(window); }

void Size(TEntryTree *tree, int &width, int &height)
{
    width = tree->GetWidth();
    height = tree->GetHeight();
}

void SetViewSize(TEntryTree *tree, int width, int height) { tree->SetViewSize(width, height); }

void Draw(TEntryTree *tree, Cwindow *window, int x, int y, int x0, int y0, int x1, int y1, std::uint16_t colour)
{
    tree->DrawClipped(window, x, y, x0, y0, x1, y1, colour);
}

void CursorBox(TEntryTree *tree, int &x, int &y, int &height)
{
    x = tree->GetCursorX();
    y = tree->GetCursorY();
    height = tree->GetCursorHeight();
}

int CursorOffset(TEntryTree *tree) { return tree->GetCursorOffset(); }
bool SetCursorOffset(TEntryTree *tree, int offset) { return tree->SetCursorOffset(offset); }
int CursorContext(TEntryTree *tree) { return int(tree->GetCursorContext()); }
bool KeyEvent(TEntryTree *tree, const TEvent &event, Cwindow *window) { return tree->KeyEvent(event, window); }
bool TextEvent(TEntryTree *tree, const TEvent &event, Cwindow *window) { return tree->TextEvent(event, window); }
bool MouseEvent(TEntryTree *tree, const TEvent &event, Cwindow *window) { return tree->MouseEvent(event, window); }

void Selection(TEntryTree *tree, TEntryTreeSelection operation)
{
    // There is no default branch, so a value outside the list does nothing.
    switch (operation) {
    case kEntryTreeBegin: tree->BeginSelection(); break;
    case kEntryTreeAnchor: tree->SetSelectionAnchor(); break;
    case kEntryTreeExtend: tree->ExtendSelection(); break;
    case kEntryTreeAll: tree->SelectAll(); break;
    case kEntryTreeCopy: tree->CopySelection(); break;
    case kEntryTreeCut: tree->CutSelection(); break;
    case kEntryTreeDrop: tree->ClearSelection(); break;
    }
}

bool IsSelectionEmpty(TEntryTree *tree) { return tree->IsSelectionEmpty(); }

} // namespace

void InstallEntryLineTreeHooks()
{
    TEntryTreeHooks hooks;
    hooks.create = Create;
    hooks.destroy = Destroy;
    hooks.loadFromText = LoadFromText;
    hooks.saveToText = SaveToText;
    hooks.clear = Clear;
    hooks.text = Text;
    hooks.isEmpty = IsEmpty;
    hooks.setEntryMode = SetEntryMode;
    hooks.layout = Layout;
    hooks.size = Size;
    hooks.setViewSize = SetViewSize;
    hooks.draw = Draw;
    hooks.cursorBox = CursorBox;
    hooks.cursorOffset = CursorOffset;
    hooks.setCursorOffset = SetCursorOffset;
    hooks.cursorContext = CursorContext;
    hooks.keyEvent = KeyEvent;
    hooks.textEvent = TextEvent;
    hooks.mouseEvent = MouseEvent;
    hooks.selection = Selection;
    hooks.isSelectionEmpty = IsSelectionEmpty;
    SetEntryTreeHooks(hooks);
}
