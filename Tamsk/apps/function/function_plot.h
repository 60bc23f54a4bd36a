// The Function app's Plot view: CFunctionPlotUI over Y = F(X) curves, its
// sketch with the tangent overlay, the slope caption and the "Fcn" tools
// (root, intersection, slope, signed area, extremum, tangent) whose results
// go to the app's Results variables.
#pragma once

#include "Tamsk/apps/graphing/graphing_plot_ui.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/sketch/sketch_x_function.h"

#include <cstdint>

namespace functionapp {

// Menu command ids of the view (beside the framework's).
inline constexpr int FcnCommand = 20;
inline constexpr int IntersectionCommand = 21;

// The "Fcn" items.
enum TFcnItem : int { FcnRoot = 0, FcnIntersection, FcnSlope, FcnSignedArea, FcnExtremum, FcnTangent };

// The tangent segment of a sketch: its ends in pixels of the picture.
struct TTangentSegment {
    std::uint8_t shown = 0;
    std::uint8_t steep = 0;
    std::uint16_t curve = 0;
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class CFunctionSketch : public Grapher::CXSketch {
public:
    using CXSketch::CXSketch;
    // XORs the tangent over the picture (its second drawing erases it);
    // with recompute, the segment is worked out anew first.
    void DrawOverlay(bool recompute) override;
    // The tangent at the cursor within the sketch's ranges widened by one
    // pixel; false (nothing shown) without a defined segment.
    bool ComputeTangent();
    // The halo and line colours of a curve colour over a background.
    static void TangentColours(std::uint16_t background, std::uint16_t curve, std::uint16_t &halo,
                               std::uint16_t &line);

    TTangentSegment tangent;

private:
    void XorTangent();
};

class CSlopeCaption : public CRenderedCaption {
public:
    using CRenderedCaption::CRenderedCaption;
    void Render(TTextBuilder *text) override;
};

class CFunctionPlotUI : public graphing::CGraphingPlotUI {
public:
    CFunctionPlotUI() = default;
    ~CFunctionPlotUI() override;

    const char16_t *GetIndependentVarName() const override { return u"X"; }
    CSketch *CreateSketch(const TGeometry &geometry, std::uint32_t flags) override;
    CTable *CreateTable(const TGeometry &geometry) override;
    TRealRange GetXRange() const override;
    TBcdReal GetXPixelWidth() const override;
    bool DefersSetupCheck() const override { return false; }
    void AddCurveToBounds(int index, void *scaler) override;
    void SaveCursorToPlotState() override { PlotState().cursorX = cursorX; }
    void SetTraceMode(bool on, bool showCaption) override;
    bool HasCurveOverlay() const override { return tangentOn != 0; }
    int GetPlotHelpId() const override { return 63; }
    const TMenuCommand *GetMenuCommand(int id) const override;
    CCaption *CreateSlopeCaption() override;
    void OnSignedArea(const TBcdReal &area) override;
    // One byte after the framework's state: whether the tangent is shown.
    bool TransferOwnState(TStateSerializer &serializer, bool apply) override;

    // The slope of the traced curve at the plot state's cursor x, cached.
    TBcdReal GetSlopeAtCursor();
    // The "Fcn" items shown (five without a second curve).
    int FcnItemCount() const;
    int FcnItemAt(int row) const;
    void RunFcnItem(int item);
    // Shows or hides the tangent over the sketches that show the cursor.
    void SetTangent(bool on);
    // The view's soft menu for a plot mode.
    void InstallMenu(int plotMode);

    std::uint8_t tangentOn = 0;
    std::uint8_t slopeCurve = 255;
    TObjRef slopeExpr;
    TBcdReal slopeX = {};
    TBcdReal slopeValue = {};
};

// Opens the Plot view in plot mode 0 (full), 1 (detail) or 2 (table).
CFunctionPlotUI *OpenFunctionPlot(int plotMode);
// The current Function plot view, or null.
CFunctionPlotUI *CurrentFunctionPlot();

// Stores a tool result in the Results variable of the tool (0 root, 1
// extremum, 2 and above intersection), the signed area, or a slope.
void StoreToolResult(std::uint32_t toolKind, const TBcdReal &x);
void StoreSignedArea(const TBcdReal &area);
void StoreSlope(const TBcdReal &slope);

} // namespace functionapp
