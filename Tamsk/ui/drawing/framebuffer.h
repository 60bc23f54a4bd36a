// TFramebuffer is an overlay image over a window's pixels: showing it saves
// the pixels under the image and draws the image in its colours, hiding it
// puts the saved pixels back, so the window under it never has to repaint.
// The plot sketches show their cursor with it. Colour index 0 of the image
// is transparent. Destroying a shown overlay restores the pixels first; the
// owner window must outlive it.
#pragma once

#include "Tamsk/ui/drawing/bitmap.h"

class TFramebuffer {
public:
    explicit TFramebuffer(Cbitmap *owner);
    ~TFramebuffer();
    TFramebuffer(const TFramebuffer &) = delete;
    TFramebuffer &operator=(const TFramebuffer &) = delete;

    // Saves the pixels under the image and draws it; nothing without an
    // image or when already shown.
    void Show();
    // Draws the saved pixels back.
    void Hide();
    bool Shown() const { return m_shown; }
    // Moves or changes the image (top-left corner at x, y): nothing when all
    // are equal, else hidden, changed and shown again when it was shown.
    void Place(int x, int y, const TImage2bpp *image, TFourColours colours);
    // New colours, redrawn at once when shown.
    void SetColours(TFourColours colours);
    // Takes the image away (restoring the pixels when asked and shown) and
    // answers it.
    const TImage2bpp *Take(bool restore);

    const TImage2bpp *Image() const { return m_image; }
    int X() const { return m_x; }
    int Y() const { return m_y; }
    TFourColours Colours() const { return m_colours; }

private:
    void Draw();

    Cbitmap *m_owner;
    Cbitmap m_saved;
    int m_x = 0, m_y = 0;
    const TImage2bpp *m_image = nullptr;
    TFourColours m_colours = 0;
    bool m_shown = false;
};
