// Pixel readers: how the screen encoders walk a calculator screen of RGB555
// words. A full reader yields every pixel row by row, a half reader the
// pixel at every even column of every even row; the 2-bit readers map each
// pixel to 0, 1 or 2 when it equals one of three reference colours and 3
// otherwise. Next masks off bit 15; GetPixels gives the words as they are.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CPixelReader {
public:
    virtual ~CPixelReader() = default;
    virtual int BitsPerPixel() const = 0;
    // The next pixel value, -1 after the last.
    virtual int Next() = 0;
    // The words of what the reader yields, width x height row by row: the
    // screen itself, or a copy made in copy (then *allocated is true).
    virtual const std::uint16_t *GetPixels(std::vector<std::uint16_t> &copy, bool *allocated) const = 0;
    virtual std::unique_ptr<CPixelReader> Clone() const = 0;

    int Width() const { return m_width; }
    int Height() const { return m_height; }

protected:
    CPixelReader(const std::uint16_t *screen, int screenWidth, int screenHeight, int width, int height)
        : m_screen(screen), m_screenWidth(screenWidth),
          m_count(screenWidth * screenHeight), m_width(width), m_height(height)
    {
    }

    const std::uint16_t *m_screen;
    int m_screenWidth;
    int m_next = 0;
    int m_count;
    int m_width, m_height;
};

class CFullScreenReader : public CPixelReader {
public:
    CFullScreenReader(const std::uint16_t *screen, int width, int height)
        : CPixelReader(screen, width, height, width, height)
    {
    }
    int BitsPerPixel() const override { return 15; }
    int Next() override;
    const std::uint16_t *GetPixels(std::vector<std::uint16_t> &copy, bool *allocated) const override;
    std::unique_ptr<CPixelReader> Clone() const override { return std::make_unique<CFullScreenReader>(*this); }
};

class CHalfScreenReader : public CPixelReader {
public:
    CHalfScreenReader(const std::uint16_t *screen, int width, int height)
        : CPixelReader(screen, width, height, width / 2, height / 2)
    {
    }
    int BitsPerPixel() const override { return 15; }
    int Next() override;
    const std::uint16_t *GetPixels(std::vector<std::uint16_t> &copy, bool *allocated) const override;
    std::unique_ptr<CPixelReader> Clone() const override { return std::make_unique<CHalfScreenReader>(*this); }

private:
    int m_column = 0;
};

template <class TBase>
class C2bppPixelReader : public TBase {
public:
    C2bppPixelReader(const std::uint16_t *screen, int width, int height, const std::uint16_t (&reference)[3])
        : TBase(screen, width, height), m_reference{reference[0], reference[1], reference[2]}
    {
    }
    int BitsPerPixel() const override { return 2; }
    int Next() override
    {
        const int pixel = TBase::Next();
        if (pixel < 0)
            return pixel;
        for (int i = 0; i < 3; ++i)
            if (pixel == (m_reference[i] & 0x7FFF))
                return i;
        return 3;
    }
    std::unique_ptr<CPixelReader> Clone() const override { return std::make_unique<C2bppPixelReader>(*this); }

private:
    std::uint16_t m_reference[3];
};
