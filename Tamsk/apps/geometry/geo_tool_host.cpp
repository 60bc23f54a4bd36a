// Tool hosting: the tool table and its lookups, installing a tool with the
// bar's share of the screen, and the "Cmds" key's catalogue of commands.
#include "Tamsk/apps/geometry/geo_tool_host.h"

#include "Tamsk/apps/geometry/geo_toolbox_groups.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <string>

using namespace geometry;

namespace {

// The immediate commands start no tool: a zoom step about the cursor (in
// by the zoom factor, or out), a view's action, or one on its
// construction.
template <bool In> CGeoPlot2::CActionSequence *ZoomStep(CGeoPlot2 *v)
{
    // With a zoomFactor of 2, zooming in passes 0.5 to ZoomAboutCursor and zooming out passes 2.
    const double factor = v->appData->zoomFactor;
    v->ZoomAboutCursor(In ? 1 / factor : factor);
    // The null return still reaches SetTool through StartFirst, so an immediate command also ends
    // the tool that was running.
    return nullptr;
}
template <void (CGeoPlot2::*Action)()> CGeoPlot2::CActionSequence *ViewAction(CGeoPlot2 *v)
{
    (v->*Action)();
    return nullptr;
}
template <void (*Action)(TGeoAppData *)> CGeoPlot2::CActionSequence *DataAction(CGeoPlot2 *v)
{
    Action(v->appData);
    return nullptr;
}

// Rows are searched from the top and the first match wins. The row with an empty name ends every
// search, so it must stay last. A key code of 255 means no key, because StartToolByKeyCode reads
// it as -1 and accepts only values from 0 up.
const TGeoToolRecord kViewCommands[] = {
    {u"zoomin", ZoomStep<true>, 50, 0, 0, 0},
    {u"zoomout", ZoomStep<false>, 45, 0, 0, 0},
    {u"zoomauto", ViewAction<&CGeoPlot2::ZoomAuto>, 255, 0, 0, 0},
    {u"zoominteger", ViewAction<&CGeoPlot2::ZoomInteger>, 255, 0, 0, 0},
    {u"zoomdecimal", ViewAction<&CGeoPlot2::ZoomDecimal>, 255, 0, 0, 0},
    {u"zoomundo", ViewAction<&CGeoPlot2::ZoomUndo>, 255, 0, 0, 0},
    {u"____", DataAction<GeoToggleAxes>, 14, 0, u'A', u'a'},
    {u"____", DataAction<GeoClearTraces>, 18, 0, u'E', u'e'},
    {u"", nullptr, 255, 0, 0, 0},
};

const TGeoToolRecord *g_table = kViewCommands;
TGeoTextToolFactory g_textTools = nullptr;

template <typename TMatch>
bool StartFirst(CGeoPlot2 *view, TMatch match)
{
    // The factory runs while the previous tool is still installed, and SetTool then replaces that
    // tool. A row without a factory still counts as a match and leaves the view with no tool.
    for (const TGeoToolRecord *r = GeoToolTable(); r->name[0]; ++r)
        if (match(*r)) {
            CGeoPlot2::CActionSequence *t = r->factory ? r->factory(view) : nullptr;
            view->SetTool(t);
            view->UpdateHover();
            return true;
        }
    return false;
}

} // namespace

namespace geometry {

const TGeoToolRecord *GeoToolTable() { return g_table; }

// Only the pointer is kept, so a table passed here must outlive its use and end with an empty
// name. Null brings back the built-in rows.
void SetGeoToolTable(const TGeoToolRecord *table) { g_table = table ? table : kViewCommands; }

const TGeoToolRecord *GeoViewCommandRows() { return kViewCommands; }

void SetGeoTextToolFactory(TGeoTextToolFactory factory) { g_textTools = factory; }

void StartTextTool(CGeoPlot2 *view, int kind, int index)
{
    // When the factory makes nothing for this index, the current tool stays in place.
    if (g_textTools && view)
        if (CGeoPlot2::CActionSequence *t = g_textTools(view, kind, index))
            view->SetTool(t);
}

int GeoBarHeight(bool withTool)
{
    return withTool ? GetFontHeight(SystemTextSize()) + 22 : CGeoPlot2::CGeoMenuObject::kHeight;
}

} // namespace geometry

CGeoPlot2::CActionSequence::~CActionSequence()
{
    // Clears the view's pointer however the tool ends, including a tool that deletes itself, as a
    // multi-stage tool does in Finish.
    if (view)
        view->ForgetTool(this);
}

const char16_t *CGeoPlot2::CActionSequence::ShowPrompt() { return promptId ? UiString(promptId) : nullptr; }

bool CGeoPlot2::CActionSequence::CanPick(const TGeoObject &object)
{
    // One primitive of an allowed kind is enough. With a mask of 0x04, an object holding a point
    // and a circle is accepted because of the circle.
    for (auto it = object.displayList.rbegin(); it != object.displayList.rend(); ++it)
        if (kindMask & (1u << it->Kind()))
            return true;
    return false;
}

void *CGeoPlot2::CActionSequence::MakePick(double, double, TGeoObject *) { return nullptr; }

void CGeoPlot2::LayoutForTool()
{
    const int deskW = g_desktop ? g_desktop->width : width;
    const int deskH = g_desktop ? g_desktop->height : height + CGeoMenuObject::kHeight;
    // The bar takes the bottom rows and the view the rest. With a deskH of 240 and a barH of 30,
    // the bar starts at 210 and the view becomes 210 high.
    const int barH = GeoBarHeight(tool != nullptr);
    menuBar.MoveTo(deskW, barH, 0, deskH - barH);
    menuBar.flags |= kFlagNeedsRepaint;
    Resize(deskW, deskH - barH);
}

void CGeoPlot2::SetTool(CActionSequence *t)
{
    // Passing the tool that is already installed must not delete it, hence the second test.
    if (tool && tool != t)
        delete tool;  // its destructor clears the field
    tool = t;
    LayoutForTool();
}

void CGeoPlot2::ForgetTool(CActionSequence *t)
{
    // A tool that was never installed, or was already replaced, must not clear the pointer to the
    // current one.
    if (tool != t)
        return;
    tool = nullptr;
    LayoutForTool();
}

bool CGeoPlot2::StartToolByIndex(int i)
{
    // k counts the rows visited, so i is a zero-based row number: 2 starts zoomauto in the
    // built-in table. A negative i or one past the last row matches nothing and gives false.
    int k = 0;
    return StartFirst(this, [&](const TGeoToolRecord &) { return k++ == i; });
}

bool CGeoPlot2::StartToolByKeyCode(int code)
{
    // Only the low byte counts, read as signed. Code 0x132 gives 50 and starts zoomin, while low
    // bytes from 128 to 255 turn negative and match no row.
    const auto low = static_cast<std::int8_t>(code & 0xFF);
    return StartFirst(this, [&](const TGeoToolRecord &r) { return static_cast<std::int8_t>(r.keyCode) == low && low >= 0; });
}

bool CGeoPlot2::StartToolByChar(char16_t ch)
{
    // Rows without a letter hold 0, so a zero character has to be refused before the search.
    return ch && StartFirst(this, [&](const TGeoToolRecord &r) { return r.upperLetter == ch || r.lowerLetter == ch; });
}

bool CGeoPlot2::StartToolByName(const char16_t *text)
{
    if (!text || !*text)
        return false;
    const std::u16string wanted(text);
    return StartFirst(this, [&](const TGeoToolRecord &r) { return wanted == r.name; });
}

// ---- the catalogue of commands -----------------------------------------------------

namespace {

// The catalogue has closed: the chosen command starts its tool when the view
// that opened it is still the current one.
void StartChosenTool(const std::u16string &name)
{
    if (CGeoPlot2 *view = CurrentPlotView())
        view->StartToolByName(name.c_str());
}

} // namespace

void CGeoPlot2::OpenCommandCatalog()
{
    if (tool) {
        // A running tool with its own soft menu gets the press on its first key and goes on
        // running; the catalogue stays closed.
        if (const TMenuKey *key = tool->GetSoftMenu(0)) {
            key->Press(0);
            return;
        }
        // The destructor resets the view's tool field and layout before the catalogue opens.
        delete tool;
    }
    // The view draws its own keys: the catalogue opens centred.
    GeoOpenCommandCatalog(0, GeoToolboxGroupCount, StartChosenTool, -1);
}
