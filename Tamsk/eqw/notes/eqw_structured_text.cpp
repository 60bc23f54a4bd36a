/*
 * Turns a whole tree into one escaped text and back, and packs or unpacks the clipboard record of
 * a piece of a document. Writing lays down the settings as marks, the font size, the root's stream
 * and the cursor path, and escapes the lot; reading unescapes the text and takes the same fields
 * in the same order, so both sides must change together. A tree is made only once marks, stream
 * and path are accepted, and until then a refusal destroys the loose root.
 */
#include "Tamsk/eqw/notes/eqw_structured_text.h"

#include "Tamsk/eqw/notes/eqw_stream.h"
#include "Tamsk/eqw/nodes/eqw_string.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// The entry switch in EqwTreeFromStructuredText is the inverse of this table: modes 0 to 3 come
// back as they were, and any other mode is written as D and comes back as 4.
char16_t EntryModeMark(int mode)
{
    switch (mode) {
    case 0: return u'2';
    case 1: return u'1';
    case 2: return u'Q';
    case 3: return u'E';
    default: return u'D';
    }
}

// The low half goes first, as THeaderReader::Word expects; -1 becomes 0xFFFF twice. The callers
// here ignore the result and look at units.failed once before escaping.
bool Word(TEqwString &out, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    return out.AppendChar(static_cast<char16_t>(u & 0xFFFF)) && out.AppendChar(static_cast<char16_t>(u >> 16));
}

// Past the end a read yields 0 and clears ok for good, so several fields can be read in a row and
// ok tested once after them.
struct THeaderReader {
    const TEqwString &units;
    int offset = 0;
    bool ok = true;
    char16_t Unit()
    {
        if (offset >= units.length) {
            ok = false;
            return 0;
        }
        return units.chars[offset++];
    }
    std::int32_t Word()
    {
        const std::uint32_t low = Unit(), high = Unit();
        return static_cast<std::int32_t>(low | high << 16);
    }
};

// Takes letters of either case, so 'a' and 'A' are both 10 and 'z' is 35; -1 makes the reader
// refuse the text. The writer stores only 0 to f.
int Base36(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 10;
    return -1;
}

} // namespace

char16_t *EqwGetStructuredText(const CEqw5Tree &tree)
{
    const TEqwTreeSettings &s = tree.settings;
    TEqwString units;
    units.AppendChar(s.editable ? u'C' : u'c');
    units.AppendChar(s.selectionAllowed ? u'S' : u's');
    units.AppendChar(s.editView ? u'W' : u'R');
    if (s.mode >= 0 && s.mode <= 2)
        units.AppendChar(s.mode == 0 ? u'E' : s.mode == 1 ? u'T' : u'D');
    units.AppendChar(EntryModeMark(s.entryMode));
    units.AppendChar(EntryModeMark(tree.GetEffectiveEntryMode()));
    units.AppendChar(u"0123456789abcdef"[s.alignment & 15]);
    Word(units, s.fontSize);
    if (!WriteStructure(tree.root, units))
        return nullptr;
    // The cursor path: the sibling index of every node from below the root
    // down to the cursor's run.
    std::vector<std::int32_t> path;
    // The walk goes upwards, so the indices are gathered from the run to the root and written in
    // reverse; the reader can then descend with ChildAt one step per index.
    for (const CEqw5Node *n = tree.cursor.node; n && n != tree.root && n->parent; n = n->parent)
        path.push_back(n->SiblingIndex());
    Word(units, static_cast<std::int32_t>(path.size()));
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        Word(units, *it);
    Word(units, tree.cursor.offset);
    TEqwString text;
    if (units.failed || !EqwEscapeText(units.chars, units.length, text))
        return nullptr;
    return text.NewCopy();
}

CEqw5Tree *EqwTreeFromStructuredText(const char16_t *text)
{
    if (!text || !*text)
        return nullptr;
    int length = 0;
    while (text[length])
        ++length;
    TEqwString units;
    if (!EqwUnescapeText(text, length, units))
        return nullptr;
    THeaderReader h{units};
    TEqwTreeSettings s;
    const char16_t c = h.Unit(), sel = h.Unit(), view = h.Unit(), mode = h.Unit(), entry = h.Unit(),
                   effective = h.Unit(), align = h.Unit();
    s.fontSize = h.Word();
    if (!h.ok || (c != u'C' && c != u'c') || (sel != u'S' && sel != u's') || (view != u'W' && view != u'R'))
        return nullptr;
    s.editable = c == u'C';
    s.selectionAllowed = sel == u'S';
    s.editView = view == u'W';
    switch (mode) {
    case u'E': s.mode = 0; break;
    case u'T': s.mode = 1; break;
    case u'D': s.mode = 2; break;
    default: return nullptr;
    }
    switch (entry) {
    case u'1': s.entryMode = 1; break;
    case u'2': s.entryMode = 0; break;
    case u'D': s.entryMode = 4; break;
    case u'E': s.entryMode = 3; break;
    case u'Q': s.entryMode = 2; break;
    default: return nullptr;
    }
    // Only three marks are accepted here, although the entry mark may also be D or E: an effective
    // mode is a settled one, and any other mark refuses the text.
    const int written = effective == u'1' ? 1 : effective == u'2' ? 0 : effective == u'Q' ? 2 : -1;
    s.alignment = Base36(align);
    if (written < 0 || s.alignment < 0)
        return nullptr;
    TEqwReadPosition position{units.chars, units.length, h.offset};
    CEqw5Node *root = EqwReadNode(&position);
    if (!root)
        return nullptr;
    // The stream carries no length of its own; where EqwReadNode stopped is where the cursor path
    // begins.
    h.offset = position.offset;
    // Follow the cursor path.
    const std::int32_t levels = h.Word();
    CEqw5Node *node = root;
    // The bound on level keeps a huge count from a damaged text from running on. A step to a child
    // that does not exist leaves node null, which the test below refuses.
    for (std::int32_t level = 0; h.ok && node && level < levels && level <= kEqwMaxDepth; ++level) {
        const std::int32_t index = h.Word();
        node = h.ok ? node->ChildAt(index) : nullptr;
    }
    const std::int32_t offset = h.Word();
    // IsTextClass must be tested before the cast to a text node. The offset may equal the length,
    // the place behind the last character: a run of two units takes 0, 1 and 2.
    if (!h.ok || levels < 0 || levels > kEqwMaxDepth || !node || !node->IsTextClass() || offset < 0 ||
        offset > static_cast<CEqw5NodeText *>(node)->text.length) {
        EqwDestroy(root);
        return nullptr;
    }
    auto *tree = new (std::nothrow) CEqw5Tree(s, nullptr);
    if (!tree) {
        EqwDestroy(root);
        return nullptr;
    }
    tree->TakeRoot(root);
    tree->cursor.Set(static_cast<CEqw5NodeText *>(node), offset);
    // The effective mode is worked out anew for this tree and may differ from the one noted when
    // the text was written, say 1 noted and 0 found. The tree is then set again from its own
    // linear text.
    if (tree->GetEffectiveEntryMode() != written) {
        char16_t *linear = tree->GetText();
        if (linear)
            tree->Set(linear);
        delete[] linear;
    }
    return tree;
}

bool EqwMakeClipboardRecord(const char16_t *linearText, const char16_t *stream, int streamLength,
                            std::uint8_t **outRecord, std::size_t *outSize)
{
    int textLength = 0;
    while (linearText && linearText[textLength])
        ++textLength;
    // Both terminators are counted: a text of 3 units and a stream of 5 give 2 * (3 + 1 + 5 + 1) =
    // 20 bytes, and 32 with the header. The block comes from malloc and passes to the caller on
    // success; a null linearText counts as empty.
    const std::size_t count = 2 * (static_cast<std::size_t>(textLength) + 1 + static_cast<std::size_t>(streamLength) + 1);
    const std::size_t size = 12 + count;
    auto *bytes = static_cast<std::uint8_t *>(std::malloc(size));
    if (!bytes)
        return false;
    tamsk::TByteWriter w(bytes, size);
    w.U32LE(kEqwClipboardStructured);
    w.U32LE(0);
    w.U32LE(static_cast<std::uint32_t>(count));
    for (int i = 0; i < textLength; ++i)
        w.U16LE(linearText[i]);
    w.U16LE(0);
    for (int i = 0; i < streamLength; ++i)
        w.U16LE(stream[i]);
    w.U16LE(0);
    if (!w.Ok()) {
        std::free(bytes);
        return false;
    }
    *outRecord = bytes;
    *outSize = size;
    return true;
}

bool EqwInsertClipboardRecord(CEqw5Tree &tree, const std::uint8_t *record, std::size_t size)
{
    if (!record || !tree.settings.editView || tree.settings.mode != 2 || !tree.cursor.node ||
        tree.cursor.node->GetKind() != EqwKindFormattedText)
        return false;
    tamsk::TByteReader r(record, size);
    const std::uint32_t kind = r.U32LE();
    r.U32LE();
    const std::uint32_t count = r.U32LE();
    // An odd byte count cannot be whole units, and one above what remains would read past the
    // record. Bytes beyond the count are ignored.
    if (!r.Ok() || kind != kEqwClipboardStructured || count % 2 != 0 || count > r.Remaining())
        return false;
    // The units after the header, as many as the byte count says.
    std::vector<char16_t> units(count / 2);
    for (char16_t &u : units)
        u = static_cast<char16_t>(r.U16LE());
    std::size_t start = 0;
    while (start < units.size() && units[start] != 0)
        ++start;
    // A linear text without its 0 leaves no place where a stream could begin.
    if (start >= units.size())
        return false;
    ++start;
    TEqwReadPosition position{units.data(), static_cast<std::int32_t>(units.size()), static_cast<std::int32_t>(start)};
    CEqw5Node *node = EqwReadNode(&position);
    if (!node)
        return false;
    // The stream must end exactly at its terminator, the last unit of the record.
    if (position.offset + 1 != position.length || units[static_cast<std::size_t>(position.offset)] != 0) {
        EqwDestroy(node);
        return false;
    }
    tree.InsertNode(node);
    return true;
}
