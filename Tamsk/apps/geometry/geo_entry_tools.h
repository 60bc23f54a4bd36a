// The tools that do not collect picks stage by stage: the function-plot
// tools (one typed expression), the slider tool (drag, arrows or a typed
// value), the zoom-box tool (two corners) and the label tool (a measure's
// name).
#pragma once

#include "Tamsk/apps/geometry/geo_tool.h"

namespace geometry {

class CFunctionPlotActionSequence : public CGeoTool {
public:
    CFunctionPlotActionSequence(CGeoPlot2 *view, const char16_t *prefix, std::uint32_t prompt);
    void *MakePick(double, double, TGeoObject *) override { return nullptr; }
    bool AddPick(double x, double y, TGeoObject *object, void *value) override;
    const char16_t *GetEditText() override { return prefix; }

    const char16_t *prefix;
};

class CSliderActionSequence : public CGeoTool {
public:
    CSliderActionSequence(CGeoPlot2 *view, int index);
    ~CSliderActionSequence() override;
    void DrawPreview() override {}
    void *MakePick(double, double, TGeoObject *) override;
    int GetTargetIndex() override { return objectIndex; }
    int ApplyText(const char16_t *text, int *errorAt) override;
    bool OnKey(TEvent *event) override;
    bool OnDrag(TEvent *event) override;
    const TMenuKey *GetSoftMenu(int index) override;

    // One step of the arrows (+1 Right, -1 Left); false stops the repeat.
    bool Step(int direction);
    // Sets the value from a pointer at pixel x over the bar.
    void SetFromPointer(int x);
    TGeoObject *Slider() const;

    int objectIndex;
    bool dragging = false;
    bool ignoreFirstTap = true;
};

class CZoomBoxActionSequence : public CGeoTool {
public:
    explicit CZoomBoxActionSequence(CGeoPlot2 *view);
    const char16_t *ShowPrompt() override;
    void *MakePick(double, double, TGeoObject *) override { return nullptr; }
    bool AddPick(double x, double y, TGeoObject *object, void *value) override;
    bool UndoPick() override;
    void DrawPreview() override;
    // The second corner for the cursor at (cx, cy): the view's proportions.
    void SecondCorner(double cx, double cy, double *x2, double *y2) const;

    double cornerX = 0;
    double cornerY = 0;
    bool haveCorner = false;
};

class CMesureNameActionSequence : public CGeoTool {
public:
    CMesureNameActionSequence(CGeoPlot2 *view, int measure);
    ~CMesureNameActionSequence() override;
    int GetEditedIndex() override { return measureIndex; }
    const char16_t *GetEditText() override;
    int ApplyText(const char16_t *text, int *errorAt) override;
    const TMenuKey *GetSoftMenu(int) override { return nullptr; }
    // "Dock" (when the user placed the label) and "Delete" before the keys
    // of the entry line.
    const TMenuDef *EntryMenu() override;

    int measureIndex;
};

// The slider row: adds a slider object at once and opens its parameter
// form; no tool.
CGeoPlot2::CActionSequence *GeoAddSlider(CGeoPlot2 *view);
// The text tools the view starts on a long press.
CGeoPlot2::CActionSequence *GeoMakeTextTool(CGeoPlot2 *view, int kind, int index);

} // namespace geometry
