// CTerminal is the text output window of the programming language: PRINT and
// the CAS write into it, and it comes up over everything else when something
// is printed. It keeps the last 2,047 characters of output, dropping whole
// display lines (the text wrapped to the window) from the start. Up and Down
// scroll (with repeat), shifted Up and Down jump to the top and the end, a
// drag scrolls, Backspace clears, and any other key closes it.
#pragma once

#include "Tamsk/ui/windows/window.h"

class CTerminal : public Cwindow {
public:
    static constexpr int kCapacity = 2048;          // units, the terminator included
    static constexpr int kMaxLength = kCapacity - 1;

    CTerminal(Cbitmap *parentNode, int px, int py, int w, int h);

    // Shows the terminal and appends the text (and a newline), dropping
    // display lines from the start for room.
    void Print(const char16_t *text, bool newline, bool repaint);
    void PrintChar(char16_t character);
    // Comes up over its siblings with the focus (unless the system
    // suppresses output); the queued input is dropped.
    void Show();
    // Gives the focus back to the window that had it and hides.
    void Hide() override;
    void Clear();

    // Where the display line after the one starting at `position` starts
    // (-1 at the end of the text), and the length of the line at `position`.
    int NextLine(int position, int &length) const;
    int CountLines() const;
    void ScrollDown(int n);
    void ScrollByPixels(int dy);
    // Shows the last display lines that fit the window.
    void ShowEnd();

    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;

    const char16_t *Text() const { return m_text; }
    int Length() const { return m_length; }
    int LineHeight() const;

    int dragMark = 0;     // the first shown line when a drag began
    int firstShown = 0;   // the first display line shown
    bool atEnd = true;    // painting showed the last display line

private:
    static int RepeatScroll(Cwindow *focus, int direction, int userData);
    int WrapWidth() const { return width - 5; }
    // Drops display lines from the start until `room` more units fit.
    void MakeRoom(int room);
    void Repaint();

    char16_t m_text[kCapacity] = {};
    int m_length = 0;
};
