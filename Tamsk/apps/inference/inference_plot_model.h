// The geometry of the distribution picture: the value range of the axis,
// the density curve (normal, or Student t for few degrees of freedom), its
// vertical scale and the shaded region of a test or an interval. Everything
// here is arithmetic on the numbers the view reads from the state block;
// the window only turns it into pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace inference {

// What the picture is drawn from, read from the block by the view.
struct TPlotInputs {
    bool interval = false;
    int type = 0;            // test or interval type 0..5
    int alternative = 0;     // 0 less, 1 greater, 2 not equal
    bool adjust = false;     // the α (tests) or C (intervals) adjust mode
    double score = 0;        // TestScore (tests) or CritScore (intervals)
    double spread = 1;       // slot 20
    double centre = 0;       // zero for the T kinds and the two-sample tests
    double df = 0;           // T kinds
    double critScore = 0, critVal1 = 0, critVal2 = 0;
    double testScore = 0;
    double testValue = 0;    // the observed value of Z 1 µ (Mean₁) or Z 1 π (TestValue)
};

struct TPlotModel {
    bool studentT = false;
    double df = 0;
    double centre = 0, spread = 1, score = 0;
    double left = 0, right = 0, perPixel = 0;   // value axis
    double lower = 0, upper = 0;                // region bounds
    double scale = 0;                           // density per pixel of height
    int width = 0, height = 0, lineHeight = 0;
    int baseline = 0;
    bool interval = false;
    int alternative = 0;
};

// The kinds whose picture uses the Student t density when they have few
// degrees of freedom.
inline bool IsTKind(int type) { return type == 4 || type == 5; }
// Tests whose region is a score and its mirror (word 8, byte 1 of the plot
// descriptor): Z µ₁-µ₂, Z π₁-π₂, T 1 µ, T µ₁-µ₂.
inline bool MirrorsScore(int type) { return type == 1 || type >= 3; }

// False (nothing to draw) when the spread is zero or not finite, the score
// or the centre is not finite, or the density cannot be computed.
bool BuildPlotModel(const TPlotInputs &in, int width, int height, int lineHeight, TPlotModel &out);

// The density of the model at value x; negative when it cannot be computed.
double PlotDensity(const TPlotModel &model, double x);
bool InPlotRegion(const TPlotModel &model, double x);
double ColumnValue(const TPlotModel &model, int column);
// The column of value x, clamped into 0..width-1.
int ValueColumn(const TPlotModel &model, double x);

// The curve height in pixels of every column, column 0 included.
std::vector<std::uint8_t> CurveHeights(const TPlotModel &model);

} // namespace inference
