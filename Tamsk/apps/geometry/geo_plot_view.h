// The Geometry app's Plot view: a window over the world plane at a fixed
// number of world units per pixel, holding the construction's display
// lists in pixels, the bar window at the bottom of the screen and the
// active construction tool. The window values, the cursor and every
// object's flags live in the state block (TGeoAppData); the view keeps
// presentation state only and rebuilds everything from the block when it
// opens.
#pragma once

#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>
#include <string>
#include <vector>

struct TAppClass;
struct TMenuKey;

class CGeoPlot2 : public Cwindow {
public:
    class CActionSequence;

    // The bar at the bottom of the desktop: the two soft keys, the cursor's
    // coordinates, the names of the objects under the cursor and, with a
    // tool, its prompt and preview value.
    class CGeoMenuObject : public Cwindow {
    public:
        static constexpr int kHeight = 21;
        static constexpr int kNamesUnits = 100;

        explicit CGeoMenuObject(CGeoPlot2 *owner);
        ~CGeoMenuObject() override;

        void Paint() override;
        bool OnPointer(TEvent *event, bool fromPopup) override;
        bool OnKey(TEvent *event) override;
        void Refresh() override {}

        // The names of the objects under the cursor, ", "-separated.
        void RebuildNames();
        // Scroll timer tick: 0 stops, else the next period.
        int ScrollTick();

        std::u16string names;
        std::u16string valueText;
        std::u16string promptText;
        std::int32_t namesScroll = 0, namesWidth = 0;
        std::int32_t promptScroll = 0, promptWidth = 0;
        std::int32_t valueScroll = 0, valueWidth = 0;
        std::int32_t textLeft = 54;
        std::int32_t namesLeft = 0;
        std::int32_t split = 0;
        bool namesOverflow = false, promptOverflow = false, valueOverflow = false;
        std::int32_t scrollTimer = -1;
        CGeoPlot2 *plot = nullptr;

    private:
        // Draws a text in its room, scrolled when it is wider; answers
        // whether it overflows.
        bool DrawScrolled(const std::u16string &text, int scroll, int width, int x, int y, int room,
                          bool rightAligned);
        void StartScrollTimer();
        std::int32_t m_dragStartX = 0;
    };

    struct TDragState {
        std::int32_t pixelDx = 0;
        std::int32_t pixelDy = 0;
        bool prepared = false;
    };

    CGeoPlot2();
    ~CGeoPlot2() override;

    // Window.
    std::int32_t MapX(double x) const;
    std::int32_t MapY(double y) const;
    double PixelToWorldX(int px) const;
    double PixelToWorldY(int py) const;
    bool NormaliseWindow(int width);
    void Refresh() override;
    void RefreshWindow();
    void StampHistory();
    // Sets the pixel size and the lower left corner, then refreshes.
    void PlaceWindow(double unitsPerPixel, double xMin, double yMin);
    void ScrollPixels(int dx, int dy);
    void SetCursorPixel(int px, int py);
    void SetCursorPoint(double x, double y);
    void ZoomAboutCursor(double factor);
    void ZoomInteger();
    void ZoomDecimal();
    void ZoomAuto();
    void ZoomUndo();
    void PinchZoom(const TEvent &event);
    bool Resize(int w, int h) override;
    bool AcceptsTwoFingerGestures() override { return false; }
    int GetHelpTopic() override { return 103; }
    // Rebuilds the display lists from object first on (the content box is
    // reset when first is 0), then the animation timer and the hover.
    void RebuildDisplayLists(int first);
    bool UpdateAnimationTimer(bool allowStart);

    // Drawing.
    void Paint() override;
    void PaintBackground();
    void BuildDisplayList(geometry::TGeoObject &object);
    void DrawObject(const geometry::TGeoObject &object);
    void DrawPointMark(int x, int y, std::uint16_t colour, int style);
    void DrawLabels();
    int DrawMeasures(int y);
    int DrawParameterTexts(int y);
    // The shading of a measure of an area, in the colour of its text.
    void ShadeArea(const geometry::TGeoMeasure &measure, std::uint16_t colour);
    void DrawRubberBand();
    // The pixel of a, and where the ray from a through b leaves the view.
    void ExtendToBorder(double ax, double ay, double bx, double by, geometry::TGeoPixel *start,
                        geometry::TGeoPixel *end) const;

    // Picking, selection and dragging.
    void UpdateHover();
    bool SelectAt(int px, int py);
    void ToggleUnderCursor();
    void SelectInBox(int x0, int y0, int x1, int y1);
    void ClearSelection();
    // Whether an object is selected, and the last selected one.
    bool AnySelected(int *last = nullptr) const;
    void PrepareDrag();
    void MoveSelection();
    void MoveSelectionPixels(int dx, int dy);
    bool StartLabelDrag(int px, int py);
    void DragLabel(int dx, int dy);
    void EndLabelDrag();
    bool StartMeasureDrag(int px, int py);
    void DragMeasure(int dx, int dy);
    void EndMeasureDrag();
    bool OnPointer(TEvent *event, bool fromPopup) override;

    // Keys, options and tools.
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    int MoveStep(int counter, int key);
    int PageStep(int counter, int key);
    void SetTool(CActionSequence *t);
    // Called by a tool's destructor: the view forgets it and lays out the bar.
    void ForgetTool(CActionSequence *t);
    bool StartToolByIndex(int i);
    bool StartToolByKeyCode(int code);
    bool StartToolByChar(char16_t ch);
    bool StartToolByName(const char16_t *text);
    void OpenCommandCatalog();
    void DeleteWithDependents();
    // The option bits offered for the current targets.
    std::uint32_t OptionBits() const;
    void OpenOptionsMenu();
    // Applies option item bit to the current targets (colour and style take
    // their value).
    void ApplyOption(int bit, std::uint32_t value = 0);
    // Whether the bar offers "Options" without a tool.
    bool OffersOptions() const;

    int ViewWidth() const { return width; }
    int ViewHeight() const { return height; }
    double U() const { return appData->unitsPerPixel; }

    geometry::TGeoAppData *appData = nullptr;
    double contentBox[4] = {10000, -10000, 10000, -10000};
    std::int32_t savedEntryLine[4] = {};
    CActionSequence *tool = nullptr;
    TDragState dragState;
    bool selectionDragStarted = false;
    bool boxActive = false;
    std::int32_t box[4] = {};
    std::int32_t draggedMeasure = -1, measureDragDx = 0, measureDragDy = 0;
    std::int32_t draggedLabel = -1, labelDragDx = 0, labelDragDy = 0;
    std::uint32_t lastWindowChange = 0;
    bool pinchActive = false;
    double pinchStartWindow[geometry::GeoWindowValues] = {};
    CGeoMenuObject menuBar;
    std::uint32_t randomState = 0;
    std::int32_t animationTimer = -1;
    // The drag gesture scrolls the view for its remaining events.
    bool gestureScrolls = false;
    // Per object: an element(...) point whose start was recorded for this drag.
    std::vector<char> elementStart;
    void MarkMovable(int index, int budget);

private:
    void AddToContentBox(double x, double y);
    void SetWindowValues(const double (&values)[geometry::GeoWindowValues]);
    void GetWindowValues(double (&values)[geometry::GeoWindowValues]) const;
    void LayoutForTool();
};

// The interface through which the view hosts a construction tool. The
// base destructor gives the view its full height back.
class CGeoPlot2::CActionSequence {
public:
    explicit CActionSequence(CGeoPlot2 *host) : view(host) {}
    virtual ~CActionSequence();
    CActionSequence(const CActionSequence &) = delete;
    CActionSequence &operator=(const CActionSequence &) = delete;

    virtual void DrawPreview() {}
    // The prompt drawn in the bar; null for none.
    virtual const char16_t *ShowPrompt();
    virtual bool CanPick(const geometry::TGeoObject &object);
    // The preview for a pick at (x, y) of the object (null: a location);
    // a new CAS handle or null.
    virtual void *MakePick(double x, double y, geometry::TGeoObject *object);
    virtual bool UndoPick() { return false; }
    virtual bool OnKey(TEvent *) { return false; }
    virtual bool OnDrag(TEvent *) { return false; }
    virtual const TMenuKey *GetSoftMenu(int) { return nullptr; }
    virtual int GetTargetIndex() { return -1; }
    virtual int GetEditedIndex() { return -1; }
    virtual bool AcceptsValue() { return false; }
    virtual void ConfirmAtCursor() {}
    virtual void OnText(TEvent *) {}

    CGeoPlot2 *view;
    std::uint32_t promptId = 0;
    std::uint32_t kindMask = 0x0F;
    geometry::TCasRef preview;
};

// One row of the tool table: a name, the factory (which runs a view
// command and answers null, or makes a tool), a key code (255: none) and
// two shortcut letters. A row with an empty name ends the table.
struct TGeoToolRecord {
    char16_t name[20];
    CGeoPlot2::CActionSequence *(*factory)(CGeoPlot2 *view);
    std::uint8_t keyCode;
    std::uint8_t zero;
    char16_t upperLetter;
    char16_t lowerLetter;
};

namespace geometry {

// The view of the current Geometry app, null when none is open.
CGeoPlot2 *CurrentPlotView();
// The tool table the view starts tools from; the view commands when no
// other was set. The table ends with a row whose name is empty.
const TGeoToolRecord *GeoToolTable();
void SetGeoToolTable(const TGeoToolRecord *table);
// The rows of the view commands (zoom, the axes and traces shortcuts),
// ended by an empty row, for a complete table to include.
const TGeoToolRecord *GeoViewCommandRows();

// The window rules of the Plot view on a state block: the pixel size kept
// in range and rounded to two significant digits, the edges on whole
// pixels, the CAS's plot range widened; true when that range changed.
bool NormaliseBlock(TGeoAppData &data, int width);

void GeoToggleAxes(TGeoAppData *data);
void GeoClearTraces(TGeoAppData *data);
// Deletes every object and measure (after the confirmation of Clear).
void GeoClearConstruction(TGeoAppData *data);

// Palette of the colour grid; the entry nearest to a colour.
inline constexpr int GeoPaletteSize = 20;
extern const std::uint16_t kGeoPalette[GeoPaletteSize];
int GeoNearestPaletteCell(std::uint16_t colour);
// The point-style grid's table.
inline constexpr int GeoPointStyleCount = 8;
extern const std::uint8_t kGeoPointStyles[GeoPointStyleCount];

// A target of the options: selected or under the cursor.
bool GeoIsTarget(const TGeoObject &object);
// Fillable: one circle primitive, or a first primitive that is a closed polyline.
bool GeoIsFillable(const TGeoObject &object);

// Zoom-adjusted text size: the size index to draw a placed text with.
int GeoAdjustedFontSize(int baseSize, double placedUnitsPerPixel, double unitsPerPixel);

// The clip of a segment against a vertical strip: 0 outside, 4 inside,
// else bit 0 when the first end was cut and bit 1 when the second was.
int ClipSegmentToStrip(TGeoPixel a, TGeoPixel b, int left, int right, TGeoPixel *outA, TGeoPixel *outB);

} // namespace geometry

// The Plot view (view 1) and the Plot Setup view (view 4) of the app.
void InstallGeometryPlotViews(TAppClass &appClass);
