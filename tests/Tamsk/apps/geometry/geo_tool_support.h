// The Plot view with a small construction to pick from, and helpers that
// drive the active construction tool as the user would.
#pragma once

#include "tests/Tamsk/apps/geometry/geometry_plot_support.h"

#include "Tamsk/apps/geometry/geo_catalogue.h"
#include "Tamsk/apps/geometry/geo_entry_tools.h"
#include "Tamsk/apps/geometry/geo_tool.h"
#include "Tamsk/apps/geometry/geo_tool_host.h"
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/ui/entry_line/entry_line.h"

#include <filesystem>
#include <string>

class GeoToolFixture : public GeometryPlotTest {
protected:
    void TearDown() override
    {
        view->SetTool(nullptr);
        GeometryPlotTest::TearDown();
    }
    // GA (1,1), GB (5,1), GC (1,4), the segment GD, the line GE, the circle
    // GG, the triangle GH and the point GI on the circle.
    void AddFigure()
    {
        for (const char *d : {"point(1,1)", "point(5,1)", "point(1,4)", "segment(GA,GB)", "line(GA,GC)",
                              "circle(GA,2)", "triangle(GA,GB,GC)", "element(GG,0.5)"})
            AddShown(d);
    }
    geometry::CGeoTool *Tool() { return geometry::GeoCurrentTool(view); }
    geometry::CMultiStageActionSequence *StageTool() { return dynamic_cast<geometry::CMultiStageActionSequence *>(view->tool); }
    // Picks the named object (at its first primitive) as Enter would.
    void PickName(const char *name)
    {
        geometry::TGeoObject *o = data->Object(data->FindObjectUtf8(name));
        ASSERT_NE(o, nullptr) << name;
        ASSERT_NE(Tool(), nullptr);
        Tool()->PickObject(data->cursorX, data->cursorY, o);
    }
    // A value typed into the entry line and applied.
    void Type(const char *text)
    {
        ASSERT_NE(Tool(), nullptr);
        if (!Tool()->Editing()) {
            const std::u16string first(1, static_cast<char16_t>(text[0]));
            TEvent e;
            e.type = kEventText;
            e.text = first.c_str();
            Tool()->OnText(&e);
            ++text;
        }
        CCommandLine *line = SystemCommandLine();
        ASSERT_NE(line, nullptr);
        const std::u16string rest(text, text + std::char_traits<char>::length(text));
        line->InsertText(false, rest.c_str(), 0);
        Tool()->ApplyToolEntry();
    }
    void CursorAt(int px, int py) { view->SetCursorPixel(px, py); }
    std::string Prompt()
    {
        const char16_t *p = view->tool ? view->tool->ShowPrompt() : nullptr;
        return p ? std::string(p, p + std::char_traits<char16_t>::length(p)) : std::string();
    }
    void SaveToolPng(const char *name)
    {
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels, g_desktop->width,
                                                 g_desktop->height, g_desktop->stride));
    }
    std::string LastMeasure() const
    {
        return data->MeasureCount() ? CasValueTree(data->measures.back()->definition.Get()) : "<none>";
    }
};
