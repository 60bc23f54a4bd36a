#include "Tamsk/link/screen_readers.h"

int CFullScreenReader::Next()
{
    if (m_next >= m_count)
        return -1;
    return m_screen[m_next++] & 0x7FFF;
}

const std::uint16_t *CFullScreenReader::GetPixels(std::vector<std::uint16_t> &, bool *allocated) const
{
    *allocated = false;
    return m_screen;
}

int CHalfScreenReader::Next()
{
    // m_next is the screen index of the next pixel; the row after the last
    // one yielded begins two screen rows further down.
    if (m_next >= m_count || m_column >= m_width)
        return -1;
    const int pixel = m_screen[m_next] & 0x7FFF;
    m_next += 2;
    if (++m_column == m_width && m_next / m_screenWidth + 1 < m_height * 2) {
        m_column = 0;
        m_next = (m_next / m_screenWidth + 1) * m_screenWidth;
    }
    return pixel;
}

const std::uint16_t *CHalfScreenReader::GetPixels(std::vector<std::uint16_t> &copy, bool *allocated) const
{
    copy.resize(static_cast<std::size_t>(m_width) * m_height);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            copy[static_cast<std::size_t>(y) * m_width + x] = m_screen[2 * y * m_screenWidth + 2 * x];
    *allocated = true;
    return copy.data();
}
