// The character chooser: a popup over the screen above the soft keys with a
// grid of every character the regular face draws, in code order and
// grouped by Unicode block. The arrows or a tap select a character, Echo
// collects it in a short text, OK inserts the text into the window that had
// the focus. Typing letters opens a grid of pinyin syllables; a tone key
// then shows the Chinese characters of that syllable and tone as a set.
#pragma once

#include "Tamsk/ui/windows/window.h"

#include <cstdint>
#include <vector>

struct TUnicodeBlock;

// UI strings and help topic of the chooser.
constexpr std::uint32_t kStringEcho = 4;
constexpr std::uint32_t kStringCharacters = 7;
constexpr std::uint32_t kStringPage = 10;
constexpr std::uint32_t kStringSelectCharacter = 11;
constexpr std::uint32_t kStringMore = 12;
constexpr std::uint32_t kStringCharacterPages = 552;
constexpr int kHelpCharacterChooser = 1153;

class CCharChooser : public Cwindow {
public:
    static constexpr int kCellWidth = 20;
    static constexpr int kCellHeight = 24;
    static constexpr int kColumns = 16;
    static constexpr int kRowsPerMark = 10;
    static constexpr int kTextCapacity = 128;   // 127 characters and a terminator
    static constexpr int kAllCharacters = -1;

    struct TPageMark {
        std::uint16_t first;
        std::int32_t y;   // the grid reaches past 16 bits of height
    };

    CCharChooser(Cwindow *parentWindow, int px, int py, int w, int h);
    ~CCharChooser() override;

    void BuildPages();
    void Echo();
    void ShowCharacterPages();
    void PageUp();
    void PageDown();
    void Accept();
    void SetOk();
    // Soft key 0-4 of the tone menu: tone 1-5 of the syllable selected in the grid.
    void ChooseTone(int key);
    // A character (all characters) or an index (a set), capped at the last.
    void SelectCharacter(int value);
    void ScrollToSelection();
    int RowBottomOf(int value) const;
    int RowStart(int code) const;
    int RowEnd(int code) const;
    // The first drawable code at or after a code, 0 when none.
    int DrawableAtOrAfter(int code) const;

    bool Copy(TTextBuffer &buffer) override;
    int GetHelpTopic() override { return kHelpCharacterChooser; }
    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    bool OnEscape(Cwindow *window) override;
    void Refresh() override;

    int Selected() const { return m_selected; }
    int SetIndex() const { return m_setIndex; }
    int Mode() const { return m_mode; }
    const char16_t *Text() const { return m_text; }
    int FirstCharacter() const { return m_first; }
    int LastCharacter() const { return m_last; }
    int Scroll() const { return m_mode == kAllCharacters ? m_scroll : m_setScroll; }
    int ContentHeight() const { return m_mode == kAllCharacters ? m_contentHeight : m_setHeight; }
    int GridHeight() const { return height - 48; }
    int DrawableCount() const { return int(m_codes.size()); }
    int PageMarkCount() const { return int(m_marks.size()); }
    const TPageMark &PageMark(int i) const { return m_marks[std::size_t(i)]; }
    int SelectedPage() const { return m_selectedPage; }
    // The Unicode blocks the regular face covers, in table order.
    const std::vector<const TUnicodeBlock *> &Blocks() const { return m_blocks; }
    // The characters of the shown set (empty in all-characters mode).
    const char16_t *SetCharacters() const;
    int SetLength() const;
    // The character under a grid cell (window coordinates), 0 when none.
    int CharacterAt(int px, int py) const;

private:
    static int RepeatStep(Cwindow *focus, int argument, int key);
    void Step(int key);
    int IndexOf(int code) const;   // index of the first drawable code >= code
    void AppendToText(char16_t c);
    void EnterSet(int entry);
    void LeaveSet();
    void PaintInfo(bool withBlock);
    void PaintAll();
    void PaintSet();
    void DragScroll(int dy);

    std::uint16_t m_selected = 0x20;
    std::uint16_t m_first = 0x20;
    std::uint16_t m_last = 0x20;
    int m_cellX = 0, m_cellY = 0;
    std::uint16_t m_setIndex = 0;
    std::vector<TPageMark> m_marks;
    std::int16_t m_selectedPage = 0;
    int m_scroll = 0;
    int m_contentHeight = 0;
    int m_setScroll = 0;
    int m_setHeight = 0;
    char16_t m_text[kTextCapacity] = {};
    int m_mode = kAllCharacters;
    std::vector<const TUnicodeBlock *> m_blocks;
    std::vector<std::uint16_t> m_codes;   // the drawable codes in order
};

// The open chooser, null when none.
extern CCharChooser *g_charChooser;

// Opens the chooser over the current desktop above its soft-key row; null
// when there is no desktop or memory is short.
CCharChooser *OpenCharChooser();
// The UI service form (openCharChooser).
void OpenCharChooserService();

// The block list entries of the Character Pages menu.
int CharChooserBlockCount();
