// The construction tool base: picks at the cursor, the preview drawn as a
// temporary object, the random jump, and the entry line a tool borrows for
// typed values.
#include "Tamsk/apps/geometry/geo_tool.h"

#include "Tamsk/apps/geometry/geo_entry_keys.h"
#include "Tamsk/apps/geometry/geo_pick.h"
#include "Tamsk/apps/geometry/geo_tool_host.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_tools.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_values.h"
#include "Tamsk/system/core/entry_evaluation.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>
#include <string>

using namespace geometry;

namespace {

// The keys of the 8 key (its alpha letter is R) in its three planes.
constexpr int kJumpKeys[] = {33, 135, 186};

// The menu is shared by all tools, so its keys hold no tool pointer: the tool is looked up when
// the key is pressed, and nothing happens if the view has none by then.
void CancelKey(const TMenuKey *, int)
{
    if (CGeoTool *t = GeoCurrentTool(CurrentPlotView()))
        t->CancelToolEntry();
}

void OkKey(const TMenuKey *, int)
{
    if (CGeoTool *t = GeoCurrentTool(CurrentPlotView()))
        t->ApplyToolEntry();
}

} // namespace

// The menu stores the addresses of its keys, so they are static like the menu itself and outlive
// every entry that shows them. x and y carry only text; Cancel and OK carry a handler.
const TMenuDef &geometry::GeoToolEntryMenu()
{
    static const TMenuKey x{nullptr, 0, u"x", nullptr, nullptr};
    static const TMenuKey y{nullptr, 0, u"y", nullptr, nullptr};
    static const TMenuKey cancel{nullptr, kStringCancel, {}, CancelKey, nullptr};
    static const TMenuKey ok{nullptr, kStringOk, {}, OkKey, nullptr};
    static const TMenuDef menu = {{&x, &y, &BlankMenuKey(), &BlankMenuKey(), &cancel, &ok}, 0, nullptr};
    return menu;
}

namespace {

// Runs before the entry line's own keys while a tool edits in it.
bool ToolEntryKeyHook(Cwindow *window, TEvent *event, bool before)
{
    // Without a tool that is editing, the hook answers false and leaves the key alone; otherwise
    // Escape and Enter do the same as the Cancel and OK keys of the menu.
    CGeoTool *tool = GeoCurrentTool(GeoEntryLineView<CGeoPlot2>(window, event, before));
    if (!tool || !tool->Editing())
        return false;
    return GeoEscapeOrEnter(event->KeyCode(), [tool] { tool->CancelToolEntry(); },
                            [tool] { tool->ApplyToolEntry(); });
}

// Serves both as the count in ConfirmAtCursor and as the filter of the list it opens, so the two
// agree on which objects are meant.
bool Highlighted(const TGeoAppData &data, int index)
{
    const TGeoObject *o = data.Object(index);
    return o && (o->stateFlags & GeoStateHighlighted);
}

bool PickChosen(TGeoChooseList &list, int row, int type)
{
    if (type != GeoChooseApply)
        return true;
    // The tool is looked up again because the list outlives the call that opened it. A row is not
    // an object index: list.indices translates it.
    CGeoTool *tool = GeoCurrentTool(list.view);
    TGeoObject *o = list.view->appData->Object(list.indices[static_cast<std::size_t>(row)]);
    if (tool && o)
        tool->PickObject(list.view->appData->cursorX, list.view->appData->cursorY, o);
    return true;
}

} // namespace

namespace geometry {

// Null for an unnamed object. Otherwise the caller owns the new handle; PickObject passes it
// straight on to AddPick.
void *GeoNameIdentifier(const TGeoObject &object)
{
    return object.name[0] ? geocas::Identifier(object.NameUtf8()) : nullptr;
}

bool GeoIsSegment(const TGeoObject *o)
{
    // Exactly one primitive is required, so an empty display list fails. Kind() alone does not
    // settle it: the raw kind may also carry the GeoPrimitiveStraight bit, which rules the object
    // out.
    return o && o->displayList.size() == 1 && o->displayList[0].Kind() == GeoPrimitiveSegment &&
           !(o->displayList[0].kind & GeoPrimitiveStraight);
}

bool GeoIsOneCircle(const TGeoObject *o)
{
    return o && o->displayList.size() == 1 && o->displayList[0].Kind() == GeoPrimitiveCircle;
}

bool GeoDefinedBy(const TGeoObject *o, const char *command)
{
    return o && geocas::CommandOf(o->definition.Get()) == command;
}

// Decided by the defining command, not the shape: a three-cornered object made by any other
// command does not count.
bool GeoIsTriangleObject(const TGeoObject *o)
{
    return GeoDefinedBy(o, "triangle") || GeoDefinedBy(o, "isosceles_triangle") ||
           GeoDefinedBy(o, "right_triangle");
}

std::uint32_t GeoRandomStep(std::uint32_t &state)
{
    // Unsigned arithmetic wraps modulo 2^32, so overflow is well defined. The result is stored
    // back, and the next call continues from it.
    state = state * 1664525u + 1013904223u;
    return state;
}

// Null for a null view, for a view without a tool, and for a tool that is not a CGeoTool.
CGeoTool *GeoCurrentTool(CGeoPlot2 *view) { return view ? dynamic_cast<CGeoTool *>(view->tool) : nullptr; }

} // namespace geometry

CGeoTool::CGeoTool(CGeoPlot2 *host, std::uint32_t prompt, std::uint32_t mask) : CActionSequence(host)
{
    // The view holds one tool: the one it had goes first.
    if (view && view->tool)
        view->SetTool(nullptr);
    promptId = prompt;
    kindMask = mask;
}

CGeoTool::~CGeoTool()
{
    // A tool deleted in mid-entry must still give the entry line back, or it would stay in the
    // place OpenEntry gave it.
    if (editing)
        CloseEntry();
}

void CGeoTool::DrawValue(const void *value)
{
    if (!value || !view)
        return;
    TGeoObject temporary;
    // The object lives only for this call and never joins the construction. Definition gets its
    // own copy of the value, as each of the two references releases its handle.
    temporary.value.Reset(geocas::Evaluate(value, false));
    temporary.definition.Reset(temporary.value.Copy());
    view->BuildDisplayList(temporary);
    view->DrawObject(temporary);
}

void CGeoTool::DrawPreview()
{
    const void *p = preview.Get();
    double zero = 1;
    // The integer 0 stands for "no preview", so it is not drawn; an integer 5 would be.
    if (!p || (geocas::IsInteger(p) && geocas::AsDouble(p, &zero) && zero == 0))
        return;
    DrawValue(p);
}

bool CGeoTool::OnKey(TEvent *event)
{
    const int code = event->KeyCode();
    // While a value may be typed the 8 key types its digit.
    if (AcceptsValueOnly(false))
        return false;
    for (int k : kJumpKeys)
        if (code == k) {
            JumpToRandomPixel();
            return true;
        }
    return false;
}

// The value's handle passes to AddPick, so even this default, which refuses every pick, takes it
// into a reference to release it.
bool CGeoTool::AddPick(double, double, TGeoObject *, void *value)
{
    TCasRef released(value);
    return false;
}

int CGeoTool::ApplyText(const char16_t *, int *) { return GeoEntryParse; }

const TMenuDef *CGeoTool::EntryMenu() { return &GeoToolEntryMenu(); }

// Asks CanPick about a made-up object with a single primitive. With only false, it is enough that
// a value can be picked; with only true, every kind from point to polyline must also be refused.
// The loop relies on those kinds being numbered consecutively.
bool CGeoTool::AcceptsValueOnly(bool only)
{
    TGeoObject probe;
    probe.displayList.resize(1);
    probe.displayList[0].kind = GeoPrimitiveValue;
    if (!CanPick(probe))
        return false;
    if (!only)
        return true;
    for (std::uint8_t k = GeoPrimitivePoint; k <= GeoPrimitivePolyline; ++k) {
        probe.displayList[0].kind = k;
        if (CanPick(probe))
            return false;
    }
    return true;
}

void CGeoTool::ConfirmAtCursor()
{
    const TGeoAppData &d = *view->appData;
    int found = 0, last = -1;
    for (int i = 0; i < d.ObjectCount(); ++i)
        if (Highlighted(d, i)) {
            ++found;
            last = i;
        }
    // No highlighted object gives a free pick at the cursor, one is picked directly, and several
    // are left to the user in a list that comes back through PickChosen.
    if (found == 0)
        AddPick(d.cursorX, d.cursorY, nullptr, geocas::Undefined());
    else if (found == 1)
        PickObject(d.cursorX, d.cursorY, d.Object(last));
    else
        ChooseObjects(view, PickChosen, nullptr, Highlighted, false);
}

void CGeoTool::PickObject(double x, double y, TGeoObject *object)
{
    if (object && object->name[0]) {
        // A single point replaces the cursor's coordinates with its own, so the pick lands exactly
        // on it. An object without a name cannot be referred to and counts as a free pick.
        if (object->IsSinglePoint() && !object->displayList.empty()) {
            x = object->displayList[0].worldX;
            y = object->displayList[0].worldY;
        }
        AddPick(x, y, object, GeoNameIdentifier(*object));
        return;
    }
    AddPick(x, y, nullptr, geocas::Undefined());
}

void CGeoTool::OpenEntryForValue()
{
    if (!AcceptsValueOnly(true))
        return;
    TEvent empty;
    empty.type = kEventText;
    empty.text = u"";
    OpenEntry(&empty);
    // Set after OpenEntry, which clears it. It marks an entry the tool opened itself, where
    // cancelling also takes back a pick.
    entryOpen = true;
}

bool CGeoTool::OpenEntry(TEvent *typed)
{
    CCommandLine *line = SystemCommandLine();
    if (!line || !view)
        return false;
    line->Clear();
    EditInCommandLine(view, EntryMenu(), ToolEntryKeyHook, nullptr, false, 0, nullptr, false, false);
    editing = true;
    entryOpen = false;
    if (const char16_t *text = GetEditText()) {
        line->SetTextPlainInput(text);
        line->SetCursor(line->Length());
    }
    // The typed text goes in after the tool's own edit text, at the cursor just set to its end.
    if (typed && typed->text && typed->text[0])
        line->OnText(typed);
    // The right half of the bar's prompt row.
    const int screenW = g_desktop ? g_desktop->width : view->width;
    const int screenH = g_desktop ? g_desktop->height : view->height + GeoBarHeight(true);
    const int rowH = std::max(GeoBarHeight(true) - CGeoPlot2::CGeoMenuObject::kHeight, 1);
    // Subtracting the half keeps the line flush with the right edge for odd widths: 321 gives x
    // 161 and width 160.
    line->MoveTo(screenW - screenW / 2, rowH, screenW / 2, screenH - GeoBarHeight(true));
    line->flags |= kFlagNeedsRepaint;
    view->menuBar.flags |= kFlagNeedsRepaint;
    return true;
}

void CGeoTool::OnText(TEvent *event)
{
    if (AcceptsValueOnly(false)) {
        OpenEntry(event);
        return;
    }
    const char16_t *text = event ? event->text : nullptr;
    if (!text || !text[0] || text[1])
        return;
    char16_t c = text[0];
    // R is taken by the jump, so a point named GR cannot be reached by its letter.
    if (c == u'R' || c == u'r') {
        JumpToRandomPixel();
        return;
    }
    if (c >= u'a' && c <= u'z')
        c = static_cast<char16_t>(c - u'a' + u'A');
    const TGeoAppData &d = *view->appData;
    // Typing a or A looks for a shown single point named GA. The search runs from the last object
    // back, so the later one wins.
    for (int i = d.ObjectCount(); i-- > 0;) {
        const TGeoObject &o = *d.Object(i);
        if ((o.displayFlags & 0x01) && o.name[0] == u'G' && o.name[1] == c && o.name[2] == 0 &&
            o.IsSinglePoint() && !o.displayList.empty()) {
            view->SetCursorPixel(o.displayList[0].x, o.displayList[0].y);
            return;
        }
    }
}

void CGeoTool::CloseEntry()
{
    editing = false;
    if (!view)
        return;
    CloseCommandLineEdit(view);
    // The saved slots hold the size first and the place second, while MoveTo wants the place
    // first.
    if (CCommandLine *line = SystemCommandLine())
        line->MoveTo(view->savedEntryLine[2], view->savedEntryLine[3], view->savedEntryLine[0],
                     view->savedEntryLine[1]);
    view->menuBar.flags |= kFlagNeedsRepaint;
}

void CGeoTool::CancelToolEntry()
{
    if (editing)
        CloseEntry();
    // CloseEntry leaves entryOpen as it was, so it can still be read here. If there is no pick to
    // undo, the tool ends itself, and no member may be touched afterwards.
    if (entryOpen && !UndoPick())
        delete this;
}

void CGeoTool::ApplyToolEntry()
{
    CCommandLine *line = SystemCommandLine();
    if (!line || !editing)
        return;
    const std::u16string text = line->Text();
    int errorAt = 0;
    const int code = ApplyText(text.c_str(), &errorAt);
    // Keep leaves the line open and the text as it is.
    if (code == GeoEntryKeep)
        return;
    TCasRef value;
    bool failed = code == GeoEntryError;
    if (code == GeoEntryParse) {
        void *parsed = nullptr;
        if (const char16_t *at = CasParseErrorPtr(text.c_str(), &parsed)) {
            failed = true;
            errorAt = static_cast<int>(at - text.c_str());
        }
        // Taken over even after an error, so that anything the parser returned is released.
        value.Reset(parsed);
    }
    if (failed) {
        // The line stays open with the cursor at the error: a parse error three units into the
        // text puts it at 3.
        line->SetCursor(errorAt);
        ShowMessage(StringSyntaxError, nullptr, nullptr, false);
        return;
    }
    CloseEntry();
    if (code == GeoEntryFinish)
        delete this;
    else if (code == GeoEntryParse)
        AddPick(0.0, 0.0, nullptr, value.Copy());
}

void CGeoTool::JumpToRandomPixel()
{
    // At least 1, since a remainder by zero is undefined. With height 200, a step of 1234 gives y
    // 34.
    const int h = std::max(view->height, 1), w = std::max(view->width, 1);
    const int y = static_cast<int>(GeoRandomStep(view->randomState) % static_cast<std::uint32_t>(h));
    const int x = static_cast<int>(GeoRandomStep(view->randomState) % static_cast<std::uint32_t>(w));
    view->SetCursorPixel(x, y);
}
