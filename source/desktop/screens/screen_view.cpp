/*
 * Turns the calculator's screen words into a framed picture on a label. Decoding goes into
 * m_pixels, which lasts from one image to the next; painting composes frame, screen and optional
 * icon in m_image. The label shows a pixmap made from m_image, so a change there becomes visible
 * only through setPixmap.
 */
#include "source/desktop/screens/screen_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

CCalcScreenView::CCalcScreenView()
    : m_image(std::make_unique<QImage>(ImageWidth, ImageHeight, QImage::Format_RGB555))
{
    // Until a screen comes the picture is blank, never the image's unset
    // memory.
    m_image->fill(Qt::white);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

CCalcScreenView::~CCalcScreenView() = default;

void CCalcScreenView::setScreenData(const std::uint8_t *image, std::size_t size, const QIcon &icon)
{
    decodeScreen(image, size);
    paintPixels(m_pixels.data(), icon);
}

void CCalcScreenView::showPixels(const std::uint16_t *pixels)
{
    // Paints without touching m_pixels, so the next partial image is still pasted onto the last
    // decoded picture; null is ignored.
    if (pixels)
        paintPixels(pixels, QIcon());
}

void CCalcScreenView::decodeScreen(const std::uint8_t *image, std::size_t size)
{
    DecodeScreenImage(m_pixels.data(), image, size);
}

void CCalcScreenView::paintPixels(const std::uint16_t *pixels, const QIcon &icon)
{
    {
        // The painter must end before the rows are written directly.
        QPainter painter(m_image.get());
        drawFrame(painter);
    }
    // The image's RGB555 words are the screen's, bit 15 clear.
    for (int y = 0; y < ScreenImageHeight; ++y) {
        auto *line = reinterpret_cast<std::uint16_t *>(m_image->scanLine(y + Margin)) + Margin;
        const std::uint16_t *source = pixels + static_cast<std::size_t>(y) * ScreenImageWidth;
        for (int x = 0; x < ScreenImageWidth; ++x)
            line[x] = source[x] & 0x7FFF;
    }
    if (!icon.isNull()) {
        QPainter painter(m_image.get());
        painter.drawPixmap(0, 0, icon.pixmap(64, 64, QIcon::Normal, QIcon::Off));
    }
    setPixmap(QPixmap::fromImage(*m_image));
}

void CCalcScreenView::drawFrame(QPainter &painter)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::white);
    // drawRect with a one-pixel pen covers one pixel more than its width, hence the minus 1: inset
    // 3 spans columns 3 to 326.
    for (int inset = 0; inset < Margin; ++inset)
        painter.drawRect(inset, inset, m_width - 1 - 2 * inset, m_height - 1 - 2 * inset);
    painter.setPen(Qt::black);
    // Black grows outwards from inset 3, so inset 4 stays white next to the screen; the white pass
    // has erased a wider old border.
    for (int inset = MaxBorder - 1; inset >= MaxBorder - m_border; --inset)
        painter.drawRect(inset, inset, m_width - 1 - 2 * inset, m_height - 1 - 2 * inset);
}

void CCalcScreenView::setBorder(int border)
{
    m_border = std::clamp(border, 0, MaxBorder);
    {
        QPainter painter(m_image.get());
        drawFrame(painter);
    }
    setPixmap(QPixmap::fromImage(*m_image));
}

QImage CCalcScreenView::copyImage() const
{
    // With border 1 the copy starts at 3 and is 324 wide.
    const int start = MaxBorder - m_border;
    return m_image->copy(start, start, ScreenImageWidth + 2 + 2 * m_border, ScreenImageHeight + 2 + 2 * m_border);
}

QIcon CCalcScreenView::makeIcon() const { return QIcon(QPixmap::fromImage(*m_image)); }

void CCalcScreenView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit doubleClicked();
}
