// Grapher is the base of every graphing app's Plot view. It is no window
// itself: it owns the view's windows (one or two sketches, a separator, a
// split-screen table, the caption band and, while something blocks
// plotting, a curtain), the curves being plotted, the cursor's values, the
// current mode and the cursor animation. An app derives from it, fills the
// pure operations, loads its curves and calls StartPlot. Exactly one exists
// per calculator at a time; it registers itself in the system object and
// every framework part reaches it through GetCurrentGrapher.
#pragma once

#include "Tamsk/plot/curves/curve_set.h"
#include "Tamsk/plot/curves/lazy_context.h"
#include "Tamsk/plot/drawing/plot_axis.h"
#include "Tamsk/plot/view/plot_state.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/popups/menu.h"

#include <cstdint>

class Cwindow;
struct TEvent;

// Flags of StartPlot and OpenLayout.
inline constexpr std::uint32_t PlotLayoutMask = 0x3;
inline constexpr std::uint32_t PlotLayoutFull = 0;
inline constexpr std::uint32_t PlotLayoutPlotPlot = 1;
inline constexpr std::uint32_t PlotLayoutPlotTable = 2;
inline constexpr std::uint32_t PlotSkipCurveCheck = 0x4;
inline constexpr int PlotCurtainStyleShift = 3;

// Bits of Grapher::cursorFlags.
inline constexpr std::uint8_t CursorBlinks = 0x1;
inline constexpr std::uint8_t CursorCrosshair = 0x2;

// UI strings the view shows.
inline constexpr std::uint32_t StringNoFunctionsChecked = 2287;
inline constexpr std::uint32_t StringMenuKey = 243;
inline constexpr std::uint32_t StringCannotAutoscale = 1329;
inline constexpr std::uint32_t StringInsufficientResolution = 758;
// The autoscaler's answer when the user cancelled it.
inline constexpr int AutoscaleCancelled = 5;

// The view's geometry: the plot area above the bottom row.
inline constexpr int PlotAreaHeight = 219;
inline constexpr int PlotCaptionWidth = 265;

class Grapher;
class Cdialog;
class CChoose2;
class TStateSerializer;
class TTextBuilder;
struct TChooseItem;
struct TDialogPage;
struct TPlotMode;
struct TPlotModeHooks;

// The modes of a plot view, by index.
enum TPlotModeIndex : int {
    PlotModeFreeCursor = 0,
    PlotModeTrace = 1,
    PlotModeTraceTable = 2,
    PlotModeSlope = 3,
    PlotModeSignedArea = 4,
    PlotModeZoomBox = 5,
    PlotModeResult = 6,
    PlotModePopup = 7,
};
inline constexpr int PlotModeCount = 8;

// A zoom box of one sketch: its two corner pixels; drawn tells whether the
// box is on the picture now (it is XOR-drawn, so drawing twice erases it).
struct TSelectionBox {
    std::uint8_t active = 0;
    std::uint8_t drawn = 0;
    TPoint first = {0, 0}, second = {0, 0};
};

// The shaded columns of one sketch in the signed area tool: from the start
// column to the cursor's column, both included; drawn as for the boxes.
struct TShadeSpan {
    std::uint8_t active = 0;
    std::uint8_t drawn = 0;
    std::int32_t start = 0, end = 0;
};

// The per-mode work area of the tools.
struct TPlotToolState {
    // StartPlot's flags while a curve choice is pending.
    std::uint32_t toolMode = 0;
    // Analysis result: the tool (0 root, 1 extremum, 2 + b intersection
    // with curve b), the kind of the result and its point.
    std::uint32_t toolKind = 0;
    std::uint32_t resultKind = 0;
    TPlotPoint result = {};
    // Zoom box: the boxes of the primary and the secondary sketch and the
    // first corner's values.
    TSelectionBox box[2] = {};
    std::uint8_t hasFirstCorner = 0;
    TPlotPoint firstCorner = {};
    // Signed area: the two ends (undefined until set), the cursor value
    // while shading and the spans of both sketches.
    TBcdReal areaStart = {}, areaEnd = {}, areaCursor = {};
    TShadeSpan span[2] = {};
    // Definition popup.
    Cwindow *popup = nullptr;
    // Zoom menu preparation.
    std::uint8_t zoomOptions = 0;
    std::uint8_t zoomUndo = 0;
};

class Grapher {
public:
    class CSketch;
    class ABCFramebufferSketch;
    class ABCOnionSketch;
    class CXSketch;
    class CTable;
    class CCaption;
    class CCurtain;
    class CAutoscaler;
    class CPopaSketch;
    class CPolarSketch;
    class CParametricSketch;
    class CPolarTable;
    class CParametricTable;
    struct TMenuCommand;

    struct TCurveLayout {
        int entriesPerCurve, maxCurves, curvesPerChoice;
    };

    Grapher();
    virtual ~Grapher();
    Grapher(const Grapher &) = delete;
    Grapher &operator=(const Grapher &) = delete;

    // --- Operations the apps fill or change ---
    virtual const char16_t *GetIndependentVarName() const = 0;
    virtual TObjRef GetIndependentVar() const;
    virtual const char16_t *GetXAxisName() const { return u"X"; }
    virtual const char16_t *GetYAxisName() const { return u"Y"; }
    // The app's sketch on a geometry of the desktop; flags are sketch flags.
    virtual CSketch *CreateSketch(const TGeometry &geometry, std::uint32_t sketchFlags) = 0;
    virtual CTable *CreateTable(const TGeometry &) { return nullptr; }
    virtual CCaption *CreateCaption(const TGeometry &geometry);
    virtual int GetCurrentCurve() const { return m_state.currentCurve; }
    // False when i is already current.
    virtual bool SetCurrentCurve(int i);
    // Moves by a signed step, wrapping among the loaded curves; false
    // (nothing changed) when none is loaded or the curve stays.
    virtual bool StepCurrentCurve(int step);
    virtual bool LabelsShowVariable() const { return true; }
    virtual bool LoadCurves(const TCurveSetOps *ops, std::uint32_t mask);
    // Opens the start curtain when no curve is loaded.
    virtual void CheckHaveCurves(std::uint32_t flags);
    virtual std::uint32_t GetNoCurvesMessage() const { return StringNoFunctionsChecked; }
    // 0, or the id of the message that keeps the view from opening.
    virtual int CheckPlotSetup(std::uint32_t flags);
    virtual void OnPlottingStateChanged(bool) {}
    // The decorator style from the options word's low four bits.
    virtual std::uint32_t GetDecoratorStyle() const;
    virtual TRealRange GetXRange() const = 0;
    virtual TBcdReal GetXPixelWidth() const = 0;
    virtual bool DefersSetupCheck() const { return true; }
    virtual TCurveLayout GetCurveLayout() const { return {1, CurveSetMaxCurves, 1}; }
    virtual TBcdReal GetCursorX() const { return m_state.cursorX; }
    virtual bool AcceptsX(const TBcdReal &) const { return true; }
    // A new definition for loaded curve k (of its first component).
    virtual void SetCurveDefinition(int k, TVexaObj *object) { curves.SetCurve(curves.Pairs() ? 2 * k : k, object); }
    // Whether an object may become a curve's definition.
    virtual bool IsPlottable(const TVexaObj *) const { return true; }
    virtual void SaveCursorToPlotState() {}
    // Curve i at x, in a lazily opened context; 0 when i is not loaded.
    virtual TBcdReal EvaluateCurve(int i, const TBcdReal &x, TLazyEvalContext &lazy);
    // The current curve at the plot state's cursor x.
    virtual TBcdReal GetCursorY();
    virtual void SetTraceMode(bool on, bool showCaption);
    virtual bool HasCurveOverlay() const { return false; }
    virtual bool RefreshCaptionOnInput() const { return false; }
    virtual int GetPlotHelpId() const = 0;
    // The keys every mode shares (help, views, crosshair, clearing, the
    // description, then the zoom keys); true when taken.
    virtual bool HandleCommonKey(CSketch *sketch, TEvent *event);
    // The autoscaler: 0 and the window found, or a failure (1330-1333 as
    // text ids, AutoscaleCancelled). The base finds nothing.
    virtual int Autoscale(std::uint32_t, TPlotWindow *) { return AutoscaleCancelled; }
    virtual void AddDataToBounds(void *) {}
    virtual void AddCurveToBounds(int, void *) {}
    // A message curtain over the view.
    virtual void ShowMessage(std::uint32_t titleId, std::uint32_t textId);

    // --- The view ---
    void StartPlot(std::uint32_t flags);
    void OpenLayout(std::uint32_t flags);
    void SyncPlotState();
    // Autoscales over all curves, or first asks which (command 4) when
    // more than one curve choice is loaded.
    void ChooseCurveFirst();
    // That question's answer: row r of the choices, past them all curves;
    // -1 (cancelled) keeps the window.
    void OnAutoscaleChoice(int row);
    void AutoscaleAndPlot(std::uint32_t mask);
    // 1 when the window cannot be shown, 3 applied to the secondary
    // sketch, 2 to the primary.
    int ApplyWindowRecord(const TPlotWindow &window, std::uint32_t flags);
    void ApplyPendingWindow();
    // A start curtain titled by a string id (0: none) with a text id.
    void ShowStartCurtain(std::uint32_t flags, std::uint32_t titleId, std::uint32_t textId);
    void DeleteCurtain();

    void SetCursor(const TBcdReal &x, const TBcdReal &y, CSketch *source, bool save);
    void SetCursorFromPoint(const TPlotPoint &point);
    bool TrySetCursorX(const TBcdReal &x, bool flash);
    void ToggleTrace() { SetTraceMode(!Trace(), !Trace()); }
    void ToggleCrosshair();

    void SetCaption(CCaption *caption);
    void ShowCaption();
    void ShowAppMenu();
    void RestoreDefaultCaption();
    void LeaveMode();
    void MarkCaption();

    // The mode shown: the record's index, or the default one.
    int ModeIndex() const;
    const TPlotMode *Mode() const { return mode; }
    void SetMode(const TPlotMode *record, int index);

    // The cursor animation: (re)started whenever the cursor flags are set.
    void RestartAnimation();
    void StopAnimation();

    // The trace state shared with the other plot views; Commit writes it
    // back into the settings image.
    TPlotState &PlotState() { return m_state; }
    const TPlotState &PlotState() const { return m_state; }
    void CommitPlotState() { StorePlotState(m_state); }
    bool Trace() const { return m_state.Trace(); }
    bool IsSplit() const { return separator != nullptr; }

    // The desktop's menu-key colour while the view is open.
    static bool MenuKeyColour(Cmenu *menu, std::uint16_t &colour);

    // --- Zooming (plot_keys.cpp) ---
    // Plus, Minus and Shift+5; true when taken.
    bool HandleZoomKey(CSketch *sketch, TEvent *event);
    // The window that the zoom flags (ZoomFlag*) make of the primary sketch.
    TPlotWindow ComputeZoomWindow(std::uint32_t flags) const;
    // The view's description cut to 99 characters, on the clipboard.
    void CopyDescription() const;

    // --- Menus and forms (plot_menus.cpp) ---
    // The command of a chooser id; apps add their own ids.
    virtual const TMenuCommand *GetMenuCommand(int id) const;
    // Opens a command's chooser (placement 6: centred, else under that
    // soft key); false with the refusal flash when it may not open.
    bool RunMenuCommand(int id, int placement);
    // The chooser list of the Zoom command (1) and of the view menu (11):
    // the apps' and the system's; none refuses the command.
    virtual const TChooseItem *GetZoomMenu() const { return nullptr; }
    virtual const TChooseItem *GetViewsMenu() const { return nullptr; }
    // The table's font size (0 small, 1 medium, 2 large), -1 without one.
    virtual int GetTableFontSize() const;
    virtual void SetTableFontSize(int size);
    // The form page of a page id (13-15); the apps give page 14.
    virtual const TDialogPage *GetSetupForm(int page) const;
    // Opens page 13-15; null when there is no such page.
    Cdialog *OpenSetupForm(int page);
    // The close hook of the framework's pages: the form is freed (false:
    // nothing left for the closing form to do), then a committed value moves
    // the trace there (page 15 shows the caption again).
    static bool ApplySetupFormValue(Cdialog *form, bool commit);
    // The label of loaded curve k, as the choosers show it.
    virtual void CurveLabel(int k, TTextBuilder &out) const;
    // The open chooser's command id (0: none) and the open form's page.
    int OpenCommand() const;
    int OpenFormPage() const;
    void ForgetChooser() { m_chooser = nullptr; m_command = 0; }
    void ForgetForm() { m_form = nullptr; m_formPage = 0; }

    // --- Tools (plot_zoom_box.cpp, plot_signed_area.cpp, plot_analysis.cpp) ---
    void StartBoxZoom();
    void StartSignedArea();
    // Menu command 12's choice: row r of the other curves, then the x axis.
    void ChooseSecondCurve(int row, bool chosen);
    void FindRoot();
    void FindExtremum();
    void FindIntersection(int b);
    // The signed area tool found an area (undefined when it could not).
    virtual void OnSignedArea(const TBcdReal &) {}
    // Shows an analysis result (or that none was found) and enters mode 6.
    void ShowAnalysisResult(std::uint32_t toolKind, std::uint32_t kind, const TPlotPoint &point);
    // The slope tool of the Function app: its caption and mode 3.
    void EnterSlopeMode(CCaption *slopeCaption);
    virtual CCaption *CreateSlopeCaption() { return nullptr; }
    // The caption band's geometry.
    static TGeometry CaptionGeometry();

    // --- Saved view state and description (plot_view_state.cpp) ---
    // Measures, writes or reads the view state; reading answers false
    // (the view as it was) when the block does not fit this view.
    bool SaveLoadViewState(TStateSerializer &serializer);
    // What a view keeps beside the framework's state, at the end of the
    // same block: measured or written; when reading, first only checked
    // (apply false, before anything changes), then read and applied.
    virtual bool TransferOwnState(TStateSerializer &, bool) { return true; }
    // The plain-text description of the view.
    void WriteStateText(TTextBuilder &text) const;

    TCurveSet curves;
    TBcdReal cursorX = {};
    TBcdReal cursorY = {};
    const TMenuDef *appMenu = nullptr;
    Cwindow *curtain = nullptr;
    int animationTimer = 0;
    std::uint8_t cursorFlags = 0;
    std::uint8_t cursorPhaseStep = 0;
    std::uint8_t cursorPhase = 0;
    const TPlotMode *mode = nullptr;
    CSketch *primarySketch = nullptr;
    Cwindow *separator = nullptr;
    CSketch *secondarySketch = nullptr;
    CTable *table = nullptr;
    CCaption *caption = nullptr;
    TPlotToolState toolState;
    std::uint32_t secondCurve = 0;
    // Set while a saved state is only checked, not applied: the modes'
    // state functions stop after their checks.
    bool stateCheckOnly = false;

private:
    friend struct TPlotViewStateAccess;
    static int AnimationTick(int id, void *user);
    static int ChooserEvent(CChoose2 *box, int code, std::intptr_t argument);
    std::uint8_t StateSignature() const;
    bool SignatureFits(std::uint8_t saved) const;
    bool TransferViewBody(TStateSerializer &serializer, bool apply);
    static bool DesktopPaintHook(Cwindow *window, bool before);
    void DeleteWindows();

    TPlotState m_state;
    int m_modeIndex = 0;
    Cwindow::TPaintHook m_savedDesktopPaint = nullptr;
    CChoose2 *m_chooser = nullptr;
    std::uint64_t m_chooserSerial = 0;
    int m_command = 0;
    int m_placement = 0;
    bool m_chooserSelected = false;
    Cdialog *m_form = nullptr;
    int m_formPage = 0;
};

// The sprite chooser, key handler, tap handler and tap precondition of a
// mode, its hooks record, state transfer and exit; a null field leaves the
// default mode's. The receiver of the member callbacks is the sketch.
struct TPlotMode {
    const struct TCursorSprite *(*spriteChooser)(Grapher::CSketch *sketch) = nullptr;
    bool (*keyHandler)(Grapher::CSketch *sketch, TEvent *event) = nullptr;
    // False when not handled: the default mode's tap handler runs then.
    bool (*tapHandler)(Grapher::CSketch *sketch, TPoint pixel) = nullptr;
    bool (*tapPrecondition)(Grapher *view) = nullptr;
    const TPlotModeHooks *hooks = nullptr;
    // Writes or reads the mode's state; reading answers false when the
    // values read do not fit the view.
    bool (*state)(Grapher *view, TStateSerializer &serializer) = nullptr;
    void (*exit)(Grapher *view) = nullptr;
};

// What tools drawing over the picture are told, per sketch. "scrolled"
// comes before the picture moves by delta (take the drawing off, move the
// marks); the cursor-moved call that follows every scroll draws again.
struct TPlotModeHooks {
    void (*cursorMoved)(Grapher::CSketch *sketch) = nullptr;
    void (*pictureRedrawn)(Grapher::CSketch *sketch) = nullptr;
    void (*decorationsRedrawn)(Grapher::CSketch *sketch) = nullptr;
    void (*scrolled)(Grapher::CSketch *sketch, TPoint delta) = nullptr;
    // False forbids pinching.
    bool (*stretchAllowed)(Grapher::CSketch *sketch) = nullptr;
    void (*windowSet)(Grapher *view, std::uint32_t flags) = nullptr;
};

// The mode record of an index 0-7.
const TPlotMode *PlotModeRecord(int index);

// Flags of ComputeZoomWindow.
inline constexpr std::uint32_t ZoomFlagX = 0x1;
inline constexpr std::uint32_t ZoomFlagY = 0x2;
inline constexpr std::uint32_t ZoomFlagRecentre = 0x4;
inline constexpr std::uint32_t ZoomFlagIn = 0x8;
inline constexpr std::uint32_t ZoomFlagOut = 0x10;
inline constexpr std::uint32_t ZoomFlagSquare = 0x20;

// The registered plot view of the current calculator, or null.
Grapher *GetCurrentGrapher();

// The pattern 455 >> (6 - phase) of the crosshair at a phase 0..5.
inline int CrosshairMask(int phase) { return 455 >> (6 - phase); }
