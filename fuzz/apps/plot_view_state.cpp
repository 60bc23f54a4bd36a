// Feeds a plot view's saved state with arbitrary blocks, in the three
// layouts. Whatever a block holds, a read either leaves the view as it was
// opened or gives a view whose cursors, boxes and mode are in range, that
// paints, and whose state written again reads back to the same description
// in a view that starts anew. The app's files go to a scratch folder.
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/plot/tools/plot_tools.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/plot/view/plot_view_windows.h"
#include "Tamsk/plot/sketch/sketch_x_function.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/state_serializer.h"
#include "fuzz/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using fuzz::Check;

namespace {

// Parsed once by TWorld and shared by every view; each entry keeps a retained reference so that it
// outlives the views that draw it.
TVexaObj *g_curves[2] = {};

int NoArity(const char16_t *, int, void *) { return -1; }

// Every view is loaded with three curves, but only curves 0 and 1 have an object: curve 2 gives
// null, so an undefined curve is covered too. The callbacks handed a new object or number store
// nothing, which keeps the shared curves the same from one input to the next.
const TCurveSetOps kOps = {
    0,
    [](int, int, TTextBuilder &out) { out.AppendText(u"F1"); },
    [](int, int) -> const char16_t * { return u"X^2-2"; },
    [](int curve, int) -> TVexaObj * { return curve < 2 ? g_curves[curve] : nullptr; },
    [](int, int, TVexaObj *) { return false; },
    [](int curve, int) { return curve ? 0x0000FFu : 0xFF0000u; },
    [](int, int, std::uint32_t) {},
};

class FuzzGrapher : public Grapher {
public:
    const char16_t *GetIndependentVarName() const override { return u"X"; }
    CSketch *CreateSketch(const TGeometry &geometry, std::uint32_t flags) override
    {
        return new CXSketch(geometry, this, flags);
    }
    CTable *CreateTable(const TGeometry &geometry) override { return new CTable(geometry, this); }
    TRealRange GetXRange() const override
    {
        // Read afresh on each call, so the range follows the app's current window and not a copy
        // taken when the view opened.
        const TPlotAppHead head = ReadPlotAppHead();
        return {head.window.xMin, head.window.xMax};
    }
    TBcdReal GetXPixelWidth() const override { return ::GetXPixelWidth(GetXRange()); }
    int GetPlotHelpId() const override { return 0; }
};

// The globals point at members of this struct, so it has to outlive every view.
struct TWorld {
    CDesktop desktop{kScreenWidth, kScreenHeight};
    CSystem system;
    CApp *app = nullptr;
    TWorld()
    {
        // What the app saves goes to the run's own folder, never the caller's.
        SetHostFileRoot(fuzz::ScratchFolder("fuzz_plot_view_state").string());
        g_desktop = &desktop;
        g_system = &system;
        // Loading comes after the file root and both globals are set, so files are looked up in
        // the scratch folder.
        app = new CApp(*AppTableEntry(AppFunction));
        app->LoadData();
        system.currentApp = app;
        const char16_t *texts[2] = {u"X^2-2", u"SIN(X)"};
        for (int i = 0; i < 2; ++i) {
            const char16_t *position = nullptr;
            g_curves[i] = ParseText(texts[i], &position, nullptr, NoArity, nullptr, false, true);
            RetainObject(g_curves[i]);
        }
    }
};

std::u16string Describe(const Grapher &view)
{
    std::vector<char16_t> buffer(2048, 0);
    // The builder is told of 2047 of the 2048 zeroed characters; the last stays zero, so the
    // conversion below finds an end even when the text is full.
    TTextBuilder text(buffer.data(), 2047);
    view.WriteStateText(text);
    return std::u16string(buffer.data());
}

std::unique_ptr<FuzzGrapher> Open(std::uint32_t layout)
{
    auto view = std::make_unique<FuzzGrapher>();
    view->LoadCurves(&kOps, 3);
    view->StartPlot(layout);
    return view;
}

void CheckInRange(Grapher &view)
{
    Check(view.ModeIndex() >= 0 && view.ModeIndex() < PlotModeCount, "the mode is one of the table");
    for (int slot = 0; slot < 2; ++slot) {
        Grapher::CSketch *sketch = SketchOfSlot(&view, slot);
        // A slot without a sketch has no cursor or box to check.
        if (!sketch)
            continue;
        const TPoint c = sketch->CursorPixel();
        Check(c.x >= 0 && c.y >= 0 && c.x < sketch->width && c.y < sketch->height, "the cursor is on the sketch");
        const TSelectionBox &box = view.toolState.box[slot];
        // Corners count only while Zoom Box is the mode and the box is active; otherwise their
        // values are left unchecked. On a sketch 160 pixels wide, x may run from 0 to 159.
        if (view.ModeIndex() == PlotModeZoomBox && box.active)
            for (TPoint p : {box.first, box.second})
                Check(p.x >= 0 && p.y >= 0 && p.x < sketch->width && p.y < sketch->height, "a corner is on the sketch");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Built on the first input and kept for all later ones, so each pass below opens a view of its
    // own.
    static TWorld world;
    if (size > 4096)
        return 0;
    for (std::uint32_t layout : {PlotLayoutFull, PlotLayoutPlotPlot, PlotLayoutPlotTable}) {
        std::unique_ptr<FuzzGrapher> view = Open(layout);
        // Taken before the read, as the reference for a refused block.
        const std::u16string opened = Describe(*view);
        TStateSerializer reader = TStateSerializer::Reader(data, std::uint32_t(size));
        if (!view->SaveLoadViewState(reader)) {
            Check(Describe(*view) == opened, "a refused block leaves the view as opened");
            continue;
        }
        CheckInRange(*view);
        // Painting comes before the description and the save, so both see the view in the same
        // state.
        world.desktop.PaintTree();
        const std::u16string text = Describe(*view);
        // The serializer's kind decides what the one call does: this pass only counts bytes, and
        // the block is then allocated at exactly that size for the writer.
        TStateSerializer measure = TStateSerializer::Measure();
        Check(view->SaveLoadViewState(measure), "the state measures");
        std::vector<std::uint8_t> block(measure.Size());
        TStateSerializer writer = TStateSerializer::Writer(block.data(), std::uint32_t(block.size()));
        Check(view->SaveLoadViewState(writer), "the state writes");
        // The first view is gone before the second opens. A field missing from the written state
        // would keep its opening value there and show up as a different text.
        view.reset();
        std::unique_ptr<FuzzGrapher> again = Open(layout);
        TStateSerializer back = TStateSerializer::Reader(block.data(), std::uint32_t(block.size()));
        Check(again->SaveLoadViewState(back), "a written state reads back");
        Check(Describe(*again) == text, "and describes the same view");
    }
    return 0;
}
