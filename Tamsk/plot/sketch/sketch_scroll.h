// Scrolling a sketch. A push of the cursor or a drag moves the view by
// whole pixels: the pixels already drawn are shifted and only the band
// that the shift uncovers is plotted. A push of a whole sketch width (or
// height) or more is a jump instead: the range is recomputed so that the
// cursor's value lands on the target column (or row) and everything is
// replotted. A scroll whose window fails the window checks does not happen.
// The scroll object lives on the stack for one scroll.
#pragma once

#include "Tamsk/plot/sketch/fb_sketch.h"

#include <cstdint>

// Bits of Grapher::CSketch::ABCScroll::flags.
inline constexpr std::uint8_t ScrollJumpX = 0x01;
inline constexpr std::uint8_t ScrollJumpY = 0x02;
inline constexpr std::uint8_t ScrollFullRedraw = 0x04;
inline constexpr std::uint8_t ScrollByColumns = 0x08;
inline constexpr std::uint8_t ScrollValid = 0x10;
inline constexpr std::uint8_t ScrollDone = 0x20;

// The decorator style bits that draw axis labels.
inline constexpr std::uint32_t DecoratorLabelBits = 0x20002;

class Grapher::CSketch::ABCScroll {
public:
    // Decides the kind of scroll and, for jumps, the new ranges.
    ABCScroll(CSketch *sketch, TPoint delta, TPoint target);
    virtual ~ABCScroll() = default;
    ABCScroll(const ABCScroll &) = delete;
    ABCScroll &operator=(const ABCScroll &) = delete;

    // Performs a valid scroll; false (nothing changed) for an invalid one.
    bool Perform();

    TPoint delta;
    CSketch *sketch;
    TPoint target;
    std::uint8_t flags = 0;
    TRealRange newX = {}, newY = {};
    std::uint32_t decoratorStyle = 0;

protected:
    virtual void BeforeShift() = 0;
    virtual void PlotUncovered() = 0;
    virtual void AfterShift() {}
    virtual void Finish() {}

private:
    void UpdateAxes();
};

class Grapher::ABCFramebufferSketch::CScroll : public Grapher::CSketch::ABCScroll {
public:
    CScroll(ABCFramebufferSketch *sketch, TPoint delta, TPoint target);

    // The pixel columns the last band plot covered (first > last: none, or
    // everything was replotted).
    int firstColumn = 1, lastColumn = 0;

protected:
    void BeforeShift() override;
    void PlotUncovered() override;

private:
    ABCFramebufferSketch *Sketch() const { return static_cast<ABCFramebufferSketch *>(sketch); }
};

// The effective range [m, M] of an axis of count pixel steps moved by
// whole steps so that value lies on pixel target (counted from m's end).
TRealRange ShiftRangeToPixel(const TRealRange &range, int count, const TBcdReal &value, int target);
