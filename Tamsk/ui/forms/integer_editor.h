// The "Edit Integer" popup: one based integer shown as its old and current
// value, its hexadecimal and decimal digits and its 64 bits, with keys and
// drags that shift the bits, change the width, negate, invert and cycle the
// base, and an editing mode in which digits are typed into any of the four
// rows. It edits a working copy; OK stores it into the target slot and
// reports it to the owner's callback, Esc leaves the target as it was.
#pragma once

#include "Tamsk/ui/windows/window.h"

#include <cstdint>

struct TVexaObj;

// UI strings and help topic of the editor.
constexpr std::uint32_t kStringReset = 122;
constexpr std::uint32_t kStringBase = 1971;
constexpr std::uint32_t kStringSigned = 1972;
constexpr std::uint32_t kStringNot = 1973;
constexpr std::uint32_t kStringEditInteger = 1974;
constexpr std::uint32_t kStringWas = 1975;
constexpr std::uint32_t kStringOut = 1976;
constexpr std::uint32_t kStringIntegerHelpLine = 1977;
constexpr std::uint32_t kStringEditKey = 1978;
constexpr std::uint32_t kStringEditKeyOn = 1979;
constexpr int kHelpIntegerEditor = 1228;

namespace BaseMenu {

class CBase : public Cwindow {
public:
    // Called with the owner, the argument and the stored integer (retain it to keep it).
    using TCallback = void (*)(Cwindow *owner, int argument, TVexaObj *integer);

    enum TRow : int { kRowHex = 0, kRowDecimal = 1, kRowHighBits = 2, kRowLowBits = 3 };
    static constexpr int kRowCapacity = 40;

    // Edits the integer in `slot`; with a null slot, a new integer of the
    // Bits setting held by the editor.
    CBase(TVexaObj **slot, TCallback callback, int argument);
    ~CBase() override;

    void Reset();
    void CycleBase(int step);
    void ToggleSigned();
    void InvertBits();
    void ToggleEditing();
    // Stores the working copy into the target, deletes the editor, then calls back.
    void Accept();

    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    bool OnEscape(Cwindow *window) override;

    const TVexaObj *Working() const { return m_working; }
    bool Editing() const { return m_editing; }
    int Row() const { return m_row; }
    int Cursor() const { return m_cursor; }
    // The row's text as shown (digits with their blanks).
    const char16_t *RowText(int row) const { return m_rows[row]; }
    Cwindow *Owner() const { return previousFocus; }
    // The window the callback names as owner; null: the window that had the focus.
    Cwindow *reportOwner = nullptr;
    // Where painting put the rows (index 4: the bottom of the last one).
    int RowTop(int i) const { return m_rowTops[i]; }

    // Width byte after a step of k bits up (positive) or down: the sign is
    // kept and the magnitude stays within 1..64 unsigned, 1..63 signed.
    static int SteppedWidth(int width, int k);
    // The value shifted n bits (n < 0: left); right shifts are arithmetic
    // for a signed width. Shifts of 64 bits or more fill.
    static std::uint64_t ShiftedValue(std::uint64_t value, int width, int n);

private:
    static int RepeatCursor(Cwindow *focus, int argument, int key);

    std::uint64_t Value() const;
    int Width() const;
    void StoreValue(std::uint64_t value);
    void SetWidth(int width);
    void StepWidth(int k);
    void Negate();
    void RebuildRows();
    int DigitCount(int row) const;
    void TypeDigit(char16_t digit);
    void RemoveDigit(int index);
    bool HandleEditingKey(TEvent *event, int code);
    void PointAt(int px, int py);
    void DrawRowText(int row, int px, int py);
    int DrawObjectLines(const char16_t *label, int labelRight, const TVexaObj *obj, int py);

    TVexaObj **m_target = nullptr;
    TVexaObj *m_working = nullptr;
    TVexaObj *m_own = nullptr;
    std::uint64_t m_savedValue = 0;
    std::int8_t m_savedWidth = 64;
    bool m_editing = false;
    int m_cellWidth = 8;
    int m_row = kRowHex;
    int m_cursor = 0;
    bool m_rowChanged = false;
    char16_t m_rows[4][kRowCapacity] = {};
    int m_rowX[3] = {};          // hexadecimal, decimal, both bits rows
    int m_rowTops[5] = {};
    TCallback m_callback = nullptr;
    int m_argument = 0;
};

} // namespace BaseMenu

// The open editor, null when none.
extern BaseMenu::CBase *g_integerEditor;

// Opens the editor on the integer in a slot (null when the slot holds no
// integer or memory is short); an editor already open is closed first.
BaseMenu::CBase *OpenIntegerEditor(TVexaObj **slot, BaseMenu::CBase::TCallback callback,
                                   int argument);
// The same on a new integer of value 0 and the Bits setting's width.
BaseMenu::CBase *OpenNewIntegerEditor(BaseMenu::CBase::TCallback callback, int argument);
// The UI service openIntegerEditor: a new integer, reported to done with the
// given owner and a word 0.
void OpenNewIntegerEditorFor(Cwindow *owner,
                             void (*done)(Cwindow *owner, std::uint32_t word, TVexaObj *integer));
