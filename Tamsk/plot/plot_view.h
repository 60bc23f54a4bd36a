// Grapher is the base of every graphing app's Plot view. It is no window
// itself: it owns the view's windows (one or two sketches, a separator, a
// split-screen table, the caption band and, while something blocks
// plotting, a curtain), the curves being plotted, the cursor's values, the
// current mode and the cursor animation. An app derives from it, fills the
// pure operations, loads its curves and calls StartPlot. Exactly one exists
// per calculator at a time; it registers itself in the system object and
// every framework part reaches it through GetCurrentGrapher.
#pragma once

#include "Tamsk/plot/curve_set.h"
#include "Tamsk/plot/lazy_context.h"
#include "Tamsk/plot/plot_axis.h"
#include "Tamsk/plot/plot_state.h"
#include "Tamsk/ui/bitmap.h"
#include "Tamsk/ui/menu.h"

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

// The sprite chooser, key handler, tap handler and tap precondition of a
// mode, its hooks record, state save and load, and exit. The records live
// in the mode table of the tools; a null field leaves the default.
struct TPlotModeHooks {
    void (*pictureRedrawn)(Grapher *view) = nullptr;
    void (*cursorMoved)(Grapher *view) = nullptr;
    void (*windowSet)(Grapher *view, std::uint32_t flags) = nullptr;
};

struct TPlotMode {
    const struct TCursorSprite *(*spriteChooser)(Grapher *view) = nullptr;
    bool (*keyHandler)(Grapher *view, TEvent *event) = nullptr;
    bool (*tapHandler)(Grapher *view, const TPlotPoint &point) = nullptr;
    bool (*tapPrecondition)(Grapher *view) = nullptr;
    const TPlotModeHooks *hooks = nullptr;
    bool (*saveLoad)(Grapher *view, bool save) = nullptr;
    void (*exit)(Grapher *view) = nullptr;
};

// The per-mode work area of the tools.
struct TPlotToolState {
    std::uint32_t toolMode = 0;
    std::uint32_t resultKind = 0;
    TPlotWindow zoomBox[2] = {};
    TBcdReal areaStart = {}, areaEnd = {};
    Cwindow *popup = nullptr;
};

class Grapher {
public:
    class CSketch;
    class ABCFramebufferSketch;
    class CXSketch;
    class CTable;
    class CCaption;
    class CCurtain;
    class CAutoscaler;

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
    virtual void SaveCursorToPlotState() {}
    // Curve i at x, in a lazily opened context; 0 when i is not loaded.
    virtual TBcdReal EvaluateCurve(int i, const TBcdReal &x, TLazyEvalContext &lazy);
    // The current curve at the plot state's cursor x.
    virtual TBcdReal GetCursorY();
    virtual void SetTraceMode(bool on, bool showCaption);
    virtual bool HasCurveOverlay() const { return false; }
    virtual bool RefreshCaptionOnInput() const { return false; }
    virtual int GetPlotHelpId() const = 0;
    // The keys every mode shares (menus, views, zooms); true when taken.
    virtual bool HandleCommonKey(CSketch *, TEvent *) { return false; }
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
    void ChooseCurveFirst();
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

private:
    static int AnimationTick(int id, void *user);
    static bool DesktopPaintHook(Cwindow *window, bool before);
    void DeleteWindows();

    TPlotState m_state;
    int m_modeIndex = 0;
    Cwindow::TPaintHook m_savedDesktopPaint = nullptr;
};

// The registered plot view of the current calculator, or null.
Grapher *GetCurrentGrapher();

// The pattern 455 >> (6 - phase) of the crosshair at a phase 0..5.
inline int CrosshairMask(int phase) { return 455 >> (6 - phase); }
