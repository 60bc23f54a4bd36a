// The captions of a plot view: the 21-pixel band under the plot that shows
// the cursor's values, the traced curve's value and definition, messages
// and tool results. Every caption renders either onto the band or, given a
// text builder, as the plain text that describes the view; the text is
// what the band shows, pair by pair, separated by spaces.
#pragma once

#include "Tamsk/plot/view/plot_view_windows.h"

#include <cstdint>

class TTextBuilder;

// Captions that render through Render, inside margins of the band.
class CRenderedCaption : public Grapher::CCaption {
public:
    CRenderedCaption(const TGeometry &geometry, Grapher *view);

    // A line along the top row and the margins in the menu colour, then
    // Render inside them; only while a repaint is pending.
    void Paint() override;
    virtual void Render(TTextBuilder *text) = 0;
    // 2, or 3 when the caption does not start at the screen's left edge.
    virtual int LeftMargin() const { return x > 1 ? 3 : 2; }
    virtual int RightMargin() const { return 2; }
    // A point of the band belongs to the sketch above it: the primary
    // sketch within its columns, else the secondary sketch or the table
    // within theirs (px, py then in that window's coordinates), else the
    // caption.
    Cwindow *HitTest(int &px, int &py) override;

protected:
    // The inner band's width while painting (the caption's width otherwise).
    int InnerWidth() const { return m_innerWidth; }
    int InnerX() const { return m_innerX; }
    // The text at x of the inner band, in the caption font; the x after it.
    // Text mode appends the text and answers x unchanged.
    int DrawCaptionText(TTextBuilder *text, const char16_t *s, int x, int right, std::uint32_t centred = 0);
    // The whole inner band, cleared first on screen.
    void DrawBandText(TTextBuilder *text, const char16_t *s, bool centred);
    // label at x0, then the value in what is left up to x1.
    void DrawLabelValue(TTextBuilder *text, int x0, int x1, const char16_t *label, const TBcdReal &value);
    // Two label-value pairs sharing the band about its middle.
    void DrawValuePair(TTextBuilder *text, const char16_t *label1, const TBcdReal &value1, const char16_t *label2,
                       const TBcdReal &value2);
    // " (x y)" of the view's cursor from x0, in the band less reserved
    // pixels on the right: y gets the width it needs, x what is left.
    void DrawPointPair(TTextBuilder *text, int x0, int reserved);
    void ClearBand(TTextBuilder *text);

private:
    int m_innerX = 0;
    int m_innerWidth;
};

// The cursor caption: the trace-info line (the curve's label and
// definition), the traced curve's value, or the free cursor's values.
class CCursorCaption : public CRenderedCaption {
public:
    using CRenderedCaption::CRenderedCaption;
    void Render(TTextBuilder *text) override;

protected:
    // "X: " cursor x and the current curve's label with its value.
    virtual void RenderCurveLabel(TTextBuilder *text);
    // "X: " cursor x, "Y: " cursor y.
    virtual void RenderCursorValues(TTextBuilder *text);
    // The current curve's label, then its definition across the band; for
    // curves of two components both labels and definitions, in the curve's
    // colour, sharing the band.
    virtual void RenderTraceInfo(TTextBuilder *text);
    // The current curve's label and ": " (at most 7 characters of label).
    void CurveLabel(char16_t (&out)[16]) const;
    void RenderPairTraceInfo(TTextBuilder *text);
};

// A message across the band; "MSG:" before it in text mode.
class CBillboardCaption : public CRenderedCaption {
public:
    CBillboardCaption(const TGeometry &geometry, Grapher *view, const char16_t *message);
    void SetText(const char16_t *message) { m_text = message; }
    void Render(TTextBuilder *text) override;

private:
    const char16_t *m_text;
};

// A result: the text of a string id followed by the cursor x.
class CRootCaption : public CRenderedCaption {
public:
    CRootCaption(const TGeometry &geometry, Grapher *view, std::uint32_t stringId);
    void Render(TTextBuilder *text) override;
    int RightMargin() const override { return 4; }

private:
    std::uint32_t m_string;
};

// The signed area tool: "From: " and "To: " with the cursor x while the
// ends are chosen, then "Calculating…" until the result is set, then
// "Signed area: " and the result.
class CSignedAreaCaption : public CRenderedCaption {
public:
    CSignedAreaCaption(const TGeometry &geometry, Grapher *view);
    void Render(TTextBuilder *text) override;
    int RightMargin() const override { return 5; }
    void SetResult(const TBcdReal &value);
    // Still the creation value: undefined with exponent 1.
    bool Computed() const;
    const TBcdReal &Result() const { return m_result; }
    // The caption back on the band with only an "OK" key (which gives the
    // primary sketch Esc), "Calculating…" painted, then the integral of the
    // integrand in the view's variable between the tool's two ends.
    void Compute(TVexaObj *integrand);

private:
    TBcdReal m_result;
};

// The text of the blank caption shown while plotting.
void RenderPlottingCaption(TTextBuilder *text);

// Caption flags: frozen, and visible when frozen.
inline constexpr std::uint32_t CaptionFrozen = 0x2000;
inline constexpr std::uint32_t CaptionWasVisible = 0x4000;
// Before a chooser, form or message opens over the view: the caption is
// frozen, and hidden when it was visible.
void FreezeCaption(Grapher *view);
// When the primary sketch has the focus again: a caption that was visible
// when it froze is shown and repainted.
void UnfreezeCaption(Grapher *view);

inline constexpr std::uint32_t StringFrom = 1108;
inline constexpr std::uint32_t StringTo = 1109;
inline constexpr std::uint32_t StringSignedArea = 1365;
inline constexpr std::uint32_t StringCalculating = 1366;
