// The plain windows of a plot view besides its sketches: the caption band
// with the cursor's coordinates, the blank caption shown while plotting,
// the curtain that stands in for the view while something keeps it from
// plotting, the patterned separator of a split screen and the base of the
// split-screen table. The tools and tables of the apps derive their own.
#pragma once

#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/ui/windows/window.h"

// The blank band over the caption row while plotting.
class CPlottingCaption : public Cwindow {
public:
    CPlottingCaption();
    void Paint() override;
};

class Grapher::CCaption : public Cwindow {
public:
    CCaption(const TGeometry &geometry, Grapher *view);
    void Paint() override;
    // Recomputes what the band shows and marks it for painting.
    virtual void Update() { flags |= kFlagNeedsRepaint; }
    bool traceInfo = false;

protected:
    Grapher *m_view;
};

class Grapher::CCurtain : public Cwindow {
public:
    // Over the plot area, with an optional title and a text (UI string ids).
    CCurtain(std::uint32_t titleId, std::uint32_t textId, std::uint32_t flags);
    void Paint() override;
    std::uint32_t TitleId() const { return m_title; }
    std::uint32_t TextId() const { return m_text; }
    std::uint32_t Style() const { return m_style; }

private:
    std::uint32_t m_title, m_text, m_style;
};

class CPatWindow : public Cwindow {
public:
    CPatWindow(const TGeometry &geometry, const TPattern6 &pattern);
    void Paint() override;

private:
    const TPattern6 &m_pattern;
};

// The right-hand table of a plot/table split screen.
class Grapher::CTable : public Cwindow {
public:
    CTable(const TGeometry &geometry, Grapher *view);
    virtual void SelectCurve(int) {}
    virtual void RefreshRows() {}
    // The x of the selected row (undefined: none).
    virtual TBcdReal CurrentRowX() const { return TBcdReal{}; }
    // The table's part of the view state; false when a read does not fit.
    virtual bool SaveLoadState(TStateSerializer &) { return true; }
    // One row down (step > 0) or up, the cursor x following; false, after
    // the refusal flash, when the table cannot move.
    virtual bool MoveRow(int) { return false; }
    // The table's part of the view's description: the visible rows as text.
    virtual void Describe(TTextBuilder &) {}
    // The font size, 0 small to 2 large (-1: none), and its change.
    virtual int FontSize() const { return -1; }
    virtual void SetFontSize(int) {}

protected:
    Grapher *m_view;
};

// The two separator patterns (plot/plot, plot/table).
const TPattern6 &SeparatorPattern(int layout);
// A UI string of the plot view, with the view's own English text for the
// ids the string table lacks.
const char16_t *PlotViewString(std::uint32_t id);
