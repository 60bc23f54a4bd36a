// The Geometry app started on its Plot view, with a clock the test turns,
// and a stand-in construction tool that records what the view asks of it.
#pragma once

#include "Tamsk/apps/geometry/geo_plot_view.h"
#include "Tamsk/native/host_clock.h"
#include "tests/Tamsk/apps/geometry/geometry_test_support.h"

#include <filesystem>
#include <string>
#include <vector>

namespace plot_test {

inline std::uint64_t g_now = 100000;
inline std::uint64_t Now() { return g_now; }

} // namespace plot_test

class GeometryPlotTest : public GeometryTest {
protected:
    void SetUp() override
    {
        THostSource source;
        source.ticks = plot_test::Now;
        SetHostSource(source);
        GeometryTest::SetUp();
        view = geometry::CurrentPlotView();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        GeometryTest::TearDown();
        ResetHostSource();
    }
    // Appends objects and brings the view up to date.
    int AddShown(const char *definition)
    {
        const int i = Add(definition, false);
        data->Recompute(i, true);
        return i;
    }
    void Advance(std::uint64_t ms) { plot_test::g_now += ms; }
    void SavePlotPng(const char *name)
    {
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }
    const geometry::TGeoPrimitive &Prim(int object, int k = 0) { return data->Object(object)->displayList.at(k); }

    CGeoPlot2 *view = nullptr;
};

// A tool that answers with its settings and counts the view's calls.
class TFakeTool : public CGeoPlot2::CActionSequence {
public:
    explicit TFakeTool(CGeoPlot2 *v) : CActionSequence(v) {}
    ~TFakeTool() override { ++*deleted; }
    void *MakePick(double x, double y, geometry::TGeoObject *o) override
    {
        picks.push_back({x, y});
        picked.push_back(o);
        return nullptr;
    }
    bool UndoPick() override { return undoAnswers-- > 0; }
    const char16_t *ShowPrompt() override { return prompt; }
    void ConfirmAtCursor() override { ++confirms; }

    struct TXY {
        double x, y;
    };
    std::vector<TXY> picks;
    std::vector<geometry::TGeoObject *> picked;
    int undoAnswers = 0;
    int confirms = 0;
    const char16_t *prompt = u"Select a point";
    int *deleted = &ownCount;
    int ownCount = 0;
};
