/*
 * Overlays an image on the owner's pixels: while m_shown is set, m_saved holds what to put back,
 * so a new place or image goes through Hide, then Show.
 */
#include "Tamsk/ui/drawing/framebuffer.h"

#include <utility>

TFramebuffer::TFramebuffer(Cbitmap *owner) : m_owner(owner), m_saved(1, 1) {}

TFramebuffer::~TFramebuffer() { Hide(); }

void TFramebuffer::Draw() { m_owner->DrawImage2bpp(m_x, m_y, *m_image, m_colours); }

void TFramebuffer::Show()
{
    if (m_shown || !m_image || !m_owner)
        return;
    const int w = m_image->width, h = m_image->height;
    if (m_saved.width != w || m_saved.height != h)
        if (!m_saved.ResizePixels(w, h))
            return;
    // Must come before Draw, or the image itself would be saved as background.
    Cbitmap::CopyRect(&m_saved, 0, 0, w, h, m_owner, m_x, m_y);
    Draw();
    m_shown = true;
}

void TFramebuffer::Hide()
{
    if (!m_shown)
        return;
    m_shown = false;
    Cbitmap::CopyRect(m_owner, m_x, m_y, m_saved.width, m_saved.height, &m_saved, 0, 0);
}

void TFramebuffer::Place(int x, int y, const TImage2bpp *image, TFourColours colours)
{
    if (x == m_x && y == m_y && image == m_image && colours == m_colours)
        return;
    const bool wasShown = m_shown;
    // Hide copies back to m_x and m_y, so it runs before they change.
    Hide();
    m_x = x;
    m_y = y;
    m_image = image;
    m_colours = colours;
    if (wasShown)
        Show();
}

void TFramebuffer::SetColours(TFourColours colours)
{
    if (colours == m_colours)
        return;
    m_colours = colours;
    // Position and image are unchanged, so m_saved stays valid and is not taken again.
    if (m_shown && m_image)
        Draw();
}

const TImage2bpp *TFramebuffer::Take(bool restore)
{
    if (restore)
        Hide();
    // Without a restore, the drawn image stays and a later Hide does nothing.
    m_shown = false;
    return std::exchange(m_image, nullptr);
}
