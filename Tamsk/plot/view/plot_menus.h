// The choosers and forms of a plot view: the command record of each
// chooser (its list, what a choice does, when it may open, which row is
// marked), the common chooser callback, the framework's form pages (zoom
// factors, go to) and the plot option variables "Cursor" and "Method".
#pragma once

#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/ui/lists/choose_item.h"

#include <cstdint>

struct TBuiltinDesc;
struct TVexaObj;

struct Grapher::TMenuCommand {
    // The chooser's list for this opening.
    const TChooseItem *(*items)(Grapher *view) = nullptr;
    // A choice: the member handler, the plain one, then the done handler
    // with its selected flag set (clear when the chooser closed without
    // a choice).
    void (Grapher::*member)(int row) = nullptr;
    void (*plain)(int row) = nullptr;
    void (*done)(Grapher *view, int row, bool selected) = nullptr;
    bool (*enabled)(Grapher *view) = nullptr;
    bool (*precondition)() = nullptr;
    // The row to mark (-1: none) and whether it is checked.
    int (*highlight)(Grapher *view, bool &checked) = nullptr;
    int (*plainHighlight)(bool &checked) = nullptr;
    // The row selected when the chooser opens (-1: the first).
    int (*secondRow)(Grapher *view) = nullptr;
    void (*preOpen)(Grapher *view) = nullptr;
};

// The records of a chooser whose rows come from callbacks: one row whose
// text the callback gives, and the list of such rows (word: its kind,
// title string and flags).
TChooseItem CallbackTextRow(TChooseTextFn text);
TChooseItem CallbackList(std::uint32_t word, TChooseItemFn row, TChooseCountFn count);

// Command 4, "Autoscale using…": a row per curve choice, then all of them.
const Grapher::TMenuCommand &AutoscaleCommand();
// The number of curve choices loaded (curves per choice of the view's layout).
int AutoscaleChoiceCount(const Grapher &view);
// Row r's text: the choice's curves as label "=" definition (a pair's first
// definition cut to six characters), or "All plots" past the last choice.
void AutoscaleChoiceLabel(const Grapher &view, int row, char16_t (&text)[41]);

// Base command ids.
inline constexpr int PlotCommandZoom = 1;
inline constexpr int PlotCommandAutoscale = 4;
inline constexpr int PlotCommandFontSize = 10;
inline constexpr int PlotCommandViews = 11;
inline constexpr int PlotCommandSecondCurve = 12;

// Form pages.
inline constexpr int PlotPageZoomFactors = 13;
inline constexpr int PlotPageAppGoTo = 14;
inline constexpr int PlotPageGoTo = 15;

// Data words of the option variables: the options word's mask.
inline constexpr std::intptr_t PlotOptionCursorMask = 0x30;
inline constexpr std::intptr_t PlotOptionMethodMask = 0xC0;
// The options bits of the descriptor's mask as a real.
TVexaObj *GetPlotOptionVar(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// 0, 1 or 2 into the masked bits: not an integer answers "Error: Invalid
// input", beyond 0..2 "Error: Out of bounds".
TVexaObj *SetPlotOptionVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
