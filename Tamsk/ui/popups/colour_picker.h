// The colour picker popup: a 128 x 128 palette of hues (across) and
// lightnesses (down) with a crosshair, a swatch of the colour under it and
// the soft keys Cancel and OK. Every crosshair move is previewed to the
// opener; OK reports the colour to the choice callback, a cancel reports
// "no colour" (0x8000) to the preview callback, each after the picker is gone.
#pragma once

#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>

// Window flags of the picker.
constexpr std::uint32_t kPickerMoved = 0x1000;        // the crosshair was moved
constexpr std::uint32_t kPickerNeedsMove = 0x2000;    // OK reports only after a move

constexpr std::uint32_t kStringChooseColour = 1878;

// The palette image (128 x 128 RGB555): red at column 0, then magenta,
// blue, cyan, green and yellow back to red; white in row 0, the pure hues
// in row 64, black in row 127.
const TBitmap &ColourPalette();

class CComplexColorPicker : public Cwindow {
public:
    using TColourFn = void (*)(std::uint16_t colour, std::intptr_t data);

    static constexpr int kWidth = 148;
    static constexpr int kHeight = 178;
    static constexpr int kPaletteX = 10;
    static constexpr int kPaletteY = 24;
    static constexpr int kPaletteSize = 128;

    CComplexColorPicker(Cwindow *parentWindow, TColourFn choice, std::intptr_t data,
                        std::uint16_t initial, TColourFn preview);
    ~CComplexColorPicker() override;

    // Clamps to the palette, previews; false when a value had to be clamped.
    bool MoveCrosshair(int px, int py);
    // Deletes the picker, then reports the colour under the crosshair.
    void Accept();

    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;
    bool OnEscape(Cwindow *window) override;

    int CrosshairX() const { return m_cx; }
    int CrosshairY() const { return m_cy; }
    std::uint16_t Colour() const;
    int RepeatCount() const { return m_repeats; }

private:
    static int RepeatStep(Cwindow *focus, int argument, int key);
    void PaintShadow(std::uint16_t colour);

    std::intptr_t m_data = 0;
    TColourFn m_choice = nullptr;
    TColourFn m_preview = nullptr;
    int m_cx = 64, m_cy = 64;
    int m_repeats = 0;
    int m_repeatKey = -1;
};

// The picker's soft keys 5 and 6, on whatever popup has the focus.
void ColourPickerCancel();
void ColourPickerOk();
