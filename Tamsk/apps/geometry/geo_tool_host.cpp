// Tool hosting: the tool table and its lookups, installing a tool with the
// bar's share of the screen, and the catalogue of commands.
#include "Tamsk/apps/geometry/geo_tool_host.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/choose_box.h"
#include "Tamsk/ui/desktop.h"
#include "Tamsk/ui/fonts.h"
#include "Tamsk/ui/menu.h"
#include "Tamsk/ui/ui_services.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace geometry;

namespace {

CGeoPlot2::CActionSequence *ZoomIn(CGeoPlot2 *v)
{
    v->ZoomAboutCursor(1 / v->appData->zoomFactor);
    return nullptr;
}
CGeoPlot2::CActionSequence *ZoomOut(CGeoPlot2 *v)
{
    v->ZoomAboutCursor(v->appData->zoomFactor);
    return nullptr;
}
CGeoPlot2::CActionSequence *ZoomAuto(CGeoPlot2 *v)
{
    v->ZoomAuto();
    return nullptr;
}
CGeoPlot2::CActionSequence *ZoomInteger(CGeoPlot2 *v)
{
    v->ZoomInteger();
    return nullptr;
}
CGeoPlot2::CActionSequence *ZoomDecimal(CGeoPlot2 *v)
{
    v->ZoomDecimal();
    return nullptr;
}
CGeoPlot2::CActionSequence *ZoomUndo(CGeoPlot2 *v)
{
    v->ZoomUndo();
    return nullptr;
}
CGeoPlot2::CActionSequence *ToggleAxes(CGeoPlot2 *v)
{
    GeoToggleAxes(v->appData);
    return nullptr;
}
CGeoPlot2::CActionSequence *ClearTraces(CGeoPlot2 *v)
{
    GeoClearTraces(v->appData);
    return nullptr;
}

const TGeoToolRecord kViewCommands[] = {
    {u"zoomin", ZoomIn, 50, 0, 0, 0},
    {u"zoomout", ZoomOut, 45, 0, 0, 0},
    {u"zoomauto", ZoomAuto, 255, 0, 0, 0},
    {u"zoominteger", ZoomInteger, 255, 0, 0, 0},
    {u"zoomdecimal", ZoomDecimal, 255, 0, 0, 0},
    {u"zoomundo", ZoomUndo, 255, 0, 0, 0},
    {u"____", ToggleAxes, 14, 0, u'A', u'a'},
    {u"____", ClearTraces, 18, 0, u'E', u'e'},
    {u"", nullptr, 255, 0, 0, 0},
};

const TGeoToolRecord *g_table = kViewCommands;
TGeoTextToolFactory g_textTools = nullptr;

template <typename TMatch>
bool StartFirst(CGeoPlot2 *view, TMatch match)
{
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

void SetGeoToolTable(const TGeoToolRecord *table) { g_table = table ? table : kViewCommands; }

const TGeoToolRecord *GeoViewCommandRows() { return kViewCommands; }

void SetGeoTextToolFactory(TGeoTextToolFactory factory) { g_textTools = factory; }

void StartTextTool(CGeoPlot2 *view, int kind, int index)
{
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
    if (view)
        view->ForgetTool(this);
}

const char16_t *CGeoPlot2::CActionSequence::ShowPrompt() { return promptId ? UiString(promptId) : nullptr; }

bool CGeoPlot2::CActionSequence::CanPick(const TGeoObject &object)
{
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
    const int barH = GeoBarHeight(tool != nullptr);
    menuBar.MoveTo(deskW, barH, 0, deskH - barH);
    menuBar.flags |= kFlagNeedsRepaint;
    Resize(deskW, deskH - barH);
}

void CGeoPlot2::SetTool(CActionSequence *t)
{
    if (tool && tool != t)
        delete tool;  // its destructor clears the field
    tool = t;
    LayoutForTool();
}

void CGeoPlot2::ForgetTool(CActionSequence *t)
{
    if (tool != t)
        return;
    tool = nullptr;
    LayoutForTool();
}

bool CGeoPlot2::StartToolByIndex(int i)
{
    int k = 0;
    return StartFirst(this, [&](const TGeoToolRecord &) { return k++ == i; });
}

bool CGeoPlot2::StartToolByKeyCode(int code)
{
    const auto low = static_cast<std::int8_t>(code & 0xFF);
    return StartFirst(this, [&](const TGeoToolRecord &r) { return static_cast<std::int8_t>(r.keyCode) == low && low >= 0; });
}

bool CGeoPlot2::StartToolByChar(char16_t ch)
{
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

struct TCatalog {
    CGeoPlot2 *view = nullptr;
    std::vector<std::u16string> names;
    std::vector<TChooseItem> rows;
    std::vector<const TChooseItem *> pointers;
    TChooseItem root;
};

TCatalog *g_catalog = nullptr;

const char16_t *CatalogText(CChoose2 *, int i)
{
    return g_catalog && i >= 0 && static_cast<std::size_t>(i) < g_catalog->names.size()
               ? g_catalog->names[static_cast<std::size_t>(i)].c_str()
               : u"";
}

const char16_t *CatalogTitle(CChoose2 *, int) { return UiString(1873); }

int CatalogEvent(CChoose2 *box, int code, std::intptr_t argument)
{
    TCatalog *c = g_catalog;
    if (!c || box->RootUserData() != c)
        return code;
    if (code == kChooseEventChoose) {
        const std::size_t row = static_cast<std::size_t>(argument);
        const std::u16string name = row < c->names.size() ? c->names[row] : std::u16string();
        CGeoPlot2 *view = c->view;
        box->CloseWithParents();
        if (view && view == CurrentPlotView())
            view->StartToolByName(name.c_str());
        return 0;
    }
    if (code == kChooseEventClosing && argument == 0) {
        g_catalog = nullptr;
        delete c;
        return 0;   // the box's items went with the catalogue
    }
    return code;
}

} // namespace

void CGeoPlot2::OpenCommandCatalog()
{
    if (tool) {
        if (const TMenuKey *key = tool->GetSoftMenu(0)) {
            key->Press(0);
            return;
        }
        delete tool;
    }
    if (!g_desktop || g_catalog)
        return;
    auto c = std::make_unique<TCatalog>();
    c->view = this;
    for (const TGeoToolRecord *r = GeoToolTable(); r->name[0]; ++r)
        if (r->name[0] != u'_')
            c->names.emplace_back(r->name);
    if (c->names.empty())
        return;
    c->rows.resize(c->names.size());
    for (TChooseItem &row : c->rows) {
        row.word = ChooseWord(kChooseTextEntry, 0);
        row.sub.text = CatalogText;
        c->pointers.push_back(&row);
    }
    c->root.word = ChooseWord(kChooseList, 0, choose_word::kTitle);
    c->root.sub.items = c->pointers.data();
    c->root.count = static_cast<std::int32_t>(c->rows.size());
    c->root.ownText = CatalogTitle;
    g_catalog = c.release();
    if (!NewChooseBox<CChoose2Centered>(g_desktop, &g_catalog->root, CatalogEvent, 0, g_catalog, 0u)) {
        delete g_catalog;
        g_catalog = nullptr;
    }
}
