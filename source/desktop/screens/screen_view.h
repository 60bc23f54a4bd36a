// CCalcScreenView: one calculator screen, decoded from the screen images
// the calculator sends and shown framed as a label. The decoded picture is
// kept between images, so an image carrying only a changed rectangle is
// pasted onto the previous one.
#pragma once

#include "source/desktop/screens/screen_image.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class QPainter;

class CCalcScreenView : public QLabel {
    Q_OBJECT
public:
    static constexpr int ImageWidth = 330;
    static constexpr int ImageHeight = 250;
    static constexpr int Margin = 5;
    static constexpr int MaxBorder = 4;

    CCalcScreenView();
    ~CCalcScreenView() override;

    // Decodes the image (mode byte included) and paints the picture; an
    // image that decodes nothing shows the previous picture again.
    void setScreenData(const std::uint8_t *image, std::size_t size, const QIcon &icon = QIcon());
    // Shows 320 x 240 words drawn elsewhere; the view's own picture stays.
    void showPixels(const std::uint16_t *pixels);
    // The black border's width, 0 to 4 (clamped); the screen is not redrawn.
    void setBorder(int border);
    int border() const { return m_border; }
    // The screen, the white pixel around it and the border.
    QImage copyImage() const;
    QIcon makeIcon() const;
    const QImage &image() const { return *m_image; }
    const std::uint16_t *pixels() const { return m_pixels.data(); }

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void decodeScreen(const std::uint8_t *image, std::size_t size);
    void paintPixels(const std::uint16_t *pixels, const QIcon &icon);
    void drawFrame(QPainter &painter);

    std::unique_ptr<QImage> m_image;
    int m_width = ImageWidth;
    int m_height = ImageHeight;
    int m_border = 1;
    std::array<std::uint16_t, ScreenImageBufferWords> m_pixels{};
};
