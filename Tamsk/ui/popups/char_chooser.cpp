/*
 * Shows a scrolling grid of drawable characters, gathers the chosen ones in a short text and hands
 * that text to the window that gets the focus back. A typed letter can open a grid of pinyin
 * syllables, where a tone key replaces the main grid with the characters of one syllable and tone.
 * m_mode tells these two grids apart, and selection, scrolling, painting and hit tests branch on
 * it. Soft-menu callbacks reach the open chooser through g_charChooser. Closing pops the system
 * menu first and then deletes the chooser.
 */
#include "Tamsk/ui/popups/char_chooser.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/menu_drawing.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/pinyin_table.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/text/unicode_blocks.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdio>
#include <new>

// Set by the constructor and cleared by the destructor. The menu callbacks get no window argument,
// so they test this pointer and do nothing when it is null.
CCharChooser *g_charChooser = nullptr;

namespace {

constexpr int kKeyShiftView = 60;
constexpr int kKeyShiftBackspace = 70;
constexpr int kChooserKeyShiftUp = 53;
constexpr int kChooserKeyShiftDown = 63;
constexpr int kKeyShiftLeft = 58;
constexpr int kKeyShiftRight = 59;
constexpr int kInfoHeight = 28;
constexpr int kLastCode = 0xFFFE;

// The 26 letter keys in the order of the letters they type.
constexpr int kLetterKeys[26] = {14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26, 27,
                                 28, 29, 31, 32, 33, 34, 35, 37, 38, 39, 40, 42, 43};

// Returns the lower-case letter, or 0 for a key that types none. The codes have gaps, so the
// position in the table gives the letter: code 20 is at index 5 and yields 'f'.
int LetterOfKey(int code)
{
    for (int i = 0; i < 26; ++i)
        if (kLetterKeys[i] == code)
            return 'a' + i;
    return 0;
}

// These keys go through the key repeat in OnKey. The list must match the cases of Step, which
// ignores any other key.
bool IsMovementKey(int code)
{
    switch (code) {
    case kKeyRight:
    case kKeyLeft:
    case kKeyDown:
    case kKeyUp:
    case kChooserKeyShiftUp:
    case kChooserKeyShiftDown:
    case kKeyShiftLeft:
    case kKeyShiftRight:
        return true;
    default:
        return false;
    }
}

// ---- the pinyin syllable grid --------------------------------------------------------

const char16_t *SyllableItem(CChoose2 *, int index)
{
    // One buffer serves all cells, so a returned text holds until the next call.
    static char16_t text[8];
    text[0] = 0;
    if (index < 0 || index >= kPinyinSyllableCount)
        return text;
    const char *entry = kPinyinEntries[kPinyinSyllables[index].firstEntry].text;
    int n = 0;
    // Stops one character before the end of the entry, which drops the tone digit that ChooseTone
    // looks for: an entry "ma1" would show as "ma". The limit of 7 leaves room for the terminator.
    while (entry[n] && entry[n + 1] && n < 7) {
        text[n] = char16_t(entry[n]);
        ++n;
    }
    text[n] = 0;
    return text;
}

const TChooseItem *SyllableCell(CChoose2 *, int index)
{
    // The same cell object stands for all indexes; SyllableItem supplies the text that differs.
    static TChooseItem cell = [] {
        TChooseItem c;
        c.word = ChooseWord(kChooseGridCell, 0);
        c.sub.text = SyllableItem;
        return c;
    }();
    return index >= 0 && index < kPinyinSyllableCount ? &cell : nullptr;
}

const TChooseItem &SyllableList()
{
    // Built once and kept, because FocusedSyllableGrid recognises the syllable grid by the address
    // of this list.
    static TChooseItem list = [] {
        TChooseItem l;
        l.word = ChooseWord(kChooseGrid, kStringCharacters, choose_word::kTitle,
                            kHelpCharacterChooser);
        l.count = kPinyinSyllableCount;
        l.getter.item = SyllableCell;
        l.columns = 6;
        l.rows = 5;
        l.cellWidth = 53;
        return l;
    }();
    return list;
}

// Stops the choice (a tone key picks the set); everything else goes on.
int SyllableGridEvent(CChoose2 *, int code, std::intptr_t) { return code == kChooseEventChoose ? 0 : 1; }

// Returns the focused box if it shows the syllable list, otherwise null. The tone labels and
// ChooseTone both depend on it, so they have no effect while another window has the focus.
CChoose2 *FocusedSyllableGrid()
{
    auto *box = g_desktop ? dynamic_cast<CChoose2 *>(g_desktop->Focus()) : nullptr;
    return box && box->Items() == &SyllableList() ? box : nullptr;
}

// ---- the Character Pages menu ----------------------------------------------------------

const char16_t *BlockText(CChoose2 *, int index)
{
    const char16_t *name = nullptr;
    if (g_charChooser && index >= 0 && index < CharChooserBlockCount())
        name = UiString(g_charChooser->Blocks()[std::size_t(index)]->name);
    return name ? name : u"";
}

const TChooseItem *BlockItem(CChoose2 *, int index)
{
    static TChooseItem cell = [] {
        TChooseItem c;
        c.InitCallbackTextItem();
        c.sub.text = BlockText;
        return c;
    }();
    return index >= 0 && index < CharChooserBlockCount() ? &cell : nullptr;
}

int BlockCount(CChoose2 *, const TChooseItem *) { return CharChooserBlockCount(); }

const TChooseItem &BlockList()
{
    static TChooseItem list = [] {
        TChooseItem l;
        l.word = ChooseWord(kChooseList, kStringCharacterPages, choose_word::kTitle,
                            kHelpCharacterChooser);
        l.getter.item = BlockItem;
        // The count comes from a callback because the blocks are found at run time, unlike the
        // fixed syllable count.
        l.countGetter = BlockCount;
        return l;
    }();
    return list;
}

int BlockChosen(CChoose2 *box, int code, std::intptr_t argument)
{
    if (code != kChooseEventChoose)
        return 1;
    int index = box->Selection();
    (void)argument;
    if (g_charChooser && index >= 0 && index < CharChooserBlockCount()) {
        // The first code of a block may have no glyph, so the selection goes to the next one that
        // can be drawn. A result of 0 means there is none, and the selection then stays where it
        // was.
        int code0 = g_charChooser->DrawableAtOrAfter(g_charChooser->Blocks()[std::size_t(index)]->first);
        if (code0)
            g_charChooser->SelectCharacter(code0);
    }
    box->CloseWithParents();
    return 0;
}

// ---- soft menus -------------------------------------------------------------------------

void EchoAction(const TMenuKey *, int)
{
    if (g_charChooser)
        g_charChooser->Echo();
}
void MoreAction(const TMenuKey *, int)
{
    if (g_charChooser)
        g_charChooser->ShowCharacterPages();
}
void PageUpAction(const TMenuKey *, int)
{
    if (g_charChooser)
        g_charChooser->PageUp();
}
void PageDownAction(const TMenuKey *, int)
{
    if (g_charChooser)
        g_charChooser->PageDown();
}
void OkAction(const TMenuKey *, int)
{
    if (g_charChooser)
        g_charChooser->Accept();
}
void SetOkAction(const TMenuKey *, int)
{
    if (g_charChooser)
        g_charChooser->SetOk();
}
// The index runs from 0 to 4 and stands for tones 1 to 5.
void ToneAction(const TMenuKey *, int index)
{
    if (g_charChooser)
        g_charChooser->ChooseTone(index);
}

// A small filled triangle pointing up or down, centred at (cx, cy).
void DrawArrow(Cwindow *window, int cx, int cy, bool up, std::uint16_t colour)
{
    // Starts at the tip and widens by one pixel on both sides per row, giving widths 1, 3, 5, 7
    // and 9. For an upward arrow the tip is at cy - 2, for a downward one at cy + 2.
    for (int i = 0; i < 5; ++i) {
        int row = up ? cy - 2 + i : cy + 2 - i;
        window->HLine(cx - i, cx + i, row, colour, 255);
    }
}

std::uint16_t ArrowColour() { return IsDarkTheme() ? 0x7FFF : ThemeColour(kThemeText); }

bool DrawPageUpKey(const TMenuKey *, int, Cwindow *window, int px, int py, int w, int)
{
    DrawMenuButton(window, px, px + w - 1, py);
    DrawTabLeftEdge(window, px, py);
    // The arrow appears when there is content above the visible part; at the top the key stays
    // without one.
    if (g_charChooser && g_charChooser->Scroll() != 0)
        DrawArrow(window, px + 10, py + 10, true, ArrowColour());
    return true;
}

bool DrawPageDownKey(const TMenuKey *, int, Cwindow *window, int px, int py, int w, int)
{
    DrawMenuButton(window, px, px + w - 1, py);
    DrawTabRightEdge(window, px + w - 1, py);
    if (g_charChooser &&
        g_charChooser->Scroll() + g_charChooser->GridHeight() < g_charChooser->ContentHeight())
        DrawArrow(window, px + w - 11, py + 10, false, ArrowColour());
    const char16_t *label = UiString(kStringPage);
    int lineHeight = GetFontHeight(3);
    // The 86-pixel field starts 44 pixels left of this key, so the centred label straddles the
    // edge shared with the page-up key and serves both.
    window->DrawText(label ? label : u"", px - 44, py + 1 + (20 - lineHeight) / 2,
                     TextOptions(86, 3, ThemeColour(kThemeText), 0x7FFF, text_option::kCentre));
    return true;
}

const TMenuKey kEchoKey = {nullptr, kStringEcho, {}, EchoAction, nullptr};
const TMenuKey kMoreKey = {nullptr, kStringMore, {}, MoreAction, nullptr};
const TMenuKey kPageUpKey = {nullptr, 0, {}, PageUpAction, DrawPageUpKey};
const TMenuKey kPageDownKey = {nullptr, 0, {}, PageDownAction, DrawPageDownKey};
const TMenuKey kOkKey = {nullptr, 6, {}, OkAction, nullptr};

const TMenuDef &ChooserMenu()
{
    static const TMenuDef menu = {
        {&kEchoKey, &kMoreKey, &kPageUpKey, &kPageDownKey, &BlankMenuKey(), &kOkKey}, 0, nullptr};
    return menu;
}

// Declared ahead because the key table needs the function and the function needs the table.
const char16_t *ToneKeyLabel(const TMenuKey *key);

const TMenuKey kToneKeys[5] = {
    {ToneKeyLabel, 0, {}, ToneAction, nullptr}, {ToneKeyLabel, 0, {}, ToneAction, nullptr},
    {ToneKeyLabel, 0, {}, ToneAction, nullptr}, {ToneKeyLabel, 0, {}, ToneAction, nullptr},
    {ToneKeyLabel, 0, {}, ToneAction, nullptr},
};

const char16_t *ToneKeyLabel(const TMenuKey *key)
{
    static const char16_t *const kDigits[5] = {u"1", u"2", u"3", u"4", u"5"};
    // The position in kToneKeys gives the tone, so the key passed in must be an element of that
    // array and not a copy. The third key gives 2 and carries the label 3.
    int tone = int(key - kToneKeys);
    CChoose2 *grid = FocusedSyllableGrid();
    if (!grid || tone < 0 || tone > 4)
        return nullptr;
    // The label follows the grid's current selection. Tones that the selected syllable lacks get a
    // null label, and ChooseTone refuses them by the same test.
    int s = grid->Selection();
    if (s < 0 || s >= kPinyinSyllableCount || !kPinyinSyllables[s].tones[tone])
        return nullptr;
    return kDigits[tone];
}

const TMenuDef &ToneMenu()
{
    static const TMenuDef menu = {
        {&kToneKeys[0], &kToneKeys[1], &kToneKeys[2], &kToneKeys[3], &kToneKeys[4],
         &BlankMenuKey()},
        0, nullptr};
    return menu;
}

const char16_t *SetOkKeyLabel(const TMenuKey *)
{
    return g_charChooser && g_charChooser->Mode() != CCharChooser::kAllCharacters ? UiString(6)
                                                                                   : nullptr;
}

const TMenuKey kSetOkKey = {SetOkKeyLabel, 0, {}, SetOkAction, nullptr};

const TMenuDef &SetModeMenu()
{
    static const TMenuDef menu = {{&BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(),
                                   &BlankMenuKey(), &BlankMenuKey(), &kSetOkKey},
                                  0, nullptr};
    return menu;
}

void PopSystemMenu()
{
    if (Cmenu *menu = SystemMenu())
        menu->PopMenu(true);
}

} // namespace

int CharChooserBlockCount()
{
    // With no chooser open, the covered blocks are listed afresh just to be counted.
    return g_charChooser ? int(g_charChooser->Blocks().size()) : int(ListCoveredBlocks().size());
}

// ---- construction -----------------------------------------------------------------------

CCharChooser::CCharChooser(Cwindow *parentWindow, int px, int py, int w, int h)
    : Cwindow(parentWindow, px, py, w, h)
{
    g_charChooser = this;
    BuildPages();
    m_blocks = ListCoveredBlocks();
    if (g_desktop) {
        // The old focus must be saved before the chooser takes it, since the destructor gives it
        // back and Accept then sends the text there.
        previousFocus = g_desktop->Focus();
        g_desktop->HideCursor();
        g_desktop->SetFocus(this);
    }
    if (parentWindow)
        parentWindow->MoveChild(this, 0);
    SaveBackground();
}

CCharChooser::~CCharChooser()
{
    if (g_desktop) {
        g_desktop->HideCursor();
        // If another window has taken the focus in the meantime, it keeps it.
        if (g_desktop->Focus() == this)
            g_desktop->SetFocus(previousFocus);
    }
    if (g_charChooser == this)
        g_charChooser = nullptr;
}

// Collects the codes with a glyph in ascending order, which the binary searches in IndexOf and
// DrawableAtOrAfter require. It also fixes the content height and the first selection.
void CCharChooser::BuildPages()
{
    m_codes.clear();
    m_marks.clear();
    m_marks.reserve(16);
    for (int c = 0x20; c <= kLastCode; ++c) {
        if (!HasGlyph(char16_t(c)))
            continue;
        int n = int(m_codes.size());
        // Every kRowsPerMark rows a mark records the code and the content y of that row, so that
        // PaintAll can start near the scroll position instead of at the top.
        if (n % (kColumns * kRowsPerMark) == 0)
            m_marks.push_back({std::uint16_t(c), (n / kColumns) * kCellHeight});
        m_codes.push_back(std::uint16_t(c));
    }
    // A space stands in when no glyph was found. The list is therefore not empty, and front, back
    // and the row lookups have an element to return.
    if (m_codes.empty())
        m_codes.push_back(0x20);
    m_first = m_codes.front();
    m_last = m_codes.back();
    // Rounds up so that a partly filled last row counts as a row.
    int rows = (int(m_codes.size()) + kColumns - 1) / kColumns;
    m_contentHeight = rows * kCellHeight;
    m_selected = m_first;
}

// ---- selection ---------------------------------------------------------------------------

int CCharChooser::IndexOf(int code) const
{
    // Finds the code, or the next drawable one when it has no glyph. A code beyond the end gives
    // the last index, so the result can be used on m_codes directly.
    auto it = std::lower_bound(m_codes.begin(), m_codes.end(), code,
                               [](std::uint16_t a, int b) { return int(a) < b; });
    return int(std::min<std::ptrdiff_t>(it - m_codes.begin(), std::ptrdiff_t(m_codes.size()) - 1));
}

int CCharChooser::DrawableAtOrAfter(int code) const
{
    auto it = std::lower_bound(m_codes.begin(), m_codes.end(), code,
                               [](std::uint16_t a, int b) { return int(a) < b; });
    // 0 can serve as "none" because the listed codes start at 0x20.
    return it == m_codes.end() ? 0 : *it;
}

const char16_t *CCharChooser::SetCharacters() const
{
    // Outside character-set mode m_mode is no entry index. The empty string then makes SetLength
    // return 0.
    if (m_mode < 0 || m_mode >= kPinyinEntryCount)
        return u"";
    return kPinyinEntries[m_mode].characters;
}

int CCharChooser::SetLength() const
{
    int n = 0;
    for (const char16_t *c = SetCharacters(); *c; ++c)
        ++n;
    return n;
}

// Takes a character code in the main grid but an index in a set, and returns the lower edge of its
// row in content pixels, before scrolling.
int CCharChooser::RowBottomOf(int value) const
{
    if (m_mode != kAllCharacters)
        return (value / kColumns + 1) * kCellHeight;
    return (IndexOf(value) / kColumns + 1) * kCellHeight;
}

int CCharChooser::RowStart(int code) const
{
    // Dividing and multiplying by kColumns rounds the index down to the first column of its row.
    return m_codes[std::size_t(IndexOf(code) / kColumns * kColumns)];
}

int CCharChooser::RowEnd(int code) const
{
    int start = IndexOf(code) / kColumns * kColumns;
    // The last row may be short, so its end is the last code rather than the last column.
    return m_codes[std::size_t(std::min(start + kColumns - 1, int(m_codes.size()) - 1))];
}

// The value is a character code in the main grid and an index in a set. Both are brought into
// range here, so callers may pass a code without a glyph or an index past the end.
void CCharChooser::SelectCharacter(int value)
{
    if (m_mode == kAllCharacters) {
        int code = std::min(value, int(m_last));
        int drawable = DrawableAtOrAfter(code);
        m_selected = std::uint16_t(drawable ? drawable : m_last);
    } else {
        // An empty set gives index 0, which names no character; that is why users of m_setIndex
        // compare it with SetLength first.
        m_setIndex = std::uint16_t(std::clamp(value, 0, std::max(SetLength() - 1, 0)));
    }
    ScrollToSelection();
    flags |= kFlagNeedsRepaint;
}

void CCharChooser::ScrollToSelection()
{
    bool all = m_mode == kAllCharacters;
    int bottom = RowBottomOf(all ? m_selected : m_setIndex);
    int top = bottom - kCellHeight;
    int &scroll = all ? m_scroll : m_setScroll;
    // Scrolls no further than needed: a row above the view goes to its top, a row below it to its
    // bottom. In a view 100 pixels high at scroll 0, a row from 120 to 140 sets the scroll to 40.
    if (top < scroll)
        scroll = top;
    if (bottom > scroll + GridHeight())
        scroll = bottom - GridHeight();
    m_selectedPage = std::int16_t(top / kCellHeight / kRowsPerMark);
}

void CCharChooser::AppendToText(char16_t c)
{
    int n = 0;
    while (m_text[n])
        ++n;
    // One place is kept for the terminator. When the text is full, further characters are dropped.
    if (n >= kTextCapacity - 1 || !c)
        return;
    m_text[n] = c;
    m_text[n + 1] = 0;
    flags |= kFlagNeedsRepaint;
}

void CCharChooser::Echo()
{
    if (m_mode == kAllCharacters)
        AppendToText(m_selected);
    else if (m_setIndex < SetLength())
        AppendToText(SetCharacters()[m_setIndex]);
}

// Paging moves the view and leaves the selection alone, so the selected cell may go out of sight
// until the next movement brings it back.
void CCharChooser::PageUp()
{
    int &scroll = m_mode == kAllCharacters ? m_scroll : m_setScroll;
    scroll = std::max(scroll - GridHeight(), 0);
    flags |= kFlagNeedsRepaint;
}

void CCharChooser::PageDown()
{
    int &scroll = m_mode == kAllCharacters ? m_scroll : m_setScroll;
    // Stops with the last row at the bottom, or at 0 when the content is shorter than the grid.
    // With 500 pixels of content, a grid of 150 and scroll 300, the result is 350 and not 450.
    scroll = std::min(scroll + GridHeight(), std::max(ContentHeight() - GridHeight(), 0));
    flags |= kFlagNeedsRepaint;
}

void CCharChooser::ShowCharacterPages()
{
    // Opens the list at the block that holds the selected character; a character between blocks
    // leaves it at the first entry.
    int selection = 0;
    for (std::size_t i = 0; i < m_blocks.size(); ++i)
        if (m_selected >= m_blocks[i]->first && m_selected <= m_blocks[i]->last)
            selection = int(i);
    NewChooseBox<CChoose2MenuSelection>(g_desktop, &BlockList(), BlockChosen, 1, selection,
                                        nullptr, 0u);
}

void CCharChooser::EnterSet(int entry)
{
    // The mode has to be set first, because SetLength reads the set through it. The main grid's
    // selection and scroll are kept apart, so LeaveSet returns to the same place.
    m_mode = entry;
    int rows = (SetLength() + kColumns - 1) / kColumns;
    m_setHeight = rows * kCellHeight;
    m_setScroll = 0;
    m_setIndex = 0;
}

void CCharChooser::LeaveSet()
{
    m_mode = kAllCharacters;
    // Removes the menu that ChooseTone pushed for the set, which brings back the chooser's own.
    PopSystemMenu();
    flags |= kFlagNeedsRepaint;
}

void CCharChooser::ChooseTone(int key)
{
    CChoose2 *grid = FocusedSyllableGrid();
    int s = grid ? grid->Selection() : -1;
    if (!grid || key < 0 || key > 4 || s < 0 || s >= kPinyinSyllableCount ||
        !kPinyinSyllables[s].tones[key]) {
        FlashForbidden();
        return;
    }
    char digit = char('1' + key);
    int entry = kPinyinSyllables[s].firstEntry;
    // Goes forward from the syllable's first entry to one whose text ends in the tone digit; key 2
    // looks for a final 3. Syllables are not compared, so the search relies on tones[key] being
    // set just where such an entry exists for this syllable.
    for (int e = entry; e < kPinyinEntryCount; ++e) {
        const char *text = kPinyinEntries[e].text;
        int n = 0;
        while (text[n])
            ++n;
        if (n > 0 && text[n - 1] == digit) {
            entry = e;
            break;
        }
    }
    // The syllable number was copied above, so the grid is no longer needed. EnterSet must come
    // before SelectCharacter, which would otherwise take 0 as a character code.
    grid->CloseWithParents();
    EnterSet(entry);
    SelectCharacter(0);
    PushSystemMenu(&SetModeMenu());
}

void CCharChooser::SetOk()
{
    if (m_mode == kAllCharacters)
        return;
    // The highlighted character is taken when nothing has been gathered yet; text that already
    // exists is kept unchanged. Either way the text is not sent here but stays in the field for
    // Accept.
    if (!m_text[0] && m_setIndex < SetLength()) {
        m_text[0] = SetCharacters()[m_setIndex];
        m_text[1] = 0;
    }
    LeaveSet();
}

void CCharChooser::Accept()
{
    // Inside a set this adds the highlighted character and stays open. In the main grid it sends
    // the text and closes.
    if (m_mode != kAllCharacters) {
        Echo();
        return;
    }
    if (!m_text[0])
        Echo();
    if (!m_text[0]) {
        PopSystemMenu();
        delete this;
        return;
    }
    // The event below points at the text, and m_text goes away with the chooser, so it is copied
    // to the stack first.
    char16_t copy[kTextCapacity];
    std::copy(std::begin(m_text), std::end(m_text), copy);
    PopSystemMenu();
    // Deleting comes before sending because the destructor hands the focus back, and the window
    // found by Focus afterwards is the receiver. No member may be used from here on.
    delete this;
    Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
    if (!focus)
        return;
    TEvent event;
    event.type = kEventText;
    event.text = copy;
    event.options = 0;
    event.cursor = 0;
    focus->OnText(&event);
}

// Steps back one level: from a set to the main grid, from there out of the chooser. In the second
// case the object is gone on return, so a caller must not touch it again.
bool CCharChooser::OnEscape(Cwindow *)
{
    if (m_mode != kAllCharacters) {
        LeaveSet();
        return true;
    }
    PopSystemMenu();
    delete this;
    return true;
}

bool CCharChooser::Copy(TTextBuffer &buffer)
{
    if (m_text[0]) {
        AppendToTextBuffer(m_text, buffer);
    } else {
        // With no gathered text the highlighted character is copied alone; an empty set yields an
        // empty string.
        char16_t one[2] = {m_mode == kAllCharacters ? char16_t(m_selected)
                           : m_setIndex < SetLength() ? SetCharacters()[m_setIndex]
                                                      : char16_t(0),
                           0};
        AppendToTextBuffer(one, buffer);
    }
    return true;
}

void CCharChooser::Refresh() { DrawTitleStatus(this); }

// ---- keys -------------------------------------------------------------------------------

int CCharChooser::RepeatStep(Cwindow *focus, int, int key)
{
    // The focus can change while a key is held, so the window is checked again for each step;
    // another kind of window gives 0 and no movement.
    auto *chooser = dynamic_cast<CCharChooser *>(focus);
    if (!chooser)
        return 0;
    chooser->Step(key);
    return 1;
}

void CCharChooser::Step(int key)
{
    if (m_mode != kAllCharacters) {
        int last = std::max(SetLength() - 1, 0), i = m_setIndex;
        switch (key) {
        case kKeyRight: i = i >= last ? 0 : i + 1; break;
        case kKeyLeft: i = i <= 0 ? last : i - 1; break;
        // Leaving the grid downwards goes to the very first character and leaving it upwards to
        // the last, without keeping the column. With 10 columns and last index 25, Down from 18
        // gives 0 and Up from 4 gives 25.
        case kKeyDown: i = i + kColumns > last ? 0 : i + kColumns; break;
        case kKeyUp: i = i - kColumns < 0 ? last : i - kColumns; break;
        case kChooserKeyShiftUp: i = 0; break;
        case kChooserKeyShiftDown: i = last; break;
        case kKeyShiftLeft: i = i / kColumns * kColumns; break;
        case kKeyShiftRight: i = std::min(i / kColumns * kColumns + kColumns - 1, last); break;
        default: return;
        }
        SelectCharacter(i);
        return;
    }
    int n = int(m_codes.size()), i = IndexOf(m_selected), code = m_selected;
    switch (key) {
    case kKeyRight: code = m_codes[std::size_t(i + 1 < n ? i + 1 : 0)]; break;
    case kKeyLeft: code = m_codes[std::size_t(i > 0 ? i - 1 : n - 1)]; break;
    // Past the end the code 0x20 is passed on, and SelectCharacter turns it into the first
    // drawable one.
    case kKeyDown: code = i + kColumns < n ? m_codes[std::size_t(i + kColumns)] : 0x20; break;
    case kKeyUp: code = i - kColumns >= 0 ? m_codes[std::size_t(i - kColumns)] : m_last; break;
    case kChooserKeyShiftUp: code = m_first; break;
    case kChooserKeyShiftDown: code = m_last; break;
    case kKeyShiftLeft: code = RowStart(m_selected); break;
    case kKeyShiftRight: code = RowEnd(m_selected); break;
    default: return;
    }
    SelectCharacter(code);
}

bool CCharChooser::OnKey(TEvent *event)
{
    int code = event->KeyCode();
    // Handled before the IsKey test below, so the copy does not depend on its result.
    if (code == kKeyShiftView) {
        TTextBuffer buffer;
        Copy(buffer);
        if (UiServices().setClipboardText && buffer.text)
            UiServices().setClipboardText(buffer.text);
        return true;
    }
    if (!event->IsKey())
        return true;
    if (IsMovementKey(code)) {
        FocusWithKeyRepeat(*event, this, RepeatStep, 0);
        return true;
    }
    switch (code) {
    case kKeyEsc:
    case kKeyOn:
        // OnEscape and Accept may delete the chooser, so both cases return at once without using a
        // member.
        return OnEscape(this);
    case kKeyEnter:
        Accept();
        return true;
    case kKeyBackspace:
    case kKeyShiftBackspace: {
        int n = 0;
        while (m_text[n])
            ++n;
        if (n == 0)
            FlashForbidden();
        else
            m_text[n - 1] = 0;
        flags |= kFlagNeedsRepaint;
        return true;
    }
    default:
        break;
    }
    // Codes above 102 are folded onto the lower range: 116 becomes 14 and so counts as the letter
    // 'a'.
    if (code > 102)
        code -= 102;
    if (int letter = LetterOfKey(code)) {
        // Replaces the low byte of the key and keeps the higher bits. For 'a' the code 14 becomes
        // 167. The base class is offered this key first, and the pinyin grid opens when it
        // declines.
        event->key = (event->key & ~0xFF) | (code + 153);
        if (!Cwindow::OnKey(event)) {
            // Nothing types it for us: the letter goes to the pinyin input.
            char16_t text[2] = {char16_t(letter), 0};
            TEvent typed;
            typed.type = kEventText;
            typed.text = text;
            OnText(&typed);
        }
        return true;
    }
    event->key = (event->key & ~0xFF) | code;
    if (!Cwindow::OnKey(event))
        FlashForbidden();
    return true;
}

// Opens the syllable grid and passes the text on to it, so the letter that opened the grid is also
// its first input.
bool CCharChooser::OnText(TEvent *event)
{
    // Holds up to 15 characters and starts zeroed, so it stays terminated; a null event or text
    // gives an empty string.
    char16_t copy[16] = {};
    for (int i = 0; event && event->text && event->text[i] && i < 15; ++i)
        copy[i] = event->text[i];
    CChoose2 *grid = NewChooseBox<CChoose2FullscreenGrid>(
        g_desktop, &SyllableList(), SyllableGridEvent, 0, nullptr,
        std::uint32_t(choose_flag::kOwnMenu | choose_flag::kTitle));
    if (!grid)
        return true;
    // Set once the grid exists, because the tone labels are worked out from the focused syllable
    // grid.
    SetSystemMenu(&ToneMenu());
    TEvent typed;
    typed.type = kEventText;
    typed.text = copy;
    grid->OnText(&typed);
    return true;
}

// ---- pointer ----------------------------------------------------------------------------

int CCharChooser::CharacterAt(int px, int py) const
{
    // The title bar, the information strip and the space right of the last column belong to no
    // cell and give -1.
    if (py < kTitleHeight || py >= height - kInfoHeight || px < 0 || px >= kColumns * kCellWidth)
        return -1;
    bool all = m_mode == kAllCharacters;
    int gridY = (all ? m_scroll : m_setScroll) + py - kTitleHeight;
    // The row comes from the scrolled y and the column from x. In row 2, column 3 of a grid with
    // 10 columns the index is 23. The result is a code in the main grid and the index itself in a
    // set, as SelectCharacter expects.
    int index = gridY / kCellHeight * kColumns + px / kCellWidth;
    if (!all)
        return index < SetLength() ? index : -1;
    return index < int(m_codes.size()) ? m_codes[std::size_t(index)] : -1;
}

void CCharChooser::DragScroll(int dy)
{
    int &scroll = m_mode == kAllCharacters ? m_scroll : m_setScroll;
    int most = std::max(ContentHeight() - GridHeight(), 0);
    // At either end a drag further the same way changes nothing and causes no repaint.
    if ((dy > 0 && scroll == 0) || (dy < 0 && scroll >= most))
        return;
    // A positive dy moves the content down, towards its start: scroll 10 with dy 30 gives -20,
    // which is held at 0.
    scroll = std::clamp(scroll - dy, 0, most);
    flags |= kFlagNeedsRepaint;
}

bool CCharChooser::OnPointer(TEvent *event, bool)
{
    switch (event->type) {
    case kEventFingerDown:
        return true;
    case kEventTap: {
        if (HitTitleBarButton(event, x, y, 0, 0, width))
            return true;
        int value = CharacterAt(event->x, event->y);
        if (value < 0)
            return true;
        // The first tap selects a character, and a tap on the one already selected adds it to the
        // text.
        bool same = m_mode == kAllCharacters ? value == m_selected : value == m_setIndex;
        if (same)
            Echo();
        else
            SelectCharacter(value);
        return true;
    }
    case kEventDrag:
        DragScroll(event->y);
        return true;
    default:
        return false;
    }
}

// ---- painting ---------------------------------------------------------------------------

void CCharChooser::PaintInfo(bool withBlock)
{
    int w = width, h = height, top = h - kInfoHeight;
    std::uint16_t ink = ThemeColour(kThemeText), paper = ThemeColour(kThemeBackground);
    Rect(0, top, w, kInfoHeight, paper, paper);
    HLine(0, w - 1, top, ink, 255);
    int field = std::min(w, 0x1FE);
    if (withBlock) {
        const TUnicodeBlock *block = FindUnicodeBlock(m_selected);
        const char16_t *name = block ? UiString(block->name) : nullptr;
        std::uint64_t options = TextOptions(field, 1, ink, paper, text_option::kRight);
        // The old character limit is cleared before 40 is put in its 7-bit field, since OR alone
        // would mix the two values.
        options = (options & ~(std::uint64_t(127) << text_option::kMaxCharsShift)) |
                  std::uint64_t(40) << text_option::kMaxCharsShift;
        DrawText(name ? name : u"", 0, h - 26, options);
        char codes[24];
        // Shows the code in hexadecimal and decimal: 'A' gives "41 65". The longest result, "ffff
        // 65535", fits both buffers easily.
        std::snprintf(codes, sizeof codes, "%x %d", unsigned(m_selected), int(m_selected));
        char16_t text[24];
        int n = 0;
        for (; codes[n]; ++n)
            text[n] = char16_t(codes[n]);
        text[n] = 0;
        DrawText(text, 0, h - 26 + GetFontHeight(1), TextOptions(field, 0, ink, paper, text_option::kRight));
    }
    int size = m_text[0] ? SystemTextSize() : 3;
    int lineHeight = GetFontHeight(size);
    // The prompt takes the place of the text until something has been gathered, in a fixed size
    // instead of the system text size.
    const char16_t *shown = m_text[0] ? m_text : UiString(kStringSelectCharacter);
    DrawText(shown ? shown : u"", 2, h - lineHeight - 1,
             TextOptions(std::min(w * 8 / 9, 0x1FE), size, ink, paper));
}

void CCharChooser::PaintAll()
{
    std::uint16_t ink = ThemeColour(kThemeText), paper = ThemeColour(kThemeBackground),
                  popup = ThemeColour(kThemePopupBackground),
                  highlight = ThemeColour(kThemeSelection), shadow = ThemeColour(kThemeSeparator);
    int size = SystemTextSize(), lineHeight = GetFontHeight(size);
    int areaHeight = height;   // inside the geometry narrowed to the grid
    // Starts at the last mark at or above the scroll position. With marks 200 pixels apart and
    // scroll 450 this is mark 2 at y 400, so painting begins at rowY -50.
    int markIndex = std::clamp(m_scroll / (kCellHeight * kRowsPerMark), 0,
                               std::max(int(m_marks.size()) - 1, 0));
    int index = markIndex * kColumns * kRowsPerMark;
    int rowY = (m_marks.empty() ? 0 : m_marks[std::size_t(markIndex)].y) - m_scroll;
    std::size_t block = 0;
    if (index < int(m_codes.size()))
        while (block + 1 < m_blocks.size() && m_codes[std::size_t(index)] > m_blocks[block]->last)
            ++block;
    for (; rowY < areaHeight; rowY += kCellHeight) {
        for (int column = 0; column < kColumns; ++column, ++index) {
            int cx = -1 + column * kCellWidth;
            bool has = index < int(m_codes.size());
            int code = has ? m_codes[std::size_t(index)] : 0;
            // Advances before the off-screen test, so that skipped rows count too and the first
            // visible cell gets the shade of its own block. Codes and blocks must both be in
            // ascending order for this.
            while (has && block + 1 < m_blocks.size() && code > m_blocks[block]->last)
                ++block;
            std::uint16_t fill = block % 2 == 0 ? paper : popup;
            if (rowY + kCellHeight < 0)
                continue;
            // Cells are one pixel larger than their spacing, so neighbours share a border line.
            // Positions without a character are painted as well, which covers the rest of the
            // grid.
            Rect(cx, rowY, kCellWidth + 1, kCellHeight + 1, shadow, fill);
            if (!has)
                continue;
            if (code == m_selected) {
                Rect(cx, rowY, kCellWidth, kCellHeight, shadow, highlight);
                fill = highlight;
                m_cellX = cx;
                // The grid is painted in its own coordinates, so the title height is added to give
                // the cell's place in the window.
                m_cellY = rowY + kTitleHeight;
            }
            const char16_t one[2] = {char16_t(code), 0};
            DrawText(one, cx, rowY + (kCellHeight - lineHeight) / 2,
                     TextOptions(kCellWidth + 1, size, ink, fill, text_option::kCentre));
        }
    }
}

void CCharChooser::PaintSet()
{
    std::uint16_t ink = ThemeColour(kThemeText), paper = ThemeColour(kThemeBackground),
                  highlight = ThemeColour(kThemeSelection), shadow = ThemeColour(kThemeSeparator);
    int size = SystemTextSize(), lineHeight = GetFontHeight(size);
    int areaHeight = height;   // inside the geometry narrowed to the grid
    // Cleared first because the loop below draws cells just for characters in the set, and the
    // remaining area would otherwise keep its old contents.
    Rect(0, 0, width, areaHeight, paper, paper);
    const char16_t *set = SetCharacters();
    for (int i = 0; set[i]; ++i) {
        int cx = -1 + (i % kColumns) * kCellWidth;
        int cy = (i / kColumns) * kCellHeight - m_setScroll;
        if (cy + kCellHeight < 0 || cy >= areaHeight)
            continue;
        std::uint16_t fill = i == m_setIndex ? highlight : paper;
        Rect(cx, cy, kCellWidth + 1, kCellHeight + 1, shadow, fill);
        const char16_t one[2] = {set[i], 0};
        DrawText(one, cx, cy + (kCellHeight - lineHeight) / 2,
                 TextOptions(kCellWidth + 1, size, ink, fill, text_option::kCentre));
    }
}

void CCharChooser::Paint()
{
    DrawWindowTitleId(this, kStringCharacters, nullptr, true);
    // Narrows drawing to the area below the title, so the grid painters count from 0 and read
    // height as the grid height. It must be undone before PaintInfo, which measures from the
    // bottom of the whole window.
    PushGeometry(width, GridHeight(), x, y + kTitleHeight);
    if (m_mode == kAllCharacters)
        PaintAll();
    else
        PaintSet();
    PopGeometry();
    PaintInfo(m_mode == kAllCharacters);
}

// ---- opening ------------------------------------------------------------------------------

CCharChooser *OpenCharChooser()
{
    if (!g_desktop)
        return nullptr;
    // A second request returns the open chooser, so the global pointer has one object to stand
    // for.
    if (g_charChooser)
        return g_charChooser;
    Cmenu *menu = SystemMenu();
    // Ends the window where the soft menu begins. If the menu is not a child of the desktop, the
    // height of one menu row is left free.
    int h = menu && menu->parent == g_desktop ? menu->y : g_desktop->height - Cmenu::kRowHeight;
    auto *chooser = new (std::nothrow) CCharChooser(g_desktop, 0, 0, g_desktop->width, h);
    if (!chooser)
        return nullptr;
    // Pushed after the allocation has succeeded; the destructor does not pop it, so Accept and
    // OnEscape do so before deleting the chooser.
    PushSystemMenu(&ChooserMenu());
    // The chooser's constructor moved itself to child position 0, so the menu is put back there
    // after it.
    if (menu && menu->parent == g_desktop)
        g_desktop->MoveChild(menu, 0);
    return chooser;
}

void OpenCharChooserService() { OpenCharChooser(); }
